#pragma once
#include "views/panes/unused/UnusedPresenter.h"

#include <QWidget>
#include <optional>

class QBEmptyState;
class QButtonGroup;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class UnusedModel;
class WindowController;

// The content column of the unused personal files filters: the age picker,
// the list (extended selection, bound both ways to `unusedSelection`) or its
// empty state, and the bulk bar.
class UnusedPane : public QWidget {
    Q_OBJECT
public:
    explicit UnusedPane(WindowController *controller, QWidget *parent = nullptr);

    UnusedPresenter::Inputs inputs() const;
    void render();

    QListView *list() const { return m_list; }
    // The row menu of a listed file (the caller owns it); none for other ids.
    QMenu *contextMenuFor(const QString &id);

private:
    void selectFromState();
    void selectionChangedInList();

    WindowController *m_controller;
    QButtonGroup *m_picker;
    QLabel *m_ageNote;
    QStackedWidget *m_stack;
    QWidget *m_emptyPage;
    QWidget *m_listPage;
    QBEmptyState *m_empty = nullptr;
    QLabel *m_sectionTitle;
    QLabel *m_selectedCount;
    QListView *m_list;
    UnusedModel *m_model;
    QLabel *m_footer;
    QWidget *m_bulkBar;
    QPushButton *m_selectAll;
    QPushButton *m_clear;
    QPushButton *m_trash;
    std::optional<UnusedPresenter::Inputs> m_shown;
    QList<UnusedFile> m_files;
    bool m_syncing = false;
};
