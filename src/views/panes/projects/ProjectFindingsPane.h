#pragma once
#include "views/panes/projects/ProjectFindingsPresenter.h"
#include "views/shared/SelectedProjectFacts.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class ProjectFindingsModel;
class QListView;
class QMenu;
class QVBoxLayout;
class WindowController;

// The content column for a picked project: its summary, then the findings
// the scan attributed to it. The list's single selection is the window's
// `selection`, both ways.
class ProjectFindingsPane : public QWidget {
    Q_OBJECT
public:
    explicit ProjectFindingsPane(WindowController *controller, QWidget *parent = nullptr);

    ProjectFindingsPresenter::Inputs inputs();
    void render();

    QListView *list() const { return m_list; }
    ProjectFindingsModel *model() const { return m_model; }
    // The "Project" section; none for a project the scan no longer knows.
    QWidget *summary() const { return m_summary; }
    // The disk's answers about the shown project are being asked on a worker.
    bool hasProjectProbeInFlight() const { return m_selected->isAsking(); }
    // The context menu of the finding's row (the caller owns it); none for
    // an id the list does not show.
    QMenu *contextMenuFor(const QUuid &id);

private:
    void showContent(const ProjectFindingsPresenter::Content &content, const std::optional<Project> &project,
                     const std::optional<QString> &iconPath);
    void selectFromState();
    void selectionChangedInList();

    WindowController *m_controller;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_summary;
    QListView *m_list;
    ProjectFindingsModel *m_model;
    SelectedProjectFacts *m_selected;
    std::optional<QString> m_iconPath;
    std::optional<ProjectFindingsPresenter::Inputs> m_shown;
    std::optional<QString> m_shownIconPath;
    bool m_syncing = false;
};
