#pragma once
#include "views/panes/tools/ToolsPresenter.h"

#include <QWidget>
#include <optional>

class QListView;
class QMenu;
class QStackedWidget;
class QBEmptyState;
class ToolsModel;
class WindowController;

// The content column of the version managers (below the window's scan
// warning): the managers in their sections, or the empty state. The list's single
// selection is the window's `toolSelection`; picking a row also narrows the
// sidebar filter to that manager.
class ToolsPane : public QWidget {
    Q_OBJECT
public:
    explicit ToolsPane(WindowController *controller, QWidget *parent = nullptr);

    void render();

    QListView *list() const { return m_list; }
    ToolsModel *model() const { return m_model; }
    // The menu of the entry's row (the caller owns it); none for a row
    // without one or an id the list does not show.
    QMenu *contextMenuFor(const QString &id);

private:
    void selectFromState();
    void selectionChangedInList();

    WindowController *m_controller;
    QStackedWidget *m_stack;
    QListView *m_list;
    QBEmptyState *m_empty;
    QBEmptyState *m_notKept;
    ToolsModel *m_model;
    std::optional<QList<ToolsPresenter::Row>> m_shownRows;
    bool m_syncing = false;
};
