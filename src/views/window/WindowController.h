#pragma once
#include "design/QBMotion.h"
#include "model/Project.h"
#include "views/window/ContentRouting.h"
#include "views/window/StatusTimes.h"
#include "views/window/WindowReactions.h"
#include "views/window/WindowState.h"

#include <QObject>
#include <QPointer>
#include <functional>

class ScanService;
class TrashRefusalWatch;

// Owns the state of one main window on the GUI thread. Every change goes
// through `update`, which applies it, runs the window's reactions for the
// values that changed and then announces the new state once.
class WindowController : public QObject {
    Q_OBJECT
public:
    explicit WindowController(ScanService *scan, QObject *parent = nullptr);

    ScanService &scan() const { return *m_scan; }
    const WindowState &state() const { return m_state; }

    // The one mutation entry point.
    void update(const std::function<void(WindowState &)> &change);
    // The same, for a change the views may show with `animation` (those that
    // animate read it through `animation()` while the change is announced).
    void updateAnimated(const QBMotion::Animation &animation, const std::function<void(WindowState &)> &change);
    // The animation of the change being announced; none for a plain update.
    const std::optional<QBMotion::Animation> &animation() const { return m_animation; }

    // Read-only views of the state.
    ContentRouting::ContentMode contentMode() const { return ContentRouting::contentMode(m_state); }
    // The project of a `project` filter, looked up in the published projects.
    std::optional<Project> selectedProject() const;
    // Empty, without asking the service, below two characters of Find text.
    // Searched once per change of the Find text or of the results it reads;
    // reads in between (every repaint, both columns) share that answer.
    QList<GlobalSearchHit> globalSearchHits() const;
    static constexpr int globalSearchLimit = 60;
    // How long a refused Trash request's reason stays in the status line:
    // longer than a note, as failures do.
    static constexpr double kRefusalSeconds = StatusTimes::failure;

    void setFindText(const QString &text);

    // Jumps to the list that holds the given items, first item selected.
    void openFindingsList(const QList<Finding> &findings, const SidebarFilter &filter);
    void openInstalledItem(const QList<InstalledItem> &items);
    void openUnusedFiles(const QList<UnusedFile> &files);
    void openSimilarGroups(const QList<SimilarPhotoGroup> &groups);

    // Shows `message` and clears it after `seconds`, but never sooner than
    // `statusSeconds`, unless another message replaced it meanwhile. A
    // message set through `update` goes after `statusSeconds`; only a wait's
    // text stays until its wait ends. The user may dismiss any message
    // sooner (`clearStatus`).
    void showStatus(const QString &message, double seconds);
    static constexpr double statusSeconds = StatusTimes::note;
    void clearStatus();
    // Nothing answered an open: "No application could open <target>.", or
    // a reveal: "No file manager could show <target>.", as failures.
    void showNoApplication(const QString &target, bool reveal = false);

    // Hides the scan-complete card, then starts a new scan.
    void startScan();
    // Reads the volume now; the Trash is measured on a worker.
    void refreshVolumeStats();

    // Asks the Trash guard about the results' paths on a worker.
    TrashRefusalWatch &trashRefusals() const { return *m_trashRefusals; }

    // What the reactions read of the service.
    WindowReactions::Sources reactionSources() const;

signals:
    // Once per applied change, after the reactions ran.
    void stateChanged();
    // The results the Find hits read changed while Find is on.
    void globalSearchHitsChanged();

private:
    void apply(const std::function<void(WindowState &)> &change,
               std::optional<WindowReactions::ScanningChange> scanning);

    // Starts the time of the message now shown: `seconds`, else statusSeconds.
    void timeStatus(std::optional<double> seconds);

    ScanService *m_scan; // outlives the window
    TrashRefusalWatch *m_trashRefusals = nullptr; // a child
    WindowState m_state;
    quint64 m_statusExpiry = 0;
    std::optional<double> m_nextStatusSeconds;
    std::optional<QBMotion::Animation> m_animation;
    bool m_wasScanning = false;
    struct SearchCache {
        QString text; // trimmed
        QList<GlobalSearchHit> hits;
    };
    mutable std::optional<SearchCache> m_searchCache;
};
