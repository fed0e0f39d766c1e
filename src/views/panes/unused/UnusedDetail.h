#pragma once
#include "model/TrashRefusal.h"
#include "model/PersonalFiles.h"
#include "views/shared/DetailColumn.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class WindowController;

// The detail of one unused file: hero, facts, a preview by kind, why it is
// listed and the actions.
class UnusedFileDetailView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onReveal, onOpen, onIgnore, onTrash, onTrashSelected;
    };
    // `trashRefusal`: why the Trash guard refuses the file, shown in place
    // of its Trash button; `movableCount`: how many of the selected files the
    // guard allows (all when none is given).
    UnusedFileDetailView(const UnusedFile &file, qsizetype selectedCount, const QString &heroChip,
                         const Actions &actions, const std::optional<TrashRefusal> &trashRefusal = std::nullopt,
                         std::optional<qsizetype> movableCount = std::nullopt, QWidget *parent = nullptr);

    // The photo preview: the header is checked at once (none when it does
    // not read as an image), the picture decoded at `pixels` on a worker.
    static bool photoReadable(const QString &path);

private:
    QWidget *previewFor(const UnusedFile &file);
};

// The detail column of the unused files filters: the focused file, or the
// placeholder.
class UnusedDetailPane : public DetailColumn {
    Q_OBJECT
public:
    explicit UnusedDetailPane(WindowController *controller, QWidget *parent = nullptr);
    void render();
    UnusedFileDetailView *detailView() const { return m_view; }

private:
    WindowController *m_controller;
    UnusedFileDetailView *m_view = nullptr;
    struct Shown {
        UnusedFile file;
        qsizetype selectedCount;
        QString chip;
        std::optional<TrashRefusal> trashRefusal;
        qsizetype movableCount = 0;
        bool operator==(const Shown &) const = default;
    };
    std::optional<Shown> m_shown;
};
