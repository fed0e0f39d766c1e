#pragma once
#include "views/panes/similarPhotos/SimilarPhotosPresenter.h"
#include "views/shared/DetailColumn.h"

#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;
class WindowController;

// One photo of a group: the picture (one click target that ticks it), its
// name, size and resolution, source, the keep badge, Reveal and Ignore.
class SimilarPhotoCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onToggle, onReveal, onIgnore;
    };
    SimilarPhotoCard(const SimilarPhotosPresenter::Card &card, const Actions &actions, QWidget *parent = nullptr);
    QWidget *picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_picture;
};

// The review pane of one group: why, what it frees, the cards, and the
// selection's buttons. The selection is the window's `similarPhotoSelection`.
class SimilarPhotoGroupDetailView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QSet<QString> &)> setSelection;
        std::function<void(const SimilarPhoto &)> onReveal, onIgnore;
        std::function<void()> onTrashSelected;
    };
    SimilarPhotoGroupDetailView(const SimilarPhotoGroup &group, const QSet<QString> &selection, const Actions &actions,
                                QWidget *parent = nullptr);
};

// The detail column of Similar photos: the selected group, or the placeholder.
class SimilarGroupDetailPane : public DetailColumn {
    Q_OBJECT
public:
    explicit SimilarGroupDetailPane(WindowController *controller, QWidget *parent = nullptr);
    void render();

private:
    WindowController *m_controller;
    struct Shown {
        SimilarPhotoGroup group;
        QSet<QString> selection;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;
    QString m_shownGroupId;
};
