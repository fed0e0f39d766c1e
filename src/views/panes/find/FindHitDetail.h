#pragma once
#include "views/panes/find/FindDetailPresenter.h"

#include <QScrollArea>
#include <functional>

class QPushButton;

// The compact detail of a hit without a pane of its own (a space-map
// folder, a personal file, a version manager, a project, or an item that is
// gone): hero, path, the folder's explanation and the two actions. Return
// runs "Open in list".
class FindHitDetail : public QScrollArea {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> reveal;
        std::function<void()> openInList;
    };
    FindHitDetail(const FindDetailPresenter::GenericPlan &plan, Actions actions, QWidget *parent = nullptr);

    QPushButton *openButton() const { return m_open; }

private:
    Actions m_actions;
    QPushButton *m_open = nullptr;
};
