#pragma once
#include "inventories/EmulatorContents.h"
#include "model/Finding.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

// The state of the finding detail pane, kept by the window rather than the
// widget so that rebuilding the widget loses nothing: the children picked for
// a reclaim and the listings of expanded devices.
class FindingDetailController : public QObject {
    Q_OBJECT
public:
    struct PendingEmulatorRemoval {
        QString devicePath;
        EmulatorReclaimItem item;
    };
    struct PaneState {
        QSet<QString> selectedChildren;
        QHash<QString, EmulatorContents> contentsByDevice;
        QSet<QString> loadingDevices;
        QSet<QString> expandedDevices;
        QHash<QString, bool> showSystemItems;
        bool showEmptySimulatorShells = false;
        bool showSimulatorLeftovers = false;
        std::optional<PendingEmulatorRemoval> pendingRemoval;
        bool confirmRemoval = false;
        std::optional<QString> removingItemId;
        std::optional<QString> removalError;
    };

    explicit FindingDetailController(QObject *parent = nullptr);

    // Follows the finding the detail column shows (none: the placeholder).
    // Coming on screen starts from the finding's purge candidates; another
    // finding resets the listings; re-measured children prune the selection.
    void show(const std::optional<Finding> &finding);

    // The same steps as a pure function, for the controller and its tests.
    static PaneState next(const PaneState &state, const std::optional<Finding> &before,
                          const std::optional<Finding> &now);
    static void resetForFinding(PaneState &state, const Finding &finding);
    static void pruneSelection(PaneState &state, const Finding &finding);

    const PaneState &state() const { return m_state; }
    const std::optional<Finding> &finding() const { return m_finding; }
    void setSelectedChildren(const QSet<QString> &paths);

signals:
    void changed();

private:
    PaneState m_state;
    std::optional<Finding> m_finding;
};
