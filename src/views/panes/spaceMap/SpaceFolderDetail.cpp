/*
 * Turns the folder detail model into widgets inside a scroll area. show() passes every call on to
 * the long-lived SDK panel, then compares the model and the used bytes with what was shown last
 * and calls rebuild() only on a difference. rebuild() replaces two containers, one above the SDK
 * panel and one below it, using the helpers at the top for labels and clickable rows. Clicks go
 * out through m_callbacks, which is read at the moment of the click, so the callbacks may be set
 * or replaced after the widgets exist.
 */
#include "views/panes/spaceMap/SpaceFolderDetail.h"

#include "design/QBActionBar.h"
#include "design/QBColor.h"
#include "design/QBDetailHero.h"
#include "design/QBFileIcon.h"
#include "design/QBFocusHold.h"
#include "design/QBFont.h"
#include "design/QBIconCache.h"
#include "design/QBListMetricBar.h"
#include "design/QBPaint.h"
#include "design/QBPanel.h"
#include "design/QBSymbolLabel.h"
#include "design/QBWrappingLabel.h"
#include "platform/PlatformTerms.h"
#include "views/panes/spaceMap/AndroidSdkPanel.h"
#include "views/panes/spaceMap/SpaceMapDelegate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

using namespace SpaceFolderPresenter;

namespace {

// One fixed colour for idle marks, badges and box warnings, apart from the QBColor values used for
// the rest.
const QColor orange(255, 149, 0);

// A wrapping text keeps every line in view however narrow the column and
// breaks a path or name that is longer than a line.
QLabel *text(const QString &value, const QFont &font, const QColor &color, QWidget *parent, bool wrap = true)
{
    QLabel *l = nullptr;
    if (wrap) {
        auto *wrapping = new QBWrappingLabel(value, parent);
        wrapping->setBreakAnywhere(true);
        // Takes the room a row gives it, so what follows stands at the row's end.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // A fresh policy starts without this flag. With it, a layout asks the label how high its
        // wrapped lines are at the width it gets; without it, the height would not follow the
        // width.
        policy.setHeightForWidth(true);
        wrapping->setSizePolicy(policy);
        l = wrapping;
    } else {
        l = new QLabel(value, parent);
    }
    // Titles and paths come from the disk and may hold characters that look like markup. QLabel's
    // default would guess the format and could render such a name instead of showing it as it is.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}

// A row that reacts to a click and, optionally, to a context-menu request.
class ClickRow : public QWidget {
public:
    // The row takes over the function, and an empty one is allowed: the row then ignores clicks.
    ClickRow(std::function<void()> onClick, QWidget *parent) : QWidget(parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a left-button release inside the row counts, so pressing and then dragging off the
        // row cancels the click, as with a push button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// A folder of the children panel, drawn like a row of the space map.
class BucketRowWidget : public ClickRow {
public:
    BucketRowWidget(const SpaceMapPresenter::BucketRow &row, std::function<void()> onClick, QWidget *parent)
        : ClickRow(std::move(onClick), parent), m_row(row)
    {
        setObjectName(QStringLiteral("spaceChildRow"));
        setProperty("bucketPath", row.bucket.path);
        setMinimumHeight(SpaceMapDelegate::bucketRowHeight());
        // The width may grow while the height stays at the one sizeHint() gives, which is the
        // delegate's own row height. The 320 in the hint is just a preferred width.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(320, SpaceMapDelegate::bucketRowHeight()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The delegate gets a rectangle 12 pixels wider on each side: a row 300 wide is painted as
        // if it were 324 wide, starting at x = -12. The widget clips its painting, so the outer 12
        // pixels on both sides are cut off and the content moves out towards the panel's edges.
        SpaceMapDelegate::paintBucket(&painter, rect().adjusted(-12, 0, 12, 0), m_row);
    }

private:
    // A copy, because painting goes on long after the constructor's argument may have gone.
    SpaceMapPresenter::BucketRow m_row;
};

// A single line of title, optional badge and size. The title alone wraps and has a stretch, so it
// takes the spare width, while badge and size keep their one-line width at the end.
QWidget *lineRow(const QString &title, const std::optional<QString> &badge, const QString &size,
                 std::function<void()> onClick, QWidget *parent)
{
    auto *row = new ClickRow(std::move(onClick), parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(text(title, QBFont::style(QBTextStyle::body), QBColor::primaryText(), row), 1);
    if (badge)
        line->addWidget(text(*badge, QBFont::caption2(), orange, row, false));
    line->addWidget(text(size, QBFont::caption(), QBColor::secondaryText(), row, false));
    return row;
}

// Has two looks. Outside the idle box it is a plain line with the idle text as its badge. In the
// idle box a moon symbol stands in front, title, path and idle text are stacked, and the size is
// aligned with the top. The click function is moved into the row on just one of the two paths.
QWidget *childLineRow(const ChildLine &c, bool idleBox, std::function<void()> onClick, QWidget *parent)
{
    if (!idleBox)
        return lineRow(c.title, c.idleText, c.sizeText, std::move(onClick), parent);
    auto *row = new ClickRow(std::move(onClick), parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QBSymbolLabel(QStringLiteral("moon.zzz"), orange, 13, row), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(text(c.title, QBFont::bodyMedium(), QBColor::primaryText(), row));
    texts->addWidget(text(c.path, QBFont::caption2(), QBColor::secondaryText(), row));
    // build() fills idleText for the rows of the idle box, so the fallback only matters for a line
    // that arrives without one.
    texts->addWidget(text(c.idleText.value_or(QStringLiteral("Idle")), QBFont::caption2(),
                          QBColor::withOpacity(QBColor::secondaryText(), 0.7), row, false));
    line->addLayout(texts, 1);
    line->addWidget(text(c.sizeText, QBFont::style(QBTextStyle::body), QBColor::primaryText(), row, false), 0,
                    Qt::AlignTop);
    return row;
}

// An icon, three stacked text lines and an optional size. Title and badge do not wrap and are
// followed by a stretch, which keeps the badge right beside the name instead of at the far end of
// the row.
QWidget *projectRow(const ProjectLine &p, std::function<void()> onClick, QWidget *parent)
{
    auto *row = new ClickRow(std::move(onClick), parent);
    row->setObjectName(QStringLiteral("spaceProjectRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QBFileIcon(p.iconPath, QStringLiteral("folder.fill"),
                                   QBColor::forProjectKind(p.project.primaryKind()), 22, false, row),
                    0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    titleLine->addWidget(text(p.title, QBFont::bodyMedium(), QBColor::primaryText(), row, false));
    // The presenter sets at most one badge: the SDK one takes the flutter category colour, the
    // idle one is orange.
    if (p.badge)
        titleLine->addWidget(text(*p.badge, QBFont::style(QBTextStyle::caption2, QFont::DemiBold),
                                  p.sdkBadge ? QBColor::forCategory(QStringLiteral("flutter")) : orange, row, false));
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    texts->addWidget(text(p.inParent, QBFont::caption2(), QBColor::secondaryText(), row));
    texts->addWidget(text(p.detail, QBFont::caption2(), QBColor::withOpacity(QBColor::secondaryText(), 0.7), row));
    line->addLayout(texts, 1);
    if (p.sizeText)
        line->addWidget(text(*p.sizeText, QBFont::caption(), QBColor::secondaryText(), row, false), 0, Qt::AlignTop);
    return row;
}

// Panels align their content leading; wrapped texts and rows take the full width.
void addFull(QBPanel *panel, QWidget *widget)
{
    // The widget has to be in the layout before its alignment can be set, since Qt looks it up
    // there. An empty alignment lets it fill the whole cell instead of shrinking to its size hint.
    panel->addContent(widget);
    panel->contentLayout()->setAlignment(widget, Qt::Alignment());
}

} // namespace

SpaceFolderDetail::SpaceFolderDetail(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("spaceFolderDetail"));
    // Makes the page follow the width of the viewport, which is the width the wrapping labels
    // break their lines at.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Everything wraps or goes onto a further line: nothing to scroll sideways to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("spaceFolderDetailPage"));
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(16);
    // The SDK panel enters the column once and stays; rebuild() puts its two containers around it.
    // The stretch after it takes up spare height, so a short detail stays at the top of the view.
    m_sdk = new AndroidSdkPanel(page);
    m_sdk->hide();
    m_column->addWidget(m_sdk);
    m_column->addStretch(1);
    // The scroll area owns the page from here on, and rebuild() gets it back through widget().
    setWidget(page);
}

// Hides QWidget::show() for calls made through this type. It replaces the content and leaves the
// visibility of the view itself alone.
void SpaceFolderDetail::show(const Detail &detail, qint64 usedBytes, qint64 browseGeneration)
{
    // Done before the comparison below, because browseGeneration is not part of it: a new
    // generation with an otherwise equal detail still has to reach the SDK panel.
    if (detail.sdk) {
        m_sdk->show(detail.sdk->path, browseGeneration, detail.sdk->folderRefreshing);
        m_sdk->setVisible(true);
    } else {
        m_sdk->setVisible(false);
    }
    // Equal input keeps the present widgets, and with them any focus or press in progress. The
    // used bytes are compared separately, so the same detail with another disk usage is built
    // again.
    if (m_shown && *m_shown == detail && m_shownUsed == usedBytes)
        return;
    // Stored before the rebuild, so shown() already returns the new detail while its widgets are
    // being made.
    m_shown = detail;
    m_shownUsed = usedBytes;
    rebuild(detail);
}

// Drops both containers and builds them anew, keeping the column in the order top part, SDK panel,
// bottom part, stretch. A part the model leaves out is not created at all, so an object name such
// as spaceSharePanel can only be found while that panel is on show.
void SpaceFolderDetail::rebuild(const Detail &d)
{
    // "Browse all contents" rebuilds the view that holds it: the focus
    // stays in this detail.
    const QBFocusHold focus(this);
    // The old parts may be running the click that led here: let them go later.
    for (QWidget *old : {m_top, m_bottom}) {
        // Both are null on the first call. The old part is hidden and taken out of the column at
        // once, because deleteLater() keeps it alive until control is back in the event loop and
        // it would otherwise stand beside its successor.
        if (old) {
            old->hide();
            m_column->removeWidget(old);
            old->deleteLater();
        }
    }
    QWidget *page = widget();
    // The safety of a finding goes before the guidance. withFinding() gives safe and review
    // findings the same guidance, so a colour taken from the guidance alone could not tell the two
    // apart.
    const QColor tint = d.hero.findingSafety ? QBColor::forSafety(*d.hero.findingSafety)
                                             : SpaceMapDelegate::guidanceColor(d.hero.guidance);

    m_top = new QWidget(page);
    auto *top = new QVBoxLayout(m_top);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(16);
    QBDetailHero::Content hero;
    hero.title = d.hero.title;
    hero.subtitle = d.hero.subtitle;
    hero.systemImage = d.hero.systemImage;
    hero.color = tint;
    hero.sizeText = d.hero.sizeText;
    hero.chip = d.hero.chip;
    hero.chipImage = d.hero.chipImage;
    // The live chip tells how the folder is being viewed and not how it is rated, so it does not
    // take the tint.
    hero.chipColor = d.hero.liveChip ? QBColor::review() : tint;
    // build() puts the folder's path into the subtitle, which is why it can serve for the icon
    // lookup.
    hero.iconPath = QBIconCache::shared().folderIconReference(d.hero.subtitle);
    auto *heroView = new QBDetailHero(hero, m_top);
    heroView->setObjectName(QStringLiteral("spaceFolderHero"));
    top->addWidget(heroView);

    // Missing for a folder whose shown size is below one byte, as build() then sets no share.
    if (d.share) {
        auto *panel = new QBPanel(std::nullopt, nullptr, m_top);
        panel->setObjectName(QStringLiteral("spaceSharePanel"));
        auto *line = new QWidget(panel);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(text(QStringLiteral("Share of used disk"), QBFont::caption(), QBColor::secondaryText(), line));
        row->addStretch(1);
        row->addWidget(text(d.share->percentText, QBFont::sizeBadgeEmphasized(), QBColor::primaryText(), line, false));
        addFull(panel, line);
        auto *bar = new QBListMetricBar(d.share->fraction, tint, panel);
        bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        addFull(panel, bar);
        if (d.share->hardLinkNote) {
            auto *note = text(*d.share->hardLinkNote, QBFont::caption(), QBColor::secondaryText(), panel);
            note->setObjectName(QStringLiteral("spaceHardLinkNote"));
            addFull(panel, note);
        }
        top->addWidget(panel);
    }

    auto *guidancePanel = new QBPanel(std::nullopt, nullptr, m_top);
    guidancePanel->setObjectName(QStringLiteral("spaceGuidancePanel"));
    auto *heading = new QWidget(guidancePanel);
    auto *headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->addWidget(new QBSymbolLabel(d.guidance.symbol, tint, 14, heading));
    headingRow->addWidget(text(d.guidance.title, QBFont::style(QBTextStyle::body, QFont::DemiBold), tint, heading));
    headingRow->addStretch(1);
    addFull(guidancePanel, heading);
    addFull(guidancePanel, text(d.guidance.description, QBFont::style(QBTextStyle::body), QBColor::secondaryText(), guidancePanel));
    // The reason is a plain string where empty means none, unlike the optional hint after it.
    if (!d.guidance.reason.isEmpty())
        addFull(guidancePanel, text(d.guidance.reason, QBFont::style(QBTextStyle::body), QBColor::primaryText(), guidancePanel));
    if (d.guidance.actionHint)
        addFull(guidancePanel, text(*d.guidance.actionHint, QBFont::style(QBTextStyle::callout), QBColor::primaryText(), guidancePanel));
    top->addWidget(guidancePanel);

    if (d.flutterNote) {
        auto *panel = new QBPanel(std::nullopt, nullptr, m_top);
        panel->setObjectName(QStringLiteral("spaceFlutterPanel"));
        auto *line = new QWidget(panel);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QBSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), QBColor::review(), 13, line), 0, Qt::AlignTop);
        row->addWidget(text(*d.flutterNote, QBFont::style(QBTextStyle::body), QBColor::review(), line), 1);
        addFull(panel, line);
        top->addWidget(panel);
    }
    if (d.caption) {
        auto *caption = text(*d.caption, QBFont::caption(), QBColor::secondaryText(), m_top);
        caption->setObjectName(QStringLiteral("spaceGuidanceCaption"));
        top->addWidget(caption);
    }

    // One loop serves every kind of box. The presenter fills only the lists a kind needs, and an
    // empty list adds no rows. Inside a box the order is fixed: captions, warning, children,
    // projects, waste rows, footer.
    for (const SpaceFolderPresenter::Box &box : d.boxes) {
        auto *panel = new QBPanel(box.title, nullptr, m_top);
        panel->setObjectName(QStringLiteral("spaceBox"));
        panel->setProperty("boxTitle", box.title);
        // In a reclaimHint box the caption is the instruction itself and gets the primary text
        // colour. In the other kinds it only accompanies the rows and stays secondary.
        for (const QString &caption : box.captions)
            addFull(panel, text(caption, box.kind == SpaceFolderPresenter::Box::Kind::reclaimHint ? QBFont::style(QBTextStyle::callout) : QBFont::caption(),
                                   box.kind == SpaceFolderPresenter::Box::Kind::reclaimHint ? QBColor::primaryText() : QBColor::secondaryText(), panel));
        if (box.warning)
            addFull(panel, text(*box.warning, QBFont::caption(), orange, panel));
        const bool idle = box.kind == SpaceFolderPresenter::Box::Kind::idleTrees;
        // The click function holds its own copy of the bucket, as the model passed in need not
        // outlive this call. The callback is tested when the click comes.
        for (const ChildLine &c : box.children)
            addFull(panel, childLineRow(c, idle, [this, b = c.bucket] { if (m_callbacks.selectChild) m_callbacks.selectChild(b); }, panel));
        for (const ProjectLine &p : box.projects)
            addFull(panel, projectRow(p, [this, project = p.project] { if (m_callbacks.showProject) m_callbacks.showProject(project); }, panel));
        for (const WasteRow &w : box.waste) {
            auto *row = new ClickRow([this, opens = w.opens] {
                if (m_callbacks.openWaste)
                    m_callbacks.openWaste(opens);
            }, panel);
            row->setObjectName(QStringLiteral("matchedWasteRow"));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 2, 0, 2);
            line->addWidget(new QBSymbolLabel(w.symbol, QBColor::accent(), 13, row));
            line->addWidget(text(w.text, QBFont::style(QBTextStyle::body), QBColor::primaryText(), row), 1);
            line->addWidget(new QBSymbolLabel(QStringLiteral("chevron.right"), QBColor::secondaryText(), 10, row));
            addFull(panel, row);
        }
        if (box.footer)
            addFull(panel, text(*box.footer, QBFont::caption2(), QBColor::secondaryText(), panel));
        top->addWidget(panel);
    }
    if (d.noProjectsText)
        top->addWidget(text(*d.noProjectsText, QBFont::caption(), QBColor::secondaryText(), m_top));
    // With the old top part removed, the SDK panel is first in the column, so index 0 is the place
    // right above it.
    m_column->insertWidget(0, m_top);

    m_bottom = new QWidget(page);
    auto *bottom = new QVBoxLayout(m_bottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(16);
    auto *children = new QBPanel(d.children.title, nullptr, m_bottom);
    children->setObjectName(QStringLiteral("spaceChildrenPanel"));
    // The measuring line takes the place of the status text. The rows below are added in either
    // case, so children already known stay visible while a listing runs.
    if (d.children.measuring) {
        auto *line = new QWidget(children);
        line->setObjectName(QStringLiteral("spaceMeasuring"));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto *spinner = new QProgressBar(line);
        // A range from 0 to 0 makes the bar a busy indicator, since the amount of work is not
        // known.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setMaximumSize(80, 6);
        row->addWidget(spinner);
        row->addWidget(text(QStringLiteral("Measuring children…"), QBFont::caption(), QBColor::accent(), line));
        row->addStretch(1);
        addFull(children, line);
    } else if (d.children.status) {
        auto *status = text(*d.children.status, QBFont::caption(), QBColor::secondaryText(), children);
        status->setObjectName(QStringLiteral("spaceChildrenStatus"));
        addFull(children, status);
    }
    for (const SpaceMapPresenter::BucketRow &plan : d.children.rows) {
        const SpaceBucket &child = plan.bucket;
        auto *row = new BucketRowWidget(plan, [this, child] { if (m_callbacks.drillInto) m_callbacks.drillInto(child); },
                                        children);
        // With this policy Qt emits the signal connected below. Its point is in the row's own
        // coordinates, so the row is handed to the callback along with it.
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, this, [this, row, child](const QPoint &point) {
            if (m_callbacks.childMenu)
                m_callbacks.childMenu(child, row, point);
        });
        addFull(children, row);
    }
    bottom->addWidget(children);

    // As many lines as the detail column needs; the Trash stands at the right end.
    auto *bar = new QBActionBar(m_bottom);
    bar->setObjectName(QStringLiteral("spaceFolderActions"));
    // Takes a pointer to the callback's place in m_callbacks instead of a copy. That place lives
    // as long as this view, so a later setCallbacks() also reaches buttons already on show. While
    // no function is set, the click does nothing.
    auto button = [&](const QString &title, const QString &name, const std::function<void()> *action) {
        auto *b = new QPushButton(title, bar);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [action] {
            if (*action)
                (*action)();
        });
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("Open"), QStringLiteral("spaceOpen"), &m_callbacks.open);
    button(PlatformTerms::showInFileManager, QStringLiteral("spaceReveal"), &m_callbacks.reveal);
    // Stays visible but disabled while this folder's own listing is running.
    button(d.actions.browseTitle, QStringLiteral("spaceBrowse"), &m_callbacks.browse)->setEnabled(d.actions.browseEnabled);
    if (d.actions.showBestList)
        button(QStringLiteral("Open best reclaim list"), QStringLiteral("spaceBestList"), &m_callbacks.openBestList);
    bar->addStretch();
    if (d.actions.showTrash)
        button(QStringLiteral("Move to Trash…"), QStringLiteral("spaceTrash"), &m_callbacks.trash);
    bottom->addWidget(bar);
    // Does not occur together with the Trash button: build() fills the refusal only in cases where
    // showTrash is false.
    if (d.actions.trashRefusal) {
        auto *refusal = QBWrappingLabel::named(*d.actions.trashRefusal, QStringLiteral("spaceTrashRefusal"), m_bottom,
                                               true);
        refusal->setFont(QBFont::caption());
        QBPaint::followTextColor(refusal, QBColor::secondaryText);
        bottom->addWidget(refusal);
    }
    // The top part is at index 0 and the SDK panel at 1 by now, so this lands at 2, ahead of the
    // stretch. Looking the panel up keeps the place right if something is added above it.
    m_column->insertWidget(m_column->indexOf(m_sdk) + 1, m_bottom);
}
