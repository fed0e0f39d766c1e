#pragma once
#include "model/InstalledItem.h"

#include <QWidget>
#include <functional>

class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;

// The header above the Installed list: the "Show" and "Sort" pickers and the
// shown count (on one line when the column is wide enough, else the sort
// and count below the scope), and the language summary with its "Show
// interpreters" button.
class InstalledHeader : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(InstalledListScope)> scope;
        std::function<void(InstalledListSort)> sort;
        std::function<void()> showInterpreters;
    };
    InstalledHeader(Actions actions, QWidget *parent = nullptr);

    void setContent(InstalledListScope scope, InstalledListSort sort, qsizetype shown, const QString &summary);
    bool isWide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool wide);

    Actions m_actions;
    QWidget *m_scope;
    QWidget *m_sort;
    QButtonGroup *m_scopeGroup;
    QButtonGroup *m_sortGroup;
    QLabel *m_count;
    QWidget *m_summaryRow;
    QLabel *m_summary;
    QPushButton *m_showInterpreters;
    QGridLayout *m_pickers;
    bool m_wide = true;
};
