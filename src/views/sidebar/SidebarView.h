#pragma once
#include "views/sidebar/SidebarDelegate.h"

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
    // The Flutter probes of the current project list are read on a worker;
    // the rows are rebuilt once they are in.
    bool hasProjectProbesInFlight() const { return m_probedRound != m_probeRound; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleRebuild();
    void probeProjects();
    SidebarSources sources() const;
    void clickRow(int entry, bool onToggle);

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
    bool m_rebuildQueued = false;
};
