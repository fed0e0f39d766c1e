#pragma once
#include "model/TrashRefusal.h"
#include "scan/ScanResults.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <optional>

class WindowController;

// Asks the Trash guard, on a worker, about every path the window may offer
// for the Trash as the scan's results arrive, and keeps the refusals in the
// window state (`WindowState::trashRefusals`), so that no view draws a Trash
// control that could only fail and no view asks the file system per paint.
// Each path is asked once per scan; a new scan asks again.
class TrashRefusalWatch : public QObject {
    Q_OBJECT
public:
    explicit TrashRefusalWatch(WindowController &controller);
    ~TrashRefusalWatch() override;

    // Answered when the paths known now have been asked about (tests).
    bool isSettled() const { return !m_running && !m_again; }

    // The paths the window may offer for the Trash: findings and their
    // children, the biggest wins, the version managers' versions and data
    // folders, the space map's folders and the listed folder's children,
    // the unused personal files and the installed items' files and data.
    // Looks at the file system (a manager's data folders): on a worker.
    static QStringList candidates(const ScanResults &results, const QList<SpaceBucket> &browsed);

private:
    struct Answers {
        QHash<QString, std::optional<TrashRefusal>> byPath;
    };
    void schedule();
    void run();
    void apply(const Answers &answers);

    WindowController &m_controller;
    QSet<QString> m_asked;
    bool m_running = false;
    bool m_again = false;
    bool m_scheduled = false;
    QFuture<Answers> m_worker; // waited for when the window goes
};
