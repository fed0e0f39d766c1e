#pragma once
#include "views/panes/projects/ProjectDetailView.h"
#include "views/shared/SelectedProjectFacts.h"

#include <QPointer>
#include <QStackedWidget>
#include <optional>

class PlaceholderPage;
class WindowController;

// The detail column beside a project's findings: the project's page, or
// "Select a project" when the scan no longer knows it.
class ProjectDetailPane : public QStackedWidget {
    Q_OBJECT
public:
    explicit ProjectDetailPane(WindowController *controller, QWidget *parent = nullptr);

    void render();

    ProjectDetailView *detailView() const { return m_view; }
    PlaceholderPage *placeholder() const { return m_placeholder; }
    // The disk's answers about the shown project are being asked on a worker.
    bool hasProjectProbeInFlight() const { return m_selected->isAsking(); }

private:
    ProjectDetailView::Callbacks callbacks(const ProjectFacts &facts, bool trashAllowed);

    WindowController *m_controller;
    PlaceholderPage *m_placeholder;
    QWidget *m_holder;
    QPointer<ProjectDetailView> m_view;
    SelectedProjectFacts *m_selected;
    // What the shown page was built from.
    std::optional<SelectedProjectFacts::Answer> m_answer;
    QList<Finding> m_findings;
};
