#pragma once
#include "views/panes/find/FindPresenter.h"

#include <QWidget>
#include <optional>

class FindModel;
class QBEmptyState;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class WindowController;

// The content column in Find: the hits of the Find text under a header that
// counts them, with a fixed footer, or the no-match placeholder. The list's
// single selection is the window's `searchSelection`, both ways.
class FindPane : public QWidget {
    Q_OBJECT
public:
    explicit FindPane(WindowController *controller, QWidget *parent = nullptr);

    void render();

    QListView *list() const { return m_list; }
    FindModel *model() const { return m_model; }
    QLabel *header() const { return m_header; }
    QLabel *footer() const { return m_footer; }
    QBEmptyState *placeholder() const { return m_placeholder; }
    // The row's context menu (the caller owns it); none for an id the list
    // does not show.
    QMenu *contextMenuFor(const QString &id);

private:
    void showPlan(const FindPresenter::ListPlan &plan);
    void selectFromState();
    void selectionChangedInList();

    WindowController *m_controller;
    QStackedWidget *m_stack;
    QWidget *m_results;
    QLabel *m_header;
    QListView *m_list;
    FindModel *m_model;
    QLabel *m_footer;
    QWidget *m_placeholderHolder;
    QBEmptyState *m_placeholder = nullptr;
    QList<GlobalSearchHit> m_hits;
    std::optional<QString> m_placeholderTitle;
    bool m_syncing = false;
};
