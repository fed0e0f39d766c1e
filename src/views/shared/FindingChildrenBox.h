#pragma once
#include "model/Finding.h"
#include "views/shared/FindingDetailView.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class FindingDetailController;
class QBWrappingLabel;
class QVBoxLayout;

// The children of a finding in the detail: guidance, selection buttons, a
// check box per child (simulator devices split into groups), the contents
// of emulated devices and the bar acting on the selection. Redrawn from the
// detail controller whenever its state changes; it keeps no state itself.
// Its title stands above its frame and wraps like the texts inside it.
class FindingChildrenBox : public QWidget {
    Q_OBJECT
public:
    FindingChildrenBox(const Finding &finding, FindingDetailView::Callbacks callbacks, bool reclaimShellRunning,
                       FindingDetailController *state, QWidget *parent = nullptr);

    QString title() const;

private:
    // Which control had the keyboard focus, in terms that survive a rebuild.
    struct FocusKey {
        QString objectName;
        QString childPath;
        QString itemId;
    };
    void rebuild();
    std::optional<FocusKey> focusKey() const;
    void restoreFocus(const FocusKey &key);
    QWidget *childRow(const FindingChild &child, int kind, QWidget *parent);
    QWidget *deviceContents(const QString &devicePath, QWidget *parent);
    QWidget *collapsibleGroup(const QString &name, const QString &title, const QString &size, bool expanded,
                              const std::function<void(bool)> &onToggle, QWidget *content, QWidget *parent);
    QWidget *actionBar(QWidget *parent);

    Finding m_finding;
    FindingDetailView::Callbacks m_callbacks;
    bool m_reclaimShellRunning;
    QPointer<FindingDetailController> m_state;
    QBWrappingLabel *m_title = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout = nullptr;
};
