#pragma once
#include "model/Insight.h"

#include <QColor>
#include <QScrollArea>
#include <functional>

// The detail of one Biggest win: what it is, why the scan ranked it, whether
// it is safe to remove, what it is made of, where it lies and its actions.
// Nothing here deletes: the actions leave through callbacks that prepare the
// confirmations. Rebuilt from the win on every change; it keeps no state.
class BiggestWinDetailView : public QScrollArea {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onReveal;
        std::function<void()> onOpenRelatedList;
        std::function<void()> onReclaimShell;
        std::function<void()> onTrash; // unset: no Trash offered
    };

    BiggestWinDetailView(const ReclaimInsight &insight, const QColor &tint, Callbacks callbacks,
                         bool reclaimShellRunning, QWidget *parent = nullptr);

    const ReclaimInsight &insight() const { return m_insight; }
    bool reclaimShellRunning() const { return m_reclaimShellRunning; }
    bool offersTrash() const { return bool(m_callbacks.onTrash); }

private:
    QWidget *buildActionBar(QWidget *parent);

    ReclaimInsight m_insight;
    Callbacks m_callbacks;
    bool m_reclaimShellRunning;
};
