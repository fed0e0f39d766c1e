#pragma once
#include "model/InstalledItem.h"

#include <QList>
#include <QScrollArea>
#include <QSet>
#include <functional>

class QAbstractButton;
class QBIconCache;
class QCheckBox;
class QPushButton;

// The detail of one installed item: what it is and occupies, its Homebrew
// relations, its official removers, the reclaimable data and leftovers to
// pick for the Trash, and Reveal / Ignore. Every destructive step and every
// change of the two selections leaves through a callback; the selections
// themselves are the window's and come back through `setSelections`.
class InstalledItemDetailView : public QScrollArea {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onReveal;
        std::function<void()> onIgnore;
        std::function<void(const Uninstaller &)> onUninstaller;
        std::function<void()> onTrashInstall;
        std::function<void()> onTrashLeftovers;
        std::function<void()> onTrashCleanup;
        // The new whole selection after a tick or a select button.
        std::function<void(const QSet<QString> &)> setLeftoverSelection;
        std::function<void(const QSet<QString> &)> setCleanupSelection;
    };
    static constexpr int maximumWidth = 560;

    InstalledItemDetailView(const InstalledItem &item, Callbacks callbacks, bool uninstallersDisabled,
                            QWidget *parent = nullptr, QBIconCache *cache = nullptr);

    const InstalledItem &item() const { return m_item; }
    bool uninstallersDisabled() const { return m_uninstallersDisabled; }
    // Ticks and button states follow the window's selections.
    void setSelections(const QSet<QString> &leftovers, const QSet<QString> &cleanup);

private:
    QWidget *buildCleanupPanel(QWidget *parent);
    QWidget *buildLeftoversPanel(QWidget *parent);
    QWidget *buildRemovePanel(QWidget *parent);
    QWidget *buildActionBar(QWidget *parent);
    QWidget *suggestionRow(const CleanupSuggestion &suggestion, QWidget *parent);
    QWidget *pathsView(const QStringList &paths, QWidget *parent);

    InstalledItem m_item;
    Callbacks m_callbacks;
    bool m_uninstallersDisabled;
    QSet<QString> m_leftovers;
    QSet<QString> m_cleanup;
    QList<QCheckBox *> m_cleanupBoxes;  // object property "suggestionId"
    QList<QCheckBox *> m_leftoverBoxes; // object property "leftoverId"
    QPushButton *m_clearCleanup = nullptr;
    QPushButton *m_trashCleanup = nullptr;
    QPushButton *m_trashLeftovers = nullptr;
};
