/*
 * Builds the scrolling detail of one installed item: a hero, the panels the presenter picks for
 * it, and an action bar. The widgets are created once in the constructor from a copy of the item;
 * afterwards only the selections change, through `setSelections`. A click on a checkbox does not
 * update the stored selection itself: it sends a complete new set to a callback, and the owner is
 * expected to hand the result back through `setSelections`, which then refreshes boxes, titles and
 * enabled states. Callbacks may be left empty, and the matching control then does nothing.
 */
#include "views/shared/InstalledItemDetailView.h"

#include "design/QBActionBar.h"
#include "design/QBColor.h"
#include "design/QBDetailHero.h"
#include "design/QBElidingButton.h"
#include "design/QBMnemonics.h"
#include "design/QBFlowLayout.h"
#include "design/QBFont.h"
#include "design/QBIconCache.h"
#include "design/QBMiddleElidedLabel.h"
#include "design/QBPanel.h"
#include "design/QBReclaimControls.h"
#include "design/QBSymbolLabel.h"
#include "design/QBSymbols.h"
#include "design/QBWrappingLabel.h"
#include "platform/Format.h"
#include "platform/PlatformTerms.h"
#include "views/shared/DetailScroll.h"
#include "views/shared/FindingRowPresenter.h"
#include "views/shared/InstalledItemPresenter.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using DetailPanel = InstalledItemPresenter::Panel;

namespace {

// Sets both text roles, since widgets differ in which one they paint with. Starting from the
// widget's own palette keeps its other colors.
void tint(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QColor tertiary() { return QBColor::withOpacity(QBColor::secondaryText(), 0.7); }

// Data texts are plain text; our own notes wrap.
QBWrappingLabel *text(const QString &value, const QFont &font, const QColor &color, QWidget *parent,
                      bool selectable = false)
{
    auto *label = new QBWrappingLabel(value, parent);
    // Without this, Qt would guess the format, and a name or path that contains markup would be
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    tint(label, color);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Elides in the middle once the text needs more than `lines` lines; the tooltip then still gives
// the full text. The size facts and project pins use it too, so the text is not always a bare
// path.
QLabel *pathLabel(const QString &path, int lines, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QBMiddleElidedLabel(path, lines, parent);
    label->setFont(font);
    tint(label, color);
    label->setToolTip(path);
    return label;
}

// Takes the family from the system's fixed font and only the size from `base`. `base` must be
// sized in points: for a font sized in pixels `pointSizeF()` returns -1, which is no valid size.
QFont monospaced(const QFont &base)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(base.pointSizeF());
    return font;
}

// Returns the container and hands its layout back through `layout`. The caller fills the layout,
// then places the returned widget in its own parent layout.
QWidget *column(QWidget *parent, int spacing, QVBoxLayout **layout)
{
    auto *widget = new QWidget(parent);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return widget;
}

// Gives the suffix of a panel's object name, for example `installedDetail.panel.sizes`. The switch
// has no default, so a compiler can warn when a new kind lacks a case; `leftovers` leaves the
// switch to reach the final return, which also serves as the fallback.
QString panelKey(DetailPanel panel)
{
    switch (panel) {
    case DetailPanel::path: return QStringLiteral("path");
    case DetailPanel::sizes: return QStringLiteral("sizes");
    case DetailPanel::cleanup: return QStringLiteral("cleanup");
    case DetailPanel::homebrewRole: return QStringLiteral("homebrewRole");
    case DetailPanel::requiredBy: return QStringLiteral("requiredBy");
    case DetailPanel::projectPins: return QStringLiteral("projectPins");
    case DetailPanel::relatedShims: return QStringLiteral("relatedShims");
    case DetailPanel::remove: return QStringLiteral("remove");
    case DetailPanel::manualRemoval: return QStringLiteral("manualRemoval");
    case DetailPanel::leftovers: break;
    }
    return QStringLiteral("leftovers");
}

QPushButton *borderless(const QString &title, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setFlat(true);
    // Keeps Enter from triggering the button when the view sits in a dialog, where push buttons
    // are auto-default otherwise.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(QBFont::caption());
    tint(button, QBColor::accent());
    // Buttons paint their title with `ButtonText`, a role that `tint` leaves alone, so it is set
    // separately.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QBColor::accent());
    button->setPalette(palette);
    return button;
}

QPushButton *destructive(const QString &title, const QString &name, QWidget *parent)
{
    auto *button = new QBElidingButton(QBSymbols::icon(QStringLiteral("trash"), QBColor::danger()), title, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setProperty("destructive", true);
    return button;
}

} // namespace

// `uninstallersDisabled` is fixed for the life of the view; no method here changes it, so a new
// value needs a new view. The item is stored because the click handlers and `setSelections`
// consult it long after the constructor's argument may be gone.
InstalledItemDetailView::InstalledItemDetailView(const InstalledItem &item, Callbacks callbacks,
                                                 bool uninstallersDisabled, QWidget *parent, QBIconCache *cache)
    : QScrollArea(parent), m_item(item), m_callbacks(std::move(callbacks)), m_uninstallersDisabled(uninstallersDisabled)
{
    DetailScroll::setUp(this, QStringLiteral("installedDetail"));

    // Without a cache of its own the view falls back to the shared one.
    QBIconCache &icons = cache ? *cache : QBIconCache::shared();
    const auto [page, columnWidget, stack] = DetailScroll::makePage(this, QStringLiteral("installedDetail.page"),
                                                                    maximumWidth + 48);

    auto *hero = new QBDetailHero(InstalledItemPresenter::hero(item, icons), columnWidget, &icons);
    hero->setObjectName(QStringLiteral("installedDetail.hero"));
    stack->addWidget(hero);

    const QFont caption = QBFont::caption();
    const QFont caption2 = QBFont::caption2();
    const QFont body = QBFont::style(QBTextStyle::body);
    // The presenter decides which panels appear and in what order; this loop only turns each kind
    // into widgets.
    for (const DetailPanel kind : InstalledItemPresenter::panels(item)) {
        auto *panel = new QBPanel(InstalledItemPresenter::panelTitle(kind, m_item), nullptr, columnWidget);
        panel->setObjectName(QStringLiteral("installedDetail.panel.") + panelKey(kind));
        // Every panel's content spans the panel's full width.
        panel->contentLayout()->setAlignment(Qt::Alignment());
        switch (kind) {
        case DetailPanel::path:
            panel->contentLayout()->addWidget(text(item.primaryPath, body, QBColor::primaryText(), panel, true));
            break;
        case DetailPanel::sizes: {
            auto *grid = new QWidget(panel);
            auto *layout = new QGridLayout(grid);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setVerticalSpacing(8);
            layout->setHorizontalSpacing(16);
            const auto facts = InstalledItemPresenter::sizes(item);
            for (int i = 0; i < facts.size(); ++i) {
                auto *label = text(facts[i].label, body, QBColor::secondaryText(), grid);
                // Keeps the label on one line, so the first column is as wide as its longest label
                // and the value does the wrapping.
                label->setWordWrap(false);
                layout->addWidget(label, i, 0, Qt::AlignLeft | Qt::AlignTop);
                // Long values (ids, dependents) wrap, and elide in the middle past two lines.
                auto *value = pathLabel(facts[i].value, 2, body, QBColor::primaryText(), grid);
                value->setObjectName(QStringLiteral("installedDetail.fact"));
                value->setProperty("factLabel", facts[i].label);
                value->setAlignment(Qt::AlignRight | Qt::AlignTop);
                // Ignoring the value's own width hint keeps a long id from widening the grid. The
                // column stretch set below gives the value whatever width the label column leaves.
                value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                layout->addWidget(value, i, 1);
            }
            layout->setColumnStretch(1, 1);
            panel->contentLayout()->addWidget(grid);
            break;
        }
        case DetailPanel::cleanup:
            panel->contentLayout()->addWidget(buildCleanupPanel(panel));
            break;
        case DetailPanel::homebrewRole: {
            // The note is dereferenced without a check, so the presenter may list this panel only
            // for an item that has a role note.
            auto *note = text(*InstalledItemPresenter::homebrewRoleNote(item), caption, QBColor::secondaryText(), panel);
            note->setObjectName(QStringLiteral("installedDetail.roleNote"));
            panel->contentLayout()->addWidget(note);
            break;
        }
        case DetailPanel::requiredBy: {
            QVBoxLayout *layout;
            QWidget *box = column(panel, 6, &layout);
            layout->addWidget(text(InstalledItemPresenter::requiredByNote, caption, QBColor::secondaryText(), box));
            for (const QString &name : item.brewDependents)
                layout->addWidget(text(name, monospaced(body), QBColor::primaryText(), box, true));
            panel->contentLayout()->addWidget(box);
            break;
        }
        case DetailPanel::projectPins: {
            QVBoxLayout *layout;
            QWidget *box = column(panel, 6, &layout);
            layout->addWidget(text(InstalledItemPresenter::projectPinsNote, caption, QBColor::secondaryText(), box));
            for (const BrewProjectPinRef &pin : item.brewProjectPins) {
                QVBoxLayout *pinLayout;
                QWidget *block = column(box, 2, &pinLayout);
                pinLayout->addWidget(
                    text(pin.projectName + QStringLiteral(" — ") + pin.label, body, QBColor::primaryText(), block));
                // Evidence and project path share one elided label, so its tooltip shows both in
                // full.
                pinLayout->addWidget(pathLabel(pin.evidence + QStringLiteral(" · ") + pin.projectPath, 2, caption2,
                                               QBColor::secondaryText(), block));
                layout->addWidget(block);
            }
            panel->contentLayout()->addWidget(box);
            break;
        }
        case DetailPanel::relatedShims: {
            QVBoxLayout *layout;
            QWidget *box = column(panel, 4, &layout);
            for (const QString &path : item.relatedPaths)
                layout->addWidget(text(path, monospaced(caption), QBColor::primaryText(), box, true));
            panel->contentLayout()->addWidget(box);
            break;
        }
        case DetailPanel::remove:
            panel->contentLayout()->addWidget(buildRemovePanel(panel));
            break;
        case DetailPanel::manualRemoval:
            panel->contentLayout()->addWidget(text(item.manualRemovalHint, body, QBColor::primaryText(), panel, true));
            break;
        case DetailPanel::leftovers:
            panel->contentLayout()->addWidget(buildLeftoversPanel(panel));
            break;
        }
        stack->addWidget(panel);
    }
    stack->addWidget(buildActionBar(columnWidget));
    stack->addStretch(1);
    setWidget(page);
    // Must come after all panels and the action bar are built, because it works on the boxes and
    // buttons they registered. It gives the controls their empty state: nothing ticked, Clear and
    // both selection-based Trash buttons disabled. The owner then applies the real selections.
    setSelections({}, {});
}

// Shows the presenter's note above one button per remover. The note takes the review color when
// the presenter flags it, and a remover that is not enabled stays visible but cannot be clicked.
QWidget *InstalledItemDetailView::buildRemovePanel(QWidget *parent)
{
    QVBoxLayout *layout;
    QWidget *box = column(parent, 8, &layout);
    const auto note = InstalledItemPresenter::removeNote(m_item);
    auto *noteLabel = text(note.text, QBFont::caption(), note.review ? QBColor::review() : QBColor::secondaryText(), box);
    noteLabel->setObjectName(QStringLiteral("installedDetail.removeNote"));
    layout->addWidget(noteLabel);
    const auto removers = InstalledItemPresenter::removers(m_item, m_uninstallersDisabled);
    for (int i = 0; i < removers.size(); ++i) {
        auto *button = new QBElidingButton(removers[i].title, box);
        button->setObjectName(QStringLiteral("installedDetail.remove.%1").arg(i));
        button->setAutoDefault(false);
        button->setEnabled(removers[i].enabled);
        // The uninstaller is copied into the handler because `removers` is a local list that is
        // gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, uninstaller = removers[i].uninstaller] {
            if (m_callbacks.onUninstaller)
                m_callbacks.onUninstaller(uninstaller);
        });
        layout->addWidget(button, 0, Qt::AlignLeft);
    }
    return box;
}

// A single path is shown directly; several go behind a toggle, so three paths first appear as just
// "3 paths". `paths` should not be empty, which `suggestionRow` checks before calling: an empty
// list would give a toggle reading "0 paths".
QWidget *InstalledItemDetailView::pathsView(const QStringList &paths, QWidget *parent)
{
    const QFont caption2 = QBFont::caption2();
    if (paths.size() == 1)
        return pathLabel(paths.first(), 1, caption2, tertiary(), parent);
    QVBoxLayout *layout;
    QWidget *group = column(parent, 2, &layout);
    auto *toggle = new QToolButton(group);
    toggle->setObjectName(QStringLiteral("installedDetail.pathsToggle"));
    toggle->setText(QStringLiteral("%1 paths").arg(paths.size()));
    toggle->setCheckable(true);
    toggle->setAutoRaise(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setFont(caption2);
    tint(toggle, tertiary());
    layout->addWidget(toggle, 0, Qt::AlignLeft);
    QVBoxLayout *listLayout;
    QWidget *list = column(group, 2, &listLayout);
    list->setObjectName(QStringLiteral("installedDetail.pathsList"));
    for (const QString &path : paths)
        listLayout->addWidget(pathLabel(path, 2, caption2, tertiary(), list));
    // Matches the unchecked toggle and its right arrow. The handler below changes arrow and
    // visibility together, so the two stay in step.
    list->setVisible(false);
    layout->addWidget(list);
    connect(toggle, &QToolButton::toggled, list, [toggle, list](bool open) {
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        list->setVisible(open);
    });
    return group;
}

// Builds the part that protected and selectable suggestions share: safety symbol, texts, size and
// safety word. It has no checkbox; `buildCleanupPanel` puts one in front where the suggestion may
// be selected.
QWidget *InstalledItemDetailView::suggestionRow(const CleanupSuggestion &suggestion, QWidget *parent)
{
    const auto look = FindingRowPresenter::safetyLook(suggestion.safety);
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *symbol = new QBSymbolLabel(look.symbol, look.color, QBFont::caption().pointSizeF(), row);
    // A fixed width makes the titles start at the same place in every row, however wide each
    // symbol is.
    symbol->setFixedWidth(16);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    QVBoxLayout *texts;
    QWidget *middle = column(row, 2, &texts);
    texts->addWidget(text(suggestion.title, QBFont::style(QBTextStyle::caption, QFont::Medium), QBColor::primaryText(),
                          middle));
    if (!suggestion.detail.isEmpty())
        texts->addWidget(text(suggestion.detail, QBFont::caption2(), QBColor::secondaryText(), middle));
    if (!suggestion.paths.isEmpty())
        texts->addWidget(pathsView(suggestion.paths, middle));
    // Only the middle column stretches, so spare width goes to the title and paths while size and
    // safety word stay at the right edge.
    layout->addWidget(middle, 1);
    layout->addSpacing(8);
    QVBoxLayout *trailing;
    QWidget *end = column(row, 2, &trailing);
    auto *size = text(formatByteCount(suggestion.size), QBFont::caption(), QBColor::primaryText(), end);
    size->setWordWrap(false);
    size->setAlignment(Qt::AlignRight);
    trailing->addWidget(size);
    auto *word = text(look.chipTitle, QBFont::caption2(), look.color, end);
    word->setWordWrap(false);
    word->setAlignment(Qt::AlignRight);
    trailing->addWidget(word);
    layout->addWidget(end, 0, Qt::AlignTop);
    return row;
}

// Lays out the explanation, the three selection buttons, one row per suggestion and the Trash
// button. It also fills `m_cleanupBoxes`, `m_clearCleanup` and `m_trashCleanup`, which
// `setSelections` later updates.
QWidget *InstalledItemDetailView::buildCleanupPanel(QWidget *parent)
{
    QVBoxLayout *layout;
    QWidget *box = column(parent, 10, &layout);
    // It names the folder it breaks down (~/.var/app/<id>): a path kept whole.
    QBWrappingLabel *explanation = text(InstalledItemPresenter::cleanupExplanation(m_item), QBFont::caption(),
                                        QBColor::secondaryText(), box);
    explanation->setKeepsPathsWhole(true);
    layout->addWidget(explanation);
    // The three go on onto a second line in a narrow column.
    auto *buttonRow = new QWidget(box);
    auto *buttons = new QBFlowLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    auto *safe = borderless(QStringLiteral("Select safe"), QStringLiteral("installedDetail.selectSafe"), buttonRow);
    auto *all = borderless(QStringLiteral("Select all"), QStringLiteral("installedDetail.selectAll"), buttonRow);
    m_clearCleanup = borderless(QStringLiteral("Clear"), QStringLiteral("installedDetail.clear"), buttonRow);
    // Sends a whole new selection and touches no checkbox; the boxes follow when the owner calls
    // `setSelections`. The handlers below capture this lambda by value, since it is a local of
    // this method.
    auto replace = [this](const QSet<QString> &ids) {
        if (m_callbacks.setCleanupSelection)
            m_callbacks.setCleanupSelection(ids);
    };
    connect(safe, &QPushButton::clicked, this, [this, replace] { replace(InstalledItemPresenter::selectSafe(m_item)); });
    connect(all, &QPushButton::clicked, this, [this, replace] { replace(InstalledItemPresenter::selectAll(m_item)); });
    connect(m_clearCleanup, &QPushButton::clicked, this, [replace] { replace({}); });
    buttons->addWidget(safe);
    buttons->addWidget(all);
    buttons->addWidget(m_clearCleanup);
    layout->addWidget(buttonRow);

    // The index counts protected rows too, so object names follow the position in the item's list.
    // Safe, protected, safe gives `cleanup.0`, `protected.1` and `cleanup.2`.
    for (int i = 0; i < m_item.cleanupSuggestions.size(); ++i) {
        const CleanupSuggestion &suggestion = m_item.cleanupSuggestions[i];
        QWidget *content = suggestionRow(suggestion, box);
        if (suggestion.safety == Safety::doNotTouch) {
            // Protected data is explained, never offered for the Trash.
            content->layout()->setContentsMargins(0, 2, 0, 2);
            content->setObjectName(QStringLiteral("installedDetail.protected.%1").arg(i));
            layout->addWidget(content);
            // Skipping the rest leaves the row without a checkbox and out of `m_cleanupBoxes`, so
            // no click on a row can add its id to the selection.
            continue;
        }
        auto *line = new QWidget(box);
        auto *lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        lineLayout->setSpacing(6);
        auto *check = new QCheckBox(line);
        check->setObjectName(QStringLiteral("installedDetail.cleanup.%1").arg(i));
        // `setSelections` reads this id back to decide whether the box is ticked, so the property
        // name must be the same in both places.
        check->setProperty("suggestionId", suggestion.id);
        // The box has no text of its own, so assistive technology needs the title given here.
        check->setAccessibleName(suggestion.title);
        lineLayout->addWidget(check, 0, Qt::AlignTop);
        lineLayout->addWidget(content, 1);
        // Works on a copy of the last selection and leaves `m_cleanup` as it is. With {a} stored,
        // ticking b sends {a, b}, and unticking a sends the empty set. `m_cleanup` changes only in
        // `setSelections`, so an owner that does not answer a toggle makes the next one start from
        // the old set.
        connect(check, &QCheckBox::toggled, this, [this, id = suggestion.id](bool on) {
            QSet<QString> next = m_cleanup;
            if (on)
                next.insert(id);
            else
                next.remove(id);
            if (m_callbacks.setCleanupSelection)
                m_callbacks.setCleanupSelection(next);
        });
        m_cleanupBoxes.append(check);
        layout->addWidget(line);
    }
    // The title for an empty selection is only the starting text; `setSelections` replaces it
    // whenever the selection changes.
    m_trashCleanup = destructive(InstalledItemPresenter::cleanupTrashTitle(m_item, {}),
                                 QStringLiteral("installedDetail.trashCleanup"), box);
    // The callback gets no ids: what to remove is up to the owner, which already received the
    // selection through `setCleanupSelection`.
    connect(m_trashCleanup, &QPushButton::clicked, this, [this] {
        if (m_callbacks.onTrashCleanup)
            m_callbacks.onTrashCleanup();
    });
    layout->addWidget(m_trashCleanup, 0, Qt::AlignLeft);
    return box;
}

// Follows the same round trip as the cleanup panel, with its own set and callback. Here every
// associated file gets a checkbox; there are no protected rows and no buttons that select several
// at once.
QWidget *InstalledItemDetailView::buildLeftoversPanel(QWidget *parent)
{
    QVBoxLayout *layout;
    QWidget *box = column(parent, 8, &layout);
    layout->addWidget(text(InstalledItemPresenter::leftoversNoteFor(m_item), QBFont::caption(), QBColor::secondaryText(), box));
    for (int i = 0; i < m_item.associatedFiles.size(); ++i) {
        const AssociatedPath &file = m_item.associatedFiles[i];
        auto *line = new QWidget(box);
        auto *lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        lineLayout->setSpacing(6);
        auto *check = new QCheckBox(line);
        check->setObjectName(QStringLiteral("installedDetail.leftover.%1").arg(i));
        // Counterpart of `suggestionId`: `setSelections` looks up this property to tick the box.
        check->setProperty("leftoverId", file.id);
        check->setAccessibleName(file.path);
        lineLayout->addWidget(check, 0, Qt::AlignVCenter);
        QVBoxLayout *texts;
        QWidget *middle = column(line, 2, &texts);
        texts->addWidget(text(InstalledItemPresenter::associatedKindLabel(file.kind),
                              QBFont::style(QBTextStyle::caption, QFont::Medium), QBColor::primaryText(), middle));
        texts->addWidget(pathLabel(file.path, 2, QBFont::caption2(), QBColor::secondaryText(), middle));
        lineLayout->addWidget(middle, 1);
        auto *size = text(formatByteCount(file.size), QBFont::caption(), QBColor::primaryText(), line);
        size->setWordWrap(false);
        lineLayout->addWidget(size, 0, Qt::AlignVCenter);
        // Copies `m_leftovers`, changes one id and sends the full set. The id is captured by
        // value, so the handler does not depend on the loop's reference.
        connect(check, &QCheckBox::toggled, this, [this, id = file.id](bool on) {
            QSet<QString> next = m_leftovers;
            if (on)
                next.insert(id);
            else
                next.remove(id);
            if (m_callbacks.setLeftoverSelection)
                m_callbacks.setLeftoverSelection(next);
        });
        m_leftoverBoxes.append(check);
        layout->addWidget(line);
    }
    // This title stays the same whatever is selected; only the enabled state follows the
    // selection.
    m_trashLeftovers = destructive(InstalledItemPresenter::leftoversTrashTitle,
                                   QStringLiteral("installedDetail.trashLeftovers"), box);
    connect(m_trashLeftovers, &QPushButton::clicked, this, [this] {
        if (m_callbacks.onTrashLeftovers)
            m_callbacks.onTrashLeftovers();
    });
    layout->addWidget(m_trashLeftovers, 0, Qt::AlignLeft);
    return box;
}

// Puts reveal and ignore on the left and, after the stretch, the way to move the install itself to
// the Trash, if the item has one.
QWidget *InstalledItemDetailView::buildActionBar(QWidget *parent)
{
    auto *bar = new QBActionBar(parent);
    bar->setObjectName(QStringLiteral("installedDetail.actions"));
    // `action` points to a member of `m_callbacks`, not to a copy, and is followed only at the
    // click. It must therefore point to something that lives as long as the view; the address of a
    // local function would dangle.
    auto addButton = [&](const QString &title, const QString &name, const std::function<void()> *action) {
        auto *button = new QPushButton(title, bar);
        button->setObjectName(name);
        button->setAutoDefault(false);
        // Captures the pointer by value, because `addButton` and its parameters are gone when the
        // button is clicked.
        connect(button, &QPushButton::clicked, this, [action] {
            if (*action)
                (*action)();
        });
        bar->addWidget(button);
    };
    addButton(PlatformTerms::showInFileManager, QStringLiteral("installedDetail.reveal"), &m_callbacks.onReveal);
    addButton(QStringLiteral("Ignore"), QStringLiteral("installedDetail.ignore"), &m_callbacks.onIgnore);
    bar->addStretch();
    // The presenter's answer selects one of three outcomes: `button` shows Trash within the
    // reclaim controls, `moreMenu` moves it into a menu, and any other value offers neither.
    const auto trash = InstalledItemPresenter::installTrash(m_item);
    ReclaimControlsConfig config;
    config.showTrash = trash == InstalledItemPresenter::InstallTrash::button;
    // Both titles are set to the same text, so the wording does not depend on which of the two the
    // controls choose.
    config.trashTitleAlone = InstalledItemPresenter::trashInstallTitle;
    config.trashTitleWhenPreferred = InstalledItemPresenter::trashInstallTitle;
    config.onTrash = [this] {
        if (m_callbacks.onTrashInstall)
            m_callbacks.onTrashInstall();
    };
    auto *controls = new QBReclaimControls(config, bar);
    controls->setObjectName(QStringLiteral("installedDetail.reclaimControls"));
    // Renames the inner button so it can be found under this view's own naming scheme. When the
    // controls contain no such button, nothing is renamed.
    if (QWidget *button = controls->findChild<QWidget *>(QStringLiteral("reclaimTrash")))
        button->setObjectName(QStringLiteral("installedDetail.trashInstall"));
    bar->addWidget(controls);
    if (trash == InstalledItemPresenter::InstallTrash::moreMenu) {
        auto *more = new QToolButton(bar);
        more->setObjectName(QStringLiteral("installedDetail.more"));
        more->setText(QStringLiteral("More"));
        more->setIcon(QBSymbols::icon(QStringLiteral("ellipsis.circle"), QBColor::secondaryText()));
        more->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        more->setAutoRaise(true);
        // The button has no action of its own, so a plain click opens the menu at once.
        more->setPopupMode(QToolButton::InstantPopup);
        more->setToolTip(InstalledItemPresenter::moreHelp);
        auto *menu = new QMenu(more);
        QAction *item = menu->addAction(QBSymbols::icon(QStringLiteral("trash"), QBColor::danger()),
                                        InstalledItemPresenter::trashInstallTitle);
        item->setObjectName(QStringLiteral("installedDetail.moreTrash"));
        item->setProperty("destructive", true);
        // Calls the same callback as the Trash button in the reclaim controls, so both routes lead
        // to the same request.
        connect(item, &QAction::triggered, this, [this] {
            if (m_callbacks.onTrashInstall)
                m_callbacks.onTrashInstall();
        });
        QBMnemonics::assign(menu);
        more->setMenu(menu);
        bar->addWidget(more);
    }
    return bar;
}

// The one place where the stored selections change. It takes both complete sets, not differences,
// and may be called as often as the owner likes, since it emits no toggles and calls no callback.
void InstalledItemDetailView::setSelections(const QSet<QString> &leftovers, const QSet<QString> &cleanup)
{
    m_leftovers = leftovers;
    m_cleanup = cleanup;
    for (QCheckBox *box : std::as_const(m_cleanupBoxes)) {
        // `setChecked` would otherwise emit `toggled`, and the handler would send a selection back
        // to the owner in the middle of applying one. With {a, b} coming in over an empty set,
        // each box would report its change as if the user had clicked it. The block ends with each
        // pass of the loop, so later clicks are heard again.
        const QSignalBlocker block(box);
        box->setChecked(cleanup.contains(box->property("suggestionId").toString()));
    }
    for (QCheckBox *box : std::as_const(m_leftoverBoxes)) {
        const QSignalBlocker block(box);
        box->setChecked(leftovers.contains(box->property("leftoverId").toString()));
    }
    // The buttons exist only when their panel was built, so an item without cleanup suggestions or
    // leftovers skips these steps.
    if (m_clearCleanup)
        m_clearCleanup->setEnabled(!cleanup.isEmpty());
    if (m_trashCleanup) {
        // The title is worked out from the incoming selection, so it has to be set again on every
        // call, not just when the button is created.
        m_trashCleanup->setText(InstalledItemPresenter::cleanupTrashTitle(m_item, cleanup));
        m_trashCleanup->setEnabled(!cleanup.isEmpty());
    }
    // An empty set disables the button, so a request for leftovers cannot start from here with
    // nothing selected.
    if (m_trashLeftovers)
        m_trashLeftovers->setEnabled(!leftovers.isEmpty());
}
