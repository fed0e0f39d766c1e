#pragma once
#include "views/panes/findings/FindingsPresenter.h"

#include <QColor>
#include <QWidget>
#include <functional>

// The panel above the Safe junk, Safe regenerable and Orphans lists, on a
// light wash of its tint.
class FindingsHeader : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        bool moveSafeJunkEnabled = false;
        std::function<void()> moveSafeJunk;
        std::function<void()> reviewSafeJunk;
    };
    FindingsHeader(const FindingsPresenter::Header &plan, const Actions &actions, QWidget *parent = nullptr);
    QColor tint() const { return m_tint; }

    // A filled button in a tint colour, for the header's main actions.
    static void makeProminent(class QPushButton *button, const QColor &tint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
};
