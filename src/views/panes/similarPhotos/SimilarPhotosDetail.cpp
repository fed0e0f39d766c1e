/*
 * Shows the selected group of similar photos as cards that can be ticked, with buttons that act on
 * the ticked ones. SimilarGroupDetailPane::render() finds the group in the scan results and builds
 * a whole new view from it and the ticked ids; a built view does not update its ticks itself. A
 * click runs an action that changes the window state, and the state's change signal brings
 * render() back to replace the view. The pane remembers the group and selection it shows, so
 * unrelated state changes do not cause a rebuild.
 */
#include "views/panes/similarPhotos/SimilarPhotosDetail.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"
#include "reclaim/PhotoReclaimer.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/panes/similarPhotos/SimilarCardGrid.h"
#include "views/shared/DetailColumn.h"
#include "views/shared/PaneButtons.h"
#include "views/shared/PhotoThumbnailView.h"
#include "views/shared/SimilarPhotoActions.h"
#include "views/window/ContentRouting.h"
#include "views/window/WindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The ring and tick drawn over a card's picture.
class PictureOverlay : public QWidget {
public:
    // The selected flag is fixed here; a changed tick arrives with a new card.
    PictureOverlay(bool selected, QWidget *parent) : QWidget(parent), m_selected(selected)
    {
        // Lets clicks through to the CardPicture below, which does the toggling.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        if (m_selected)
            QBPaint::strokeInside(&painter, area, 10, QBColor::accent(), 2);
        // A square of 22, set 8 in from the top and right edges: on a picture 200 wide it spans
        // 170 to 192.
        const QRectF tick(area.right() - 8 - 22, area.top() + 8, 22, 22);
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            // The white disc lies behind the symbol, so open parts of it show white and not the
            // photo. The inset of 3 makes the disc 16 wide, which keeps it within the symbol's
            // square.
            painter.drawEllipse(tick.adjusted(3, 3, -3, -3));
            QBSymbols::paint(&painter, tick, QStringLiteral("checkmark.circle.fill"), QBColor::accent());
        } else {
            QBSymbols::paint(&painter, tick, QStringLiteral("circle"), QBColor::secondaryText());
        }
    }

private:
    bool m_selected;
};

// The card's picture: the thumbnail with the selection ring and tick; a
// click anywhere on it toggles.
class CardPicture : public QWidget {
public:
    CardPicture(const SimilarPhoto &photo, bool selected, std::function<void()> onToggle, QWidget *parent)
        : QWidget(parent), m_onToggle(std::move(onToggle))
    {
        setFixedHeight(160);
        setCursor(Qt::PointingHandCursor);
        m_thumb = new PhotoThumbnailView(photo, 480, this);
        m_thumb->setCornerRadius(10);
        // Without this the thumbnail could take the clicks meant for this widget.
        m_thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Created after the thumbnail, because later siblings are stacked on top and the ring has
        // to cover the picture.
        m_overlay = new PictureOverlay(selected, this);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Both children fill the same area, which a box layout would not do, so they are sized by
        // hand.
        m_thumb->setGeometry(rect());
        m_overlay->setGeometry(rect());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release, and only inside the picture, so a press can be called off by dragging
        // away. The toggle comes last because it can lead to this card being replaced.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onToggle)
            m_onToggle();
    }

private:
    std::function<void()> m_onToggle;
    PhotoThumbnailView *m_thumb;
    PictureOverlay *m_overlay;
};

// Makes a label that shows its text literally, which matters for photo names. With a null color
// the label keeps its default text colour.
QLabel *textLabel(const QString &text, const QFont &font, QColor (*color)(), QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (color)
        QBPaint::followTextColor(label, color);
    return label;
}

// Written as a function because textLabel() takes a colour function, not a colour.
QColor tertiary() { return QBColor::withOpacity(QBColor::secondaryText(), 0.75); }

QWidget *valueRow(const QString &label, const QString &value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textLabel(label, QBFont::style(QBTextStyle::body), &QBColor::secondaryText, row));
    layout->addStretch(1);
    layout->addWidget(textLabel(value, QBFont::style(QBTextStyle::body, QFont::DemiBold), &QBColor::primaryText, row));
    return row;
}

} // namespace

// Stacks the picture, texts and buttons. The card keeps no copy of its photo; the actions passed
// in already know which one they concern.
SimilarPhotoCard::SimilarPhotoCard(const SimilarPhotosPresenter::Card &card, const Actions &actions, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    m_picture = new CardPicture(card.photo, card.isSelected, actions.onToggle, this);
    column->addWidget(m_picture);
    auto *name = textLabel(QString(), QBFont::style(QBTextStyle::caption, QFont::Medium), &QBColor::primaryText, this);
    // The name is cut once to 150 pixels, measured in the label's own font, and does not grow with
    // the card. The tooltip holds the full name.
    name->setText(QFontMetrics(name->font()).elidedText(card.name, Qt::ElideMiddle, 150));
    name->setToolTip(card.name);
    column->addWidget(name);
    column->addWidget(textLabel(card.sizeLine, QBFont::caption2(), &QBColor::secondaryText, this));
    column->addWidget(textLabel(card.sourceText, QBFont::caption2(), &tertiary, this));
    if (card.isKeep) {
        auto *keep = textLabel(QStringLiteral("Recommended keep"), QBFont::style(QBTextStyle::caption2, QFont::DemiBold),
                               &QBColor::safe, this);
        keep->setObjectName(QStringLiteral("similarCard.keep"));
        column->addWidget(keep);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    for (const auto &[title, run] : {std::pair{card.revealTitle, actions.onReveal},
                                     std::pair{QStringLiteral("Ignore"), actions.onIgnore}}) {
        auto *button = PaneButtons::plain(title, QString(), this);
        button->setFlat(true);
        button->setFont(QBFont::caption());
        button->setCursor(Qt::PointingHandCursor);
        // The lambda captures this copy, since run refers into a temporary list that ends with the
        // loop.
        auto action = run;
        connect(button, &QPushButton::clicked, this, [action] {
            // An action left unset makes its button do nothing, where calling an empty
            // std::function would throw.
            if (action)
                action();
        });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The grid gives the cards of a row the same height; this stretch puts the spare space below
    // the buttons.
    column->addStretch(1);
}

void SimilarPhotoCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(QBPaint::roundedRect(rect(), 12), QBColor::quaternaryFill());
}

// Builds the complete view for one group and one set of ticked ids. Texts and enabled states come
// from the presenter's plan, computed once here, so the view is right only for the selection it
// was given.
SimilarPhotoGroupDetailView::SimilarPhotoGroupDetailView(const SimilarPhotoGroup &group, const QSet<QString> &selection,
                                                         const Actions &actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("similarDetail"));
    // 720 for the content plus the margins of 24 on either side.
    setMaximumWidth(720 + 48);
    const SimilarPhotosPresenter::Detail plan = SimilarPhotosPresenter::detail(group, selection);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *symbol = new QLabel(this);
    // Rendering at the screen's pixel ratio keeps the symbol sharp on scaled displays.
    symbol->setPixmap(QBSymbols::pixmap(QStringLiteral("exclamationmark.triangle"), QBColor::review(), 22,
                                        devicePixelRatioF()));
    titleRow->addWidget(symbol);
    titleRow->addWidget(textLabel(plan.title, QBFont::style(QBTextStyle::title2, QFont::DemiBold), &QBColor::primaryText, this));
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    auto *explanation = textLabel(plan.explanation, QBFont::style(QBTextStyle::body), &QBColor::secondaryText, this);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    column->addWidget(valueRow(QStringLiteral("Photos in group"), plan.photoCount, this));
    column->addWidget(valueRow(QStringLiteral("Suggested reclaim"), plan.suggestedReclaim, this));
    if (plan.libraryNote) {
        auto *note = textLabel(*plan.libraryNote, QBFont::caption(), &QBColor::secondaryText, this);
        note->setObjectName(QStringLiteral("similarDetail.libraryNote"));
        note->setWordWrap(true);
        column->addWidget(note);
    }

    auto *grid = new SimilarCardGrid(this);
    grid->setObjectName(QStringLiteral("similarDetail.grid"));
    for (int i = 0; i < plan.cards.size(); ++i) {
        const SimilarPhotosPresenter::Card &card = plan.cards[i];
        SimilarPhotoCard::Actions cardActions;
        // The id and the photo are copied because plan ends with this constructor, while the
        // lambdas live as long as the card.
        const QString id = card.photo.id;
        const SimilarPhoto photo = card.photo;
        // The new set is worked out from the selection captured here and replaces the whole
        // selection in the window state. That holds only because a changed selection gets a new
        // view with fresh lambdas; a view kept across a change would bring back old ticks.
        cardActions.onToggle = [actions, selection, id] { actions.setSelection(SimilarPhotosPresenter::toggled(selection, id)); };
        cardActions.onReveal = [actions, photo] { actions.onReveal(photo); };
        cardActions.onIgnore = [actions, photo] { actions.onIgnore(photo); };
        auto *cardView = new SimilarPhotoCard(card, cardActions, grid);
        cardView->setObjectName(QStringLiteral("similarCard.") + QString::number(i));
        grid->addCard(cardView);
    }
    column->addWidget(grid);

    auto *buttons = new QHBoxLayout;
    auto *suggested = PaneButtons::plain(QStringLiteral("Select suggested"), QStringLiteral("similarDetail.selectSuggested"), this);
    suggested->setEnabled(plan.selectSuggestedEnabled);
    // Worked out once from the group, independent of the current ticks; clicking the button
    // replaces them with this set.
    const QSet<QString> suggestion = SimilarPhotosPresenter::suggestedSelection(group);
    connect(suggested, &QPushButton::clicked, this, [actions, suggestion] { actions.setSelection(suggestion); });
    auto *clear = PaneButtons::plain(QStringLiteral("Clear"), QStringLiteral("similarDetail.clear"), this);
    clear->setEnabled(plan.clearEnabled);
    connect(clear, &QPushButton::clicked, this, [actions] { actions.setSelection({}); });
    auto *remove = PaneButtons::destructive(plan.removeTitle, QStringLiteral("similarDetail.remove"), this);
    remove->setEnabled(plan.removeEnabled);
    // Hands over no ids: the action works from the window state, not from this view's copy of the
    // selection.
    connect(remove, &QPushButton::clicked, this, [actions] { actions.onTrashSelected(); });
    buttons->addWidget(suggested);
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(remove);
    column->addLayout(buttons);
    column->addStretch(1);
}

SimilarGroupDetailPane::SimilarGroupDetailPane(WindowController *controller, QWidget *parent)
    : DetailColumn(SimilarPhotosPresenter::kPlaceholderTitle, SimilarPhotosPresenter::kSymbol,
                   SimilarPhotosPresenter::placeholderMessage(), QStringLiteral("similarDetail.placeholder"), parent),
      m_controller(controller)
{
    setObjectName(QStringLiteral("similarDetailPane"));
    connect(controller, &WindowController::stateChanged, this, &SimilarGroupDetailPane::render);
    ScanService *scan = &controller->scan();
    // New scan results or a changed ignore store can alter the group or remove it, so both lead to
    // the same lookup.
    for (auto signal : {&ScanService::similarPhotoGroupsChanged, &ScanService::ignoreStoreChanged})
        connect(scan, signal, this, &SimilarGroupDetailPane::render);
    render();
}

// Brings the pane in line with the window state. It runs after each state change, so it has to be
// cheap when nothing shown here differs.
void SimilarGroupDetailPane::render()
{
    // In other modes the pane is left as it was, and m_shown still describes its content for the
    // next time.
    if (m_controller->contentMode() != ContentRouting::ContentMode::similarPhotos)
        return;
    const WindowState &state = m_controller->state();
    // Holds a copy, so the group stays valid after the list that the loop walks is gone.
    std::optional<SimilarPhotoGroup> group;
    if (state.similarGroupSelection)
        for (const SimilarPhotoGroup &candidate : ResultQueries::visibleSimilarPhotoGroups(m_controller->scan().results()))
            if (candidate.id == *state.similarGroupSelection) {
                group = candidate;
                break;
            }
    // Covers both no selection and a selected group that is no longer visible. m_shown must be
    // reset here, or choosing the same group again would look like no change and leave the
    // placeholder up.
    if (!group) {
        m_shown.reset();
        showPlaceholder();
        return;
    }
    const Shown shown{*group, state.similarPhotoSelection};
    // Compares the group's content as well as the ticks, so a group that a scan has altered under
    // the same id is built again.
    if (m_shown == shown)
        return;
    m_shown = shown;
    WindowController *c = m_controller;
    const SimilarPhotoGroup shownGroup = *group;
    SimilarPhotoGroupDetailView::Actions actions;
    // The actions hold the controller's pointer and not the pane's, so the controller must outlive
    // each view that carries them.
    actions.setSelection = [c](const QSet<QString> &selection) {
        c->update([&](WindowState &s) { s.similarPhotoSelection = selection; });
    };
    actions.onReveal = [](const SimilarPhoto &photo) { PhotoReclaimer::reveal(photo); };
    // Captures the group by value, so the photo is ignored within the group the user was looking
    // at, even if the results have changed since.
    actions.onIgnore = [c, shownGroup](const SimilarPhoto &photo) {
        SimilarPhotoActions::ignoreSimilarPhoto(*c, photo, shownGroup);
    };
    actions.onTrashSelected = [c] { SimilarPhotoActions::trashSelectedSimilarPhotos(*c); };
    // Ticking a photo keeps the place in the grid.
    const bool sameGroup = m_shownGroupId == shownGroup.id;
    // Stored after the comparison above, which needs the previous id.
    m_shownGroupId = shownGroup.id;
    showView(new SimilarPhotoGroupDetailView(shownGroup, shown.selection, actions), sameGroup);
}
