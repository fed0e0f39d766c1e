#pragma once
#include "views/panes/findings/FindingsPresenter.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class FindingsHeader;
class FindingsModel;
class QAction;
class QListView;
class QMenu;
class QVBoxLayout;
class WindowController;

// The content column for the findings filters: the header panel of the
// filter above a list of sections, finding rows or a placeholder. The list's
// single selection is the window's `selection`, both ways.
class FindingsPane : public QWidget {
    Q_OBJECT
public:
    FindingsPane(WindowController *controller, QAction *startScan, QWidget *parent = nullptr);

    // The one-click Trash of the safe junk, which the window prepares.
    void setMoveSafeJunkAction(std::function<void()> action);

    FindingsPresenter::Inputs inputs() const;
    void render();

    QListView *list() const { return m_list; }
    FindingsModel *model() const { return m_model; }
    FindingsHeader *header() const { return m_header; }
    // The context menu of the finding's row (the caller owns it); none for
    // an id the list does not show.
    QMenu *contextMenuFor(const QUuid &id);

private:
    void showRows(const QList<FindingsPresenter::Row> &rows);
    void showHeader(const FindingsPresenter::Header &plan, bool moveEnabled);
    void selectFromState();
    void selectionChangedInList();

    WindowController *m_controller;
    QPointer<QAction> m_startScan;
    std::function<void()> m_moveSafeJunk;
    QVBoxLayout *m_layout;
    FindingsHeader *m_header = nullptr;
    QListView *m_list;
    FindingsModel *m_model;
    std::optional<FindingsPresenter::Inputs> m_shown;
    bool m_syncing = false;
};
