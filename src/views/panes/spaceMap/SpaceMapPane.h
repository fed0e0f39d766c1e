#pragma once
#include "views/panes/spaceMap/SpaceMapPresenter.h"

#include <QWidget>
#include <optional>

class QBEmptyState;
class QListView;
class QMenu;
class QStackedWidget;
class SpaceMapModel;
class WindowController;

// The content column of the space map: the protected volumes and the largest
// folders with their share bars, or the empty-map placeholder. The list's
// selection is the window's space selection; choosing a folder ends a folder
// listing on the next turn of the event loop.
class SpaceMapPane : public QWidget {
    Q_OBJECT
public:
    explicit SpaceMapPane(WindowController *controller, QWidget *parent = nullptr);
    SpaceMapPresenter::Inputs inputs() const;
    void render();
    QListView *list() const { return m_list; }
    SpaceMapModel *model() const { return m_model; }
    // The menu of a folder row (the caller owns it); none for other rows.
    QMenu *contextMenuFor(int row);

private:
    void selectFromState();
    void selectionChangedInList();

    WindowController *m_controller;
    QStackedWidget *m_stack;
    QBEmptyState *m_placeholder;
    QListView *m_list;
    SpaceMapModel *m_model;
    bool m_syncing = false;
};
