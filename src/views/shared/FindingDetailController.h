#pragma once
#include "inventories/EmulatorContents.h"
#include "model/Finding.h"
#include "reclaim/ReclaimJournal.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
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

    // What a removal ended with: the device's fresh listing, or the error;
    // and what it moved to the Trash from the device's folder.
    struct RemovalOutcome {
        std::optional<EmulatorContents> contents;
        QString error;
        QList<TrashedItem> trashed;
    };
    // The slow steps, run off the GUI thread; tests hand in their own.
    struct Workers {
        std::function<QFuture<EmulatorContents>(const QString &devicePath, const QString &ruleId)> listContents;
        std::function<QFuture<RemovalOutcome>(const QString &devicePath, const EmulatorReclaimItem &item,
                                              const QString &ruleId)>
            removeItem;
    };
    static Workers defaultWorkers();
    // `uninstalled`: the device's own uninstall ran (else the item only
    // went to the Trash).
    using ItemRemovedFn = std::function<void(const QString &devicePath, qint64 bytes,
                                             const QList<TrashedItem> &trashed, bool uninstalled)>;

    explicit FindingDetailController(QObject *parent = nullptr);
    void setWorkers(Workers workers) { m_workers = std::move(workers); }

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
    void setShowEmptySimulatorShells(bool shown);
    void setShowSimulatorLeftovers(bool shown);

    // Device contents: opening a device lists it once, on a worker; the
    // result is kept under the device path whichever finding is shown then.
    void setDeviceExpanded(const QString &devicePath, bool expanded);
    void loadDeviceContents(const QString &devicePath);
    void setShowsSystemItems(const QString &devicePath, bool shown);

    // Removing one item of a device: asked, then confirmed or cancelled. The
    // confirmation hands in the callback told of the freed bytes; it is kept
    // with the removal even when another finding comes on screen meanwhile.
    // The request may bring the callback of the pane that asked; confirming
    // without one uses it.
    void requestItemRemoval(const QString &devicePath, const EmulatorReclaimItem &item,
                            ItemRemovedFn onRemoved = {});
    void cancelRemoval();
    void confirmRemoval(ItemRemovedFn onRemoved);
    void confirmRemoval() { confirmRemoval(m_pendingOnRemoved); }
    void dismissRemovalError();

signals:
    void changed();

private:
    Workers m_workers = defaultWorkers();
    PaneState m_state;
    std::optional<Finding> m_finding;
    ItemRemovedFn m_pendingOnRemoved;
};
