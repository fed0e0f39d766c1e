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
#include <QVBoxLayout>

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
    plan.color = QBColor::forSafety(insight.safety);
    plan.wellSymbol = kindSymbol(insight.kind);
    plan.headline = insight.headline;
    plan.sizeText = formatByteCount(insight.size);
    plan.path = insight.displayPath();
    plan.chips.append({kindChipTitle(insight.kind), QString(), QBColor::withOpacity(plan.color, 0.85)});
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
    row->addWidget(well, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    auto *headline = new QLabel(p.headline, this);
    headline->setObjectName(QStringLiteral("insightRow.headline"));
    headline->setTextFormat(Qt::PlainText);
    headline->setWordWrap(true);
    headline->setFont(QBFont::rowTitle());
    headline->setMaximumHeight(QFontMetrics(headline->font()).lineSpacing() * 2 + 2); // two lines at most
    headline->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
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
        auto *widget = new QBChip(chip.title, chip.symbol.isEmpty() ? std::nullopt : std::optional<QString>(chip.symbol),
                                  chip.color, this);
        widget->setObjectName(QStringLiteral("insightRow.chip"));
        chips->addWidget(widget);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    row->addLayout(column, 1);
}
