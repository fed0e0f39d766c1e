#pragma once
#include "views/panes/projects/ProjectDetailPresenter.h"

#include <QScrollArea>
#include <functional>

class QBIconCache;

// A scrolling page about one project. It only calls its callbacks; the
// detail pane wires them to the window.
class ProjectDetailView : public QScrollArea {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onReveal;
        std::function<void()> onOpen;
        std::function<void()> onShowInSpaceMap;
        std::function<void()> onBrowseInSpaceMap;
        std::function<void()> onTrashProject; // empty: the button is hidden
        std::function<void(const Finding &)> onTrashFinding;
    };

    ProjectDetailView(const ProjectDetailPresenter::Plan &plan, Callbacks callbacks, QWidget *parent = nullptr);

private:
    QWidget *buildReclaimPanel(const ProjectDetailPresenter::Plan &plan, QWidget *parent);
    QWidget *buildActionBar(QWidget *parent);

    Callbacks m_callbacks;
};
