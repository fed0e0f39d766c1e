/*
 * Builds the scrollable detail of one version manager from the DetailPlan that
 * ToolEntryPresenter::detail computes. The constructor walks the plan's parts in order and adds
 * one widget for each to a single column; the build functions turn the plan's texts into panels.
 * Texts and visibility come from the plan, while the removal controls are configured from the
 * stored facts and callbacks. Everything is built once, in the constructor, so showing a changed
 * entry takes a new widget. Object names follow a "toolDetail." scheme that gives each widget a
 * findable place.
 */
#include "views/panes/tools/ToolEntryDetail.h"

#include "design/QBActionBar.h"
#include "design/QBColor.h"
#include "design/QBCommandLine.h"
#include "design/QBDetailHero.h"
#include "design/QBFileIcon.h"
#include "design/QBFont.h"
#include "design/QBIconCache.h"
#include "design/QBMiddleElidedLabel.h"
#include "design/QBPaint.h"
#include "design/QBPanel.h"
#include "design/QBReclaimControls.h"
#include "design/QBSymbols.h"
#include "design/QBText.h"
#include "design/QBWrappingLabel.h"
#include "platform/PlatformTerms.h"
#include "views/panes/tools/ToolCommands.h"
#include "views/shared/DetailScroll.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ToolEntryPresenter;

namespace {

// A function rather than a constant because the label helpers below take their colour as a
// function pointer. It is the secondary colour at 0.7 opacity, used for the least prominent lines,
// such as a pin's evidence.
QColor tertiaryText() { return QBColor::withOpacity(QBColor::secondaryText(), 0.7); }

// Makes a wrapping label for text that comes from projects, tools and notes. Plain text format is
// set explicitly because a QLabel otherwise guesses, and a name containing markup would be
// rendered instead of shown. A null color leaves the label with its default text colour.
QLabel *textLabel(const QString &text, const QFont &font, QColor (*color)(), const QString &name, QWidget *parent)
{
    auto *label = new QBWrappingLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (color)
        QBPaint::followTextColor(label, color);
    return label;
}

// The counterpart of textLabel for paths, which elide in the middle within the given number of
// lines instead of wrapping freely. The tooltip carries the full path, so an elided one can still
// be read.
QBMiddleElidedLabel *pathLabel(const QString &path, int lines, const QFont &font, QColor (*color)(),
                               const QString &name, QWidget *parent)
{
    auto *label = new QBMiddleElidedLabel(path, lines, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setToolTip(QBText::plainToolTip(path));
    if (color)
        QBPaint::followTextColor(label, color);
    return label;
}

// Takes the family from the system's fixed-width font but the size from the caption style, so pin
// labels line up in size with the other small text.
QFont monospacedCaption()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(QBFont::caption().pointSizeF());
    return font;
}

// The name given here also serves as a prefix: the binary and data path panels append ".path" to
// it for the label inside.
QBPanel *panel(const QString &title, const QString &name, QWidget *parent)
{
    auto *box = new QBPanel(title, nullptr, parent);
    box->setObjectName(name);
    // Every panel of this detail fills its width: paths elide only when they
    // must, notes wrap at the panel's edge.
    box->contentLayout()->setAlignment(Qt::Alignment());
    return box;
}

// Gives the reclaim controls names of this detail, so tests and checks find
// each one by where it sits.
void nameControls(QBReclaimControls *controls, const QString &prefix)
{
    controls->setObjectName(prefix + QStringLiteral("controls"));
    // Maps the names the controls give their own children to the last segment used here. With the
    // prefix "toolDetail.remove." the child "reclaimTrash" becomes "toolDetail.remove.trash". A
    // child that does not exist, for example when there is no Trash button, is skipped. Renaming
    // works once per widget, as the old name is gone afterwards.
    const std::pair<const char *, const char *> names[] = {
        {"reclaimPreferred", "remove"}, {"reclaimTrash", "trash"}, {"reclaimMore", "more"}};
    for (const auto &[from, to] : names)
        if (QWidget *child = controls->findChild<QWidget *>(QString::fromLatin1(from)))
            child->setObjectName(prefix + QString::fromLatin1(to));
}

} // namespace

// The entry, facts and callbacks are copied into members before the body runs, because buildRemove
// and buildRuntime read the members and not the parameters.
ToolEntryDetail::ToolEntryDetail(const ToolInventoryEntry &entry, const EntryFacts &facts, Callbacks callbacks,
                                 QWidget *parent)
    : QScrollArea(parent), m_entry(entry), m_facts(facts), m_callbacks(std::move(callbacks))
{
    DetailScroll::setUp(this, QStringLiteral("toolDetail"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Not const, because the presenter leaves the icon to the view: the path is filled in on the
    // next line, before the hero is created from the header.
    DetailPlan plan = detail(entry, facts);
    plan.header.iconPath = QBIconCache::shared().toolIconReference(entry);
    const auto [page, columnWidget, column] = DetailScroll::makePage(this, QStringLiteral("toolDetail.page"),
                                                                     maximumColumnWidth + 48);

    // The order of plan.parts is the order on the page, so sections are moved or left out in the
    // presenter and not here. A new Part value needs a case in this switch, or it shows nothing.
    for (const Part part : plan.parts) {
        switch (part) {
        case Part::header: {
            auto *hero = new QBDetailHero(plan.header, columnWidget, &QBIconCache::shared());
            hero->setObjectName(QStringLiteral("toolDetail.hero"));
            column->addWidget(hero);
            break;
        }
        case Part::status: column->addWidget(buildStatus(plan, columnWidget)); break;
        case Part::binary:
        // Both parts are one path in a titled panel, so they share a case and differ only in
        // title, name and path.
        case Part::dataPath: {
            const bool binary = part == Part::binary;
            QBPanel *box = panel(binary ? QStringLiteral("Binary") : QStringLiteral("Data path"),
                                 binary ? QStringLiteral("toolDetail.binary") : QStringLiteral("toolDetail.dataPath"),
                                 columnWidget);
            box->addContent(pathLabel(binary ? plan.binaryPath : plan.dataPath, 3, font(), nullptr,
                                      box->objectName() + QStringLiteral(".path"), box));
            column->addWidget(box);
            break;
        }
        case Part::note: {
            QBPanel *box = panel(QStringLiteral("Note"), QStringLiteral("toolDetail.note"), columnWidget);
            box->addContent(textLabel(plan.note, QBFont::caption(), QBColor::secondaryText,
                                      QStringLiteral("toolDetail.note.text"), box));
            column->addWidget(box);
            break;
        }
        case Part::remove: column->addWidget(buildRemove(plan, columnWidget)); break;
        case Part::projects: column->addWidget(buildProjects(plan, columnWidget)); break;
        case Part::pins: column->addWidget(buildPins(plan, columnWidget)); break;
        case Part::versions: column->addWidget(buildVersions(plan, columnWidget)); break;
        case Part::revealData: {
            auto *bar = new QBActionBar(columnWidget);
            bar->setObjectName(QStringLiteral("toolDetail.actions"));
            auto *reveal = new QPushButton(QStringLiteral("Show data in ") + PlatformTerms::fileManager, bar);
            reveal->setObjectName(QStringLiteral("toolDetail.revealData"));
            reveal->setAutoDefault(false);
            // The plan is local to this constructor while the click comes later, so the handler
            // captures its own copy of the path.
            const QString path = plan.dataPath;
            connect(reveal, &QPushButton::clicked, this, [path] { ToolCommands::reveal(path); });
            bar->addWidget(reveal);
            bar->addStretch();
            column->addWidget(bar);
            break;
        }
        }
    }
    // Takes up the spare height below the last part, so a short detail stays at the top instead of
    // spreading its panels apart.
    column->addStretch(1);
    // The scroll area takes ownership of the page, and with it of the widgets built above.
    setWidget(page);
}

QWidget *ToolEntryDetail::buildStatus(const DetailPlan &plan, QWidget *parent)
{
    QBPanel *box = panel(QStringLiteral("Status"), QStringLiteral("toolDetail.status"), parent);
    // One grid for all the facts, so the values line up whatever the length of their labels. The
    // second column takes the spare width.
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    for (int i = 0; i < plan.status.size(); ++i) {
        auto *label = textLabel(plan.status[i].label, font(), QBColor::secondaryText,
                                QStringLiteral("toolDetail.status.label"), box);
        grid->addWidget(label, i, 0, Qt::AlignLeft | Qt::AlignTop);
        auto *value = textLabel(plan.status[i].value, font(), nullptr, QStringLiteral("toolDetail.status.value"), box);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The value labels all share one object name, so this property tells them apart by the
        // fact they show, such as "Data size".
        value->setProperty("factLabel", plan.status[i].label);
        grid->addWidget(value, i, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    grid->setColumnStretch(1, 1);
    box->contentLayout()->addLayout(grid);
    return box;
}

QWidget *ToolEntryDetail::buildRemove(const DetailPlan &plan, QWidget *parent)
{
    QBPanel *box = panel(QStringLiteral("Remove"), QStringLiteral("toolDetail.remove"), parent);
    box->addContent(textLabel(plan.removeExplanation, QBFont::caption(), QBColor::secondaryText,
                              QStringLiteral("toolDetail.remove.explanation"), box));
    // The controls are created first and then asked for their own plan, which leaves the decision
    // whether anything can be offered to QBReclaimControls alone. The panel is kept in either
    // case, since the explanation above is useful without a button.
    auto *controls = new QBReclaimControls(removeControls(m_facts, m_callbacks), box);
    if (!controls->plan().controls.isEmpty()) {
        nameControls(controls, QStringLiteral("toolDetail.remove."));
        box->addContent(controls);
    } else {
        // The widget is already a child of the panel but not in its layout, so it is deleted and
        // not merely left out, or it would remain as a stray child.
        delete controls;
    }
    return box;
}

QWidget *ToolEntryDetail::buildProjects(const DetailPlan &plan, QWidget *parent)
{
    QBPanel *box = panel(plan.projectsTitle, QStringLiteral("toolDetail.projects"), parent);
    box->contentLayout()->setSpacing(6);
    for (const PinningProject &project : plan.projects) {
        // Name and path get a container of their own, so the 2 pixel gap inside a project stays
        // tighter than the panel's spacing of 6 between projects.
        auto *block = new QWidget(box);
        auto *lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addWidget(textLabel(project.projectName, QBFont::bodyMedium(), nullptr,
                                   QStringLiteral("toolDetail.project.name"), block));
        lines->addWidget(pathLabel(project.projectPath, 1, QBFont::caption2(), QBColor::secondaryText,
                                   QStringLiteral("toolDetail.project.path"), block));
        box->addContent(block);
    }
    return box;
}

QWidget *ToolEntryDetail::buildPins(const DetailPlan &plan, QWidget *parent)
{
    QBPanel *box = panel(QStringLiteral("Pins"), QStringLiteral("toolDetail.pins"), parent);
    box->contentLayout()->setSpacing(6);
    for (const PinLine &pin : plan.pins) {
        auto *block = new QWidget(box);
        auto *lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        // The label names the project and what it pins; the evidence below it is fainter and says
        // where the pin was found.
        lines->addWidget(textLabel(pin.label, monospacedCaption(), nullptr, QStringLiteral("toolDetail.pin.label"), block));
        lines->addWidget(textLabel(pin.evidence, QBFont::caption2(), tertiaryText,
                                   QStringLiteral("toolDetail.pin.evidence"), block));
        box->addContent(block);
    }
    return box;
}

QWidget *ToolEntryDetail::buildVersions(const DetailPlan &plan, QWidget *parent)
{
    QBPanel *box = panel(plan.versionsTitle, QStringLiteral("toolDetail.versions"), parent);
    box->contentLayout()->setSpacing(6);
    box->addContent(textLabel(plan.versionsNote, QBFont::caption2(), QBColor::secondaryText,
                              QStringLiteral("toolDetail.versions.note"), box));
    // The index becomes part of each row's object names, so the names depend on the order of
    // plan.runtimes. The runtimeId property set in buildRuntime does not.
    for (int i = 0; i < plan.runtimes.size(); ++i)
        box->addContent(buildRuntime(i, plan.runtimes[i], box));
    return box;
}

QWidget *ToolEntryDetail::buildRuntime(int index, const RuntimePlan &line, QWidget *parent)
{
    // For index 0 the prefix is "toolDetail.runtime.0." with the trailing dot ready for the
    // children's names. The block itself drops that dot and is called "toolDetail.runtime.0".
    const QString prefix = QStringLiteral("toolDetail.runtime.") + QString::number(index) + QLatin1Char('.');
    auto *block = new QWidget(parent);
    block->setObjectName(prefix.chopped(1));
    block->setProperty("runtimeId", line.runtime.id);
    auto *stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *icon = new QBFileIcon(QBIconCache::shared().runtimeIconReference(line.runtime), line.symbol,
                                QBColor::accent(), 28, true, block, &QBIconCache::shared());
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(textLabel(line.title, QBFont::style(QBTextStyle::caption, QFont::Medium), nullptr,
                              prefix + QStringLiteral("title"), block));
    auto *path = pathLabel(line.runtime.path, 1, QBFont::caption2(), tertiaryText, prefix + QStringLiteral("path"), block);
    // The width hint of a long path is ignored, so it cannot push the size and buttons out of the
    // row. The label gets what the stretching text column leaves and elides to fit.
    path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->addWidget(path);
    row->addLayout(text, 1);
    auto *size = new QLabel(line.sizeText, block);
    size->setObjectName(prefix + QStringLiteral("size"));
    size->setTextFormat(Qt::PlainText);
    size->setFont(QBFont::caption());
    row->addWidget(size, 0, Qt::AlignVCenter);

    auto *reveal = new QToolButton(block);
    reveal->setObjectName(prefix + QStringLiteral("reveal"));
    reveal->setAutoRaise(true);
    reveal->setIcon(QBSymbols::icon(QStringLiteral("folder"), QBColor::primaryText()));
    reveal->setIconSize(QSize(16, 16));
    reveal->setProperty("symbolName", QStringLiteral("folder"));
    reveal->setToolTip(PlatformTerms::showInFileManager);
    reveal->setAccessibleName(PlatformTerms::showInFileManager);
    // Copied for the handler, because the line belongs to a plan that is gone once the constructor
    // returns.
    const QString folder = line.runtime.path;
    connect(reveal, &QToolButton::clicked, this, [folder] { ToolCommands::reveal(folder); });
    row->addWidget(reveal, 0, Qt::AlignVCenter);

    if (line.showsControls) {
        // The facts are looked up again by the version's id, from the same m_entry and m_facts the
        // plan was made from, so the controls agree with what the plan said about this version.
        auto *controls = new QBReclaimControls(
            runtimeControls(line.runtime, m_facts.runtime(m_entry, line.runtime), line.blocked, m_callbacks,
                            line.blockedHelp),
            block);
        nameControls(controls, prefix);
        // A blocked version keeps its controls, disabled, and each direct child gets the reason as
        // its tooltip, whichever control the pointer rests on.
        if (line.blocked)
            for (QWidget *control : controls->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                control->setToolTip(QBText::plainToolTip(line.blockedHelp));
        row->addWidget(controls, 0, Qt::AlignVCenter);
    }
    stack->addLayout(row);
    // Independent of showsControls: a version without controls uses this note to say how it is
    // removed, and one with controls may still have a refusal to explain. The command is shown
    // only beneath a note, as the note introduces it.
    if (!line.packageNote.isEmpty()) {
        stack->addWidget(textLabel(line.packageNote, QBFont::caption2(), QBColor::secondaryText,
                                   prefix + QStringLiteral("package"), block));
        if (!line.packageCommand.isEmpty())
            stack->addWidget(new QBCommandLine(line.packageCommand, prefix + QStringLiteral("removalCommand"), block));
    }
    if (line.blocked) {
        // The cast holds because textLabel creates a QBWrappingLabel and merely returns it as a
        // QLabel. It must be revisited if textLabel ever creates another type.
        auto *note = static_cast<QBWrappingLabel *>(
            textLabel(line.blockedNote, QBFont::caption2(), QBColor::review, prefix + QStringLiteral("blocked"), block));
        note->setKeepsPathsWhole(true); // the environments it names start their lines whole
        stack->addWidget(note);
    }
    return block;
}
