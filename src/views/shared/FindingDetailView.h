#pragma once
#include "model/TrashRefusal.h"
#include "model/Finding.h"
#include "views/shared/FindingDetailController.h"

#include <QScrollArea>
#include <functional>

class QVBoxLayout;

// The detail of one finding: what it is, why it was listed, how to reclaim
// it and the finding's actions. Every destructive action leaves through a
// callback; the pane's state lives in its FindingDetailController.
class FindingDetailView : public QScrollArea {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onReveal;
        std::function<void()> onIgnore;
        std::function<void()> onTrash;
        std::function<void(const QStringList &)> onTrashChildren;
        std::function<void()> onReclaimShell;
        std::function<void(const QList<FindingChild> &)> onReclaimSelectedChildren;
        FindingDetailController::ItemRemovedFn onEmulatorItemRemoved;
        // Why the Trash guard refuses a child's path; none where it allows it
        // or has not answered yet.
        std::function<std::optional<TrashRefusal>(const QString &)> childTrashRefusal;
    };
    static constexpr int maximumWidth = 640;

    // `trashRefusal`: why the Trash guard refuses the finding's path; shown
    // in place of its Trash control.
    FindingDetailView(const Finding &finding, Callbacks callbacks, bool reclaimShellRunning,
                      FindingDetailController *state, QWidget *parent = nullptr,
                      std::optional<TrashRefusal> trashRefusal = std::nullopt);

    const Finding &finding() const { return m_finding; }
    const std::optional<TrashRefusal> &trashRefusal() const { return m_trashRefusal; }
    bool reclaimShellRunning() const { return m_reclaimShellRunning; }
    // Where the children box goes, between the Path box and the actions.
    QVBoxLayout *childrenSlot() const { return m_childrenSlot; }
    // What Return does anywhere in the detail.
    void runReturnAction();

private:
    QWidget *buildActionsRow();

    Finding m_finding;
    Callbacks m_callbacks;
    bool m_reclaimShellRunning;
    std::optional<TrashRefusal> m_trashRefusal;
    FindingDetailController *m_state;
    QVBoxLayout *m_childrenSlot = nullptr;
};
