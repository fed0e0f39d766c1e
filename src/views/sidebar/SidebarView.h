#pragma once
#include "views/sidebar/SidebarDelegate.h"

#include <QHash>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class DiskStatsPanel;
class QAction;
class QStandardItemModel;
class QTreeView;
class ReclaimJournalStore;
class WindowController;

// The sidebar below the Find field: the disk statistics panel pinned on top
// and the list of Browse rows, unused kinds, managers, categories and
// project groups. Rebuilt once per change of the window state, the scan's
// results or the reclaim journal.
class SidebarView : public QWidget {
    Q_OBJECT
public:
    SidebarView(WindowController *controller, ReclaimJournalStore *journal, QAction *startScan,
                QWidget *parent = nullptr);

    const QList<SidebarSection> &sections() const { return m_sections; }
    QTreeView *list() const { return m_list; }
    DiskStatsPanel *diskStatsPanel() const { return m_panel; }
    // Rebuilds now instead of on the next turn of the event loop.
    void rebuildNow();
    // The nested project rows entering or leaving after a toggle; none when
    // nothing moves (no motion, a scan running, or the rows settled).
    QVariantAnimation *nestedMotion() const { return m_nestedMotion; }
    // The Flutter probes, search roots and project icons of the current
    // project list are read on a worker; the rows are rebuilt once they are in.
    bool hasProjectProbesInFlight() const { return m_probedRound != m_probeRound; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleRebuild();
    void probeProjects();
    void collapseSampleGroups();
    SidebarSources sources() const;
    void clickRow(int entry, bool onToggle);
    // Chooses the next (1) or previous (-1) row that can be chosen.
    void stepRow(int step);
    // `entries` with the rows that left since `previous` put back where they
    // were; entering and leaving rows are noted for the motion. False when
    // nothing moves.
    bool addMovingRows(const QList<SidebarEntry> &previous, QList<SidebarEntry> &entries);
    void startNestedMotion();
    void stopNestedMotion();

    WindowController *m_controller;
    ReclaimJournalStore *m_journal;
    DiskStatsPanel *m_panel;
    QTreeView *m_list;
    QStandardItemModel *m_model;
    SidebarDelegate *m_delegate;
    QList<SidebarSection> m_sections;
    QList<SidebarEntry> m_entries;
    // The bin/flutter probes, asked again on a worker once the scan lists
    // new projects; until they are in, rows use what the paths alone say.
    ProjectProbes m_probes;
    quint64 m_probeRound = 0;
    quint64 m_probedRound = 0;
    // The project search roots found with the probes (the last list's
    // until the current one's are in).
    QStringList m_searchRoots;
    bool m_collapseSamplesWhenProbed = false;
    bool m_rebuildQueued = false;
    // A nested toggle was clicked: the next rebuild may move its rows.
    bool m_nestedToggled = false;
    QHash<QString, bool> m_movingRows; // row id -> entering
    QPointer<QVariantAnimation> m_nestedMotion;
};
