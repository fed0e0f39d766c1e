/*
 * Builds the detail column of the focused unused file: hero, facts, preview, explanation and
 * action buttons. The pane listens to the window's state and the scan service, looks up the
 * focused file and gathers what the view depends on into a snapshot. If the snapshot differs from
 * the last one, a new view is built, as the view takes its content in its constructor and is not
 * updated later. Its buttons run callbacks supplied by the pane. Photos are decoded on a worker
 * pool and kept in a small cache, so rebuilding the view does not decode them again.
 */
#include "views/panes/unused/UnusedDetail.h"

#include "design/QBActionBar.h"
#include "design/QBColor.h"
#include "design/QBDetailHero.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBPanel.h"
#include "design/QBWrappingLabel.h"
#include "platform/BoundedFile.h"
#include "platform/Format.h"
#include "platform/FutureThen.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/panes/unused/UnusedCommands.h"
#include "views/panes/unused/UnusedPresenter.h"
#include "views/shared/DetailColumn.h"
#include "views/shared/DocumentPreviewView.h"
#include "views/shared/MediaPreviewPlayer.h"
#include "views/shared/MediaThumbnails.h"
#include "views/shared/PaneButtons.h"
#include "views/shared/PaneOperations.h"
#include "views/shared/ScreenScale.h"
#include "views/shared/ThumbnailLoader.h"
#include "views/window/ContentRouting.h"
#include "views/window/WindowController.h"

#include <QCache>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kPhotoPreviewHeight = 280;
constexpr int kMaxWidth = 680;

// Decoded previews, by path and pixel size, so going back to a file is instant.
QCache<QString, QImage> &previewCache()
{
    // Images are inserted with the default cost of 1, so the limit of 8 means eight images
    // whatever their size. The cache owns them and may delete one at the next insert, so callers
    // must copy the image and not keep the pointer.
    static QCache<QString, QImage> cache(8);
    return cache;
}

// The photo at panel size: fitted, at most 280 points high, rounded.
class PhotoPreview : public QWidget {
public:
    explicit PhotoPreview(const QString &path, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("unusedDetail.photoPreview"));
        setMinimumHeight(120);
        setFixedHeight(kPhotoPreviewHeight);
        const double px = ScreenScale::pixels(kMaxWidth);
        // The pixel size is part of the key, so a preview needed at another size is decoded anew
        // instead of being scaled from the stored one.
        const QString key = path + QLatin1Char('@') + QString::number(qint64(px));
        if (const QImage *cached = previewCache().object(key)) {
            m_image = *cached;
            return;
        }
        // Decoding can take long for a large photo, so it runs off the interface thread. The
        // worker captures copies of the path and size, not the widget, which may be destroyed
        // before the decoding ends.
        thenOn(QtConcurrent::run(&ThumbnailLoader::pool(),
                                 [path, px] { return MediaThumbnails::imageThumbnail(path, px); }),
               this, [this, key](const std::optional<QImage> &image) {
                   // A failed decode is not cached and leaves the tinted area in place, so opening
                   // the file again makes a new attempt.
                   if (!image)
                       return;
                   previewCache().insert(key, new QImage(*image));
                   m_image = *image;
                   update();
               });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Until the image arrives, a faint fill marks the area. The widget's height is fixed, so
        // the column does not jump when the photo appears.
        if (m_image.isNull()) {
            painter.fillRect(rect(), QBColor::withOpacity(QBColor::secondaryText(), 0.08));
            return;
        }
        const QRectF target = QBPaint::fittedRect(m_image, rect());
        // The clip follows the fitted picture and not the widget, otherwise a photo narrower than
        // the panel would keep square corners.
        painter.setClipPath(QBPaint::roundedRect(target, 8));
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

QWidget *factRow(const QString &label, const QString &value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *name = new QLabel(label, row);
    name->setMinimumWidth(90);
    QBPaint::followTextColor(name, &QBColor::secondaryText);
    auto *text = new QLabel(value, row);
    // Plain text is forced because QLabel would otherwise detect markup in a value and render it
    // as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(name);
    layout->addWidget(text, 1);
    return row;
}

} // namespace

// Tells from the content, not the file name, whether Qt has a reader for the image. The reader
// works on the file already opened here, so the checks made on opening apply to what is read. A
// false result leaves out the preview panel.
bool UnusedFileDetailView::photoReadable(const QString &path)
{
    // Only a regular file's header is read, never a pipe or a device, and
    // its access date stays as it was.
    QFile file;
    if (!BoundedFile::open(file, path, BoundedFile::kUserFile))
        return false;
    QImageReader reader(&file);
    return reader.canRead();
}

UnusedFileDetailView::UnusedFileDetailView(const UnusedFile &file, qsizetype selectedCount, const QString &heroChip,
                                           const Actions &actions, const std::optional<TrashRefusal> &trashRefusal,
                                           std::optional<qsizetype> movableCount, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("unusedDetail"));
    // The 48 makes up for the two side margins of 24, so the content itself can be 680 wide.
    setMaximumWidth(kMaxWidth + 48);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    QBDetailHero::Content hero;
    // The title uses a readable form of the name, while the subtitle and the callbacks keep the
    // real path.
    hero.title = NativeName::readable(lastPathComponent(file.path));
    hero.subtitle = file.path;
    hero.systemImage = UnusedPresenter::kindSymbol(file.kind);
    hero.color = QBColor::review();
    hero.sizeText = formatByteCount(file.size);
    hero.chip = heroChip;
    hero.chipImage = QStringLiteral("exclamationmark.triangle");
    hero.chipColor = QBColor::review();
    auto *heroView = new QBDetailHero(hero, this);
    heroView->setObjectName(QStringLiteral("unusedDetail.hero"));
    column->addWidget(heroView);

    auto *facts = new QBPanel(std::nullopt, nullptr, this);
    facts->setObjectName(QStringLiteral("unusedDetail.facts"));
    facts->contentLayout()->setSpacing(8);
    for (const UnusedPresenter::Fact &fact : UnusedPresenter::facts(file))
        facts->addContent(factRow(fact.label, fact.value, facts));
    column->addWidget(facts);

    // Without a preview the whole panel is left out, so no empty box with a title appears.
    if (QWidget *preview = previewFor(file)) {
        auto *panel = new QBPanel(QStringLiteral("Preview"), nullptr, this);
        panel->setObjectName(QStringLiteral("unusedDetail.preview"));
        panel->addContent(preview);
        column->addWidget(panel);
    }

    auto *why = new QBPanel(QStringLiteral("Why"), nullptr, this);
    auto *whyText = new QBWrappingLabel(UnusedPresenter::whyText(), why);
    why->addContent(whyText);
    column->addWidget(why);

    // Two rows, so the buttons fit a narrow detail column: the ways to open
    // the file, then reveal, ignore and the Trash.
    auto *openBar = new QBActionBar(this);
    openBar->setObjectName(QStringLiteral("unusedDetail.openActions"));
    auto *bar = new QBActionBar(this);
    bar->setObjectName(QStringLiteral("unusedDetail.actions"));
    // The presenter decides which buttons exist and in which order, based on the selection, the
    // refusal and the number of movable files; this loop just places and connects them.
    for (const UnusedPresenter::ActionButton &button :
         UnusedPresenter::actionBar(selectedCount, trashRefusal.has_value(), movableCount)) {
        using A = UnusedPresenter::Action;
        const bool opens = button.action == A::open;
        QBActionBar *row = opens ? openBar : bar;
        // The stretch goes in before the button, which pushes a destructive action away from the
        // harmless ones.
        if (button.destructive)
            row->addStretch();
        // The default object name contains the action's number, so reordering the enum renames
        // these buttons. The two Trash buttons get fixed names below.
        const QString name = QStringLiteral("unusedDetail.") + QString::number(int(button.action));
        QPushButton *push = button.destructive ? PaneButtons::destructive(button.title, name, row)
                                               : PaneButtons::plain(button.title, name, row);
        std::function<void()> run;
        switch (button.action) {
        case A::open: run = actions.onOpen; break;
        case A::reveal: run = actions.onReveal; break;
        case A::ignore: run = actions.onIgnore; break;
        case A::trash: run = actions.onTrash; push->setObjectName(QStringLiteral("unusedDetail.trash")); break;
        case A::trashSelected:
            run = actions.onTrashSelected;
            push->setObjectName(QStringLiteral("unusedDetail.trashSelected"));
            break;
        }
        // The callback is copied into the connection, so it does not depend on the Actions object
        // passed in. An empty one is skipped, since calling an empty std::function throws.
        connect(push, &QPushButton::clicked, this, [run] {
            if (run)
                run();
        });
        row->addWidget(push);
    }
    openBar->addStretch();
    column->addWidget(openBar);
    column->addWidget(bar);
    if (trashRefusal) {
        // Why there is no Trash, and what to do instead.
        auto *refusal = QBWrappingLabel::named(trashRefusal->note(), QStringLiteral("unusedDetail.trashRefusal"), this,
                                               true);
        refusal->setFont(QBFont::caption());
        refusal->setKeepsPathsWhole(true);
        QBPaint::followTextColor(refusal, &QBColor::secondaryText);
        column->addWidget(refusal);
    }
    column->addStretch(1);
}

// Returns a new widget owned by this view, or null when the kind has no preview or a photo cannot
// be read.
QWidget *UnusedFileDetailView::previewFor(const UnusedFile &file)
{
    switch (UnusedPresenter::previewKind(file.kind)) {
    case UnusedPresenter::Preview::media: return new MediaPreviewPlayer(file.path, this);
    case UnusedPresenter::Preview::document: return new DocumentPreviewView(file.path, this);
    case UnusedPresenter::Preview::photo:
        return photoReadable(file.path) ? new PhotoPreview(file.path, this) : nullptr;
    case UnusedPresenter::Preview::none: break;
    }
    return nullptr;
}

UnusedDetailPane::UnusedDetailPane(WindowController *controller, QWidget *parent)
    : DetailColumn(UnusedPresenter::kDetailPlaceholderTitle, UnusedPresenter::kEmptySymbol,
                   UnusedPresenter::detailPlaceholderMessage(), QStringLiteral("unusedDetail.placeholder"), parent),
      m_controller(controller)
{
    setObjectName(QStringLiteral("unusedDetailPane"));
    connect(controller, &WindowController::stateChanged, this, &UnusedDetailPane::render);
    ScanService *scan = &controller->scan();
    // The loop works because the three signals have the same signature; one with other parameters
    // would need its own connect.
    for (auto signal : {&ScanService::unusedFilesChanged, &ScanService::ignoreStoreChanged,
                        &ScanService::unusedPreferencesChanged})
        connect(scan, signal, this, &UnusedDetailPane::render);
    render();
}

void UnusedDetailPane::render()
{
    // In other content modes the pane keeps its last view and snapshot, which saves building
    // previews nobody sees.
    if (m_controller->contentMode() != ContentRouting::ContentMode::unusedFiles)
        return;
    const WindowState &state = m_controller->state();
    std::optional<UnusedFile> focused;
    // The focus is looked up among the visible files, so a file that has left the list leads to
    // the placeholder even if its id is still in the state.
    if (state.unusedFocus)
        for (const UnusedFile &file : ResultQueries::visibleUnusedFiles(m_controller->scan().results()))
            if (file.id == *state.unusedFocus) {
                focused = file;
                break;
            }
    if (!focused) {
        // The snapshot has to be cleared with the view. Otherwise focusing the same file again
        // would compare equal and return early, leaving the placeholder on screen.
        m_shown.reset();
        showPlaceholder();
        m_view = nullptr;
        return;
    }
    // Counts the selected files that the Trash guard does not refuse: five selected with two
    // refused gives 3, while selectedCount stays 5.
    qsizetype movable = 0;
    for (const QString &id : std::as_const(state.unusedSelection))
        movable += state.trashRefusals.contains(id) ? 0 : 1; // a file's id is its path
    // Whatever the view displays must be part of this snapshot, or a change to it would not reach
    // the screen.
    const Shown shown{*focused, state.unusedSelection.size(), UnusedPresenter::heroChip(state.filter, *focused),
                      refusalAt(state.trashRefusals, focused->path), movable};
    // State changes that do not concern this file end here. A rebuild would replace the preview
    // widget and with it a player that may be running.
    if (m_shown == shown)
        return;
    m_shown = shown;
    WindowController *c = m_controller;
    // The callbacks outlive this call, so they capture the file by value. The controller is
    // captured as a plain pointer and must outlive the view.
    const UnusedFile file = *focused;
    UnusedFileDetailView::Actions actions;
    actions.onReveal = [file] { UnusedCommands::reveal(file); };
    actions.onOpen = [file] { UnusedCommands::open(file); };
    actions.onIgnore = [c, file] {
        c->scan().ignore(file.path);
        // The view belongs to the focused file, so the focus is cleared without comparing ids. The
        // selection loses just this file and keeps the others.
        c->update([&](WindowState &s) {
            s.unusedSelection.remove(file.id);
            s.unusedFocus.reset();
        });
    };
    // Passing one path makes this button act on the shown file alone, even when several are
    // selected; the next callback takes the whole selection.
    actions.onTrash = [c, file] { UnusedCommands::requestTrashUnusedFiles(*c, {file.path}); };
    actions.onTrashSelected = [c] { UnusedCommands::requestTrashSelection(*c); };
    m_view = new UnusedFileDetailView(file, shown.selectedCount, shown.chip, actions, shown.trashRefusal,
                                      shown.movableCount);
    showView(m_view, false);
}
