#pragma once
#include "views/panes/projects/ProjectDetailView.h"
#include "views/shared/ProjectPresentation.h"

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

private:
    ProjectDetailView::Callbacks callbacks(const ProjectFacts &facts, bool trashAllowed);

    WindowController *m_controller;
    PlaceholderPage *m_placeholder;
    QWidget *m_holder;
    QPointer<ProjectDetailView> m_view;
    ProjectProbes m_probes;
    // What the shown page was built from.
    std::optional<ProjectFacts> m_facts;
    QList<Finding> m_findings;
};
