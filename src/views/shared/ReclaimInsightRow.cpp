/*
 * Draws one insight as a row: a symbol well on the left, then a column of headline with size
 * badge, path and chips. `plan` first turns the insight into plain texts, symbols and colours, and
 * the constructor only builds widgets from that plan, so what a row shows can be checked without a
 * widget. The headline label wraps and elides its own text again at each resize.
 */
#include "views/shared/ReclaimInsightRow.h"

#include "design/QBChip.h"
#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBIconWell.h"
#include "design/QBMiddleElidedLabel.h"
#include "design/QBSizeBadge.h"
#include "platform/Format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// A headline of at most two lines; the second ends in an ellipsis when the
// text needs more.
class HeadlineLabel : public QLabel {
public:
    // The label itself gets no text here; the resize event puts in the version fitted to the real
    // width.
    HeadlineLabel(const QString &text, QWidget *parent) : QLabel(parent), m_text(text)
    {
        // Markup characters in a headline are shown as typed and not interpreted.
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setToolTip(QString());
    }
    // Lets a layout squeeze the label below the width of its text, which is what makes wrapping
    // happen.
    QSize minimumSizeHint() const override { return QSize(60, lineHeight()); }
    // Asks for the width of the whole headline on one line, but for the height it needs at its
    // current width.
    QSize sizeHint() const override { return QSize(fontMetrics().horizontalAdvance(m_text), height(width())); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return height(w); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Fitted from `m_text` and not from the shown text, so words cut in a narrow row come back
        // when it widens. Fixing the height may resize the label again, but at the same width text
        // and height come out equal and it settles.
        setText(fitted(width()));
        setFixedHeight(height(width()));
    }

private:
    int lineHeight() const { return fontMetrics().lineSpacing(); }
    // Two lines when the fitted text has a break, plus 2 pixels: a line spacing of 16 gives 18 or
    // 34.
    int height(int w) const { return lineHeight() * (fitted(w).contains(QLatin1Char('\n')) ? 2 : 1) + 2; }
    QString fitted(int w) const
    {
        if (w <= 0 || fontMetrics().horizontalAdvance(m_text) <= w)
            return m_text;
        // Only the first line is laid out, to learn where it breaks. The label's font is passed so
        // that the break agrees with the font metrics used around it.
        QTextLayout layout(m_text, font());
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(w);
        layout.endLayout();
        // The space at the break belongs to the first line's length. If "Clear build caches"
        // breaks after "Clear ", the length is 6, the head "Clear" and the rest "build caches".
        const QString head = m_text.left(first.textLength()).trimmed();
        const QString rest = m_text.mid(first.textLength()).trimmed();
        return head + QLatin1Char('\n') + fontMetrics().elidedText(rest, Qt::ElideRight, w);
    }
    QString m_text;
};

} // namespace

QString ReclaimInsightRow::kindSymbol(ReclaimInsightKind kind)
{
    switch (kind) {
    case ReclaimInsightKind::regenerableBuild:
        return QStringLiteral("hammer");
    case ReclaimInsightKind::safeFinding:
        return QStringLiteral("checkmark.shield");
    case ReclaimInsightKind::reviewFinding:
        return QStringLiteral("exclamationmark.triangle");
    case ReclaimInsightKind::idleProject:
        return QStringLiteral("moon.zzz");
    case ReclaimInsightKind::similarPhotos:
        return QStringLiteral("photo.on.rectangle.angled");
    case ReclaimInsightKind::installedCleanup:
        // Shares the return below the switch, which also catches a value outside the enumerators.
        break;
    }
    return QStringLiteral("app.badge");
}

QString ReclaimInsightRow::kindChipTitle(ReclaimInsightKind kind)
{
    switch (kind) {
    case ReclaimInsightKind::regenerableBuild:
        return QStringLiteral("Build cache");
    case ReclaimInsightKind::safeFinding:
        return QStringLiteral("Safe regenerable");
    case ReclaimInsightKind::reviewFinding:
        return QStringLiteral("Needs review");
    case ReclaimInsightKind::idleProject:
        return QStringLiteral("Idle project");
    case ReclaimInsightKind::similarPhotos:
        return QStringLiteral("Similar photos");
    case ReclaimInsightKind::installedCleanup:
        break;
    }
    return QStringLiteral("App data");
}

ReclaimInsightRow::Plan ReclaimInsightRow::plan(const ReclaimInsight &insight)
{
    Plan plan;
    // The safety's colour serves both the well and the kind chip, the chip at 85% opacity.
    plan.color = QBColor::forSafety(insight.safety);
    plan.wellSymbol = kindSymbol(insight.kind);
    plan.headline = insight.headline;
    plan.sizeText = formatByteCount(insight.size);
    plan.path = insight.displayPath();
    plan.chips.append({kindChipTitle(insight.kind), QString(), QBColor::withOpacity(plan.color, 0.85)});
    // Depends on the safety and not on the kind, so a row has one chip or two.
    if (insight.safety == Safety::safeRegenerable)
        plan.chips.append({QStringLiteral("Safe to remove"), QStringLiteral("checkmark"), QBColor::safe()});
    return plan;
}

ReclaimInsightRow::ReclaimInsightRow(const ReclaimInsight &insight, QWidget *parent)
    : QWidget(parent), m_insight(insight)
{
    setObjectName(QStringLiteral("insightRow"));
    const Plan p = plan(insight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    auto *well = new QBIconWell(p.wellSymbol, p.color, 30, this);
    well->setObjectName(QStringLiteral("insightRow.well"));
    // Top alignment keeps the well beside the first line when the headline takes two.
    row->addWidget(well, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    auto *headline = new HeadlineLabel(p.headline, this);
    headline->setObjectName(QStringLiteral("insightRow.headline"));
    // Set after construction without harm, since the label measures with its current font each
    // time.
    headline->setFont(QBFont::rowTitle());
    // The stretch gives the headline the spare width; the badge beside it gets none.
    first->addWidget(headline, 1, Qt::AlignTop);
    first->addSpacing(8);
    auto *badge = new QBSizeBadge(p.sizeText, true, this);
    badge->setObjectName(QStringLiteral("insightRow.size"));
    first->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(first);

    auto *path = new QBMiddleElidedLabel(p.path, 1, this);
    path->setObjectName(QStringLiteral("insightRow.path"));
    path->setFont(QBFont::caption2());
    QPalette pathPalette = path->palette();
    pathPalette.setColor(QPalette::WindowText, QBColor::secondaryText());
    path->setPalette(pathPalette);
    column->addWidget(path);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    for (const Chip &chip : p.chips) {
        // The plan marks a missing symbol by an empty string, the chip by an empty optional.
        auto *widget = new QBChip(chip.title, chip.symbol.isEmpty() ? std::nullopt : std::optional<QString>(chip.symbol),
                                  chip.color, this);
        widget->setObjectName(QStringLiteral("insightRow.chip"));
        chips->addWidget(widget);
    }
    // Takes up the spare width, so the chips stay together at the left.
    chips->addStretch(1);
    column->addLayout(chips);
    row->addLayout(column, 1);
}
