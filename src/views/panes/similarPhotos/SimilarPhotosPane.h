/*
 * Keeps the widgets of the groups column together with a snapshot of what they last showed, so
 * that a render with unchanged data touches the selection only.
 */
#pragma once
#include "model/PersonalFiles.h"

#include <QWidget>
#include <optional>

class QBEmptyState;
class QLabel;
class QListView;
class QStackedWidget;
class SimilarPhotosModel;
class WindowController;

// The content column of Similar photos: the groups list (single selection,
// bound both ways to `similarGroupSelection`) or its empty state.
class SimilarPhotosPane : public QWidget {
    Q_OBJECT
public:
    explicit SimilarPhotosPane(WindowController *controller, QWidget *parent = nullptr);
    void render();
    QListView *list() const { return m_list; }

private:
    void selectFromState();
    void selectionChangedInList();

    WindowController *m_controller;
    QStackedWidget *m_stack;
    QWidget *m_empty;
    QWidget *m_notKept;
    QWidget *m_listPage;
    QLabel *m_header;
    QLabel *m_headerBytes;
    QListView *m_list;
    SimilarPhotosModel *m_model;
    QLabel *m_footer;
    struct Shown {
        QList<SimilarPhotoGroup> groups;
        bool isScanning;
        bool notKept;
        bool operator==(const Shown &) const = default;
    };
    // Empty until the first render in this content mode, which therefore fills the list even when
    // there are no groups.
    std::optional<Shown> m_shown;
    // True while the pane itself changes the rows or the selection; selectionChangedInList()
    // ignores signals during that time.
    bool m_syncing = false;
};
