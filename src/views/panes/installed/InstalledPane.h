#pragma once
#include "views/panes/installed/InstalledPresenter.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class ConfirmationActions;
class InstalledHeader;
class InstalledModel;
class QAction;
class QListView;
class QMenu;
class WindowController;

// The content column of the Installed filter: the header with the pickers
// above the list of installed items by source or by language. The list's
// single selection is the window's `installedSelection`, both ways.
class InstalledPane : public QWidget {
    Q_OBJECT
public:
    InstalledPane(WindowController *controller, ConfirmationActions *actions, QAction *startScan,
                  QWidget *parent = nullptr);

    void render();
    QListView *list() const { return m_list; }
    InstalledModel *model() const { return m_model; }
    InstalledHeader *header() const { return m_header; }
    // The context menu of the item's row (the caller owns it); none for an
    // id the list does not show.
    QMenu *contextMenuFor(const QString &id);

private:
    void showRows(const QList<InstalledPresenter::Row> &rows, qint64 maxBytes);
    void selectFromState();
    void selectionChangedInList();

    WindowController *m_controller;
    QPointer<ConfirmationActions> m_actions;
    QPointer<QAction> m_startScan;
    InstalledHeader *m_header;
    QListView *m_list;
    InstalledModel *m_model;
    std::optional<InstalledPresenter::Inputs> m_shown;
    bool m_syncing = false;
};
