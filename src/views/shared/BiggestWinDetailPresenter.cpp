/*
 * Turns a ReclaimInsight into plain display values and, separately, into the configuration of its
 * reclaim buttons; no widget is made here. plan() gathers texts, formatted sizes and symbols,
 * using kindSymbol() for the hero and the safety helpers for its chip and the safety panel.
 * reclaimControls() decides which removal actions are offered, how they are titled and which
 * callback each one runs.
 */
#include "views/shared/BiggestWinDetailPresenter.h"

#include "design/QBColor.h"
#include "platform/Format.h"
#include "views/shared/FindingDetailPresenter.h"

namespace BiggestWinDetailPresenter {

QString kindSymbol(ReclaimInsightKind kind)
{
    // Without a default label the compiler can warn when a new kind has no symbol; the empty
    // return only serves values outside the enumerators.
    switch (kind) {
    case ReclaimInsightKind::regenerableBuild: return QStringLiteral("hammer");
    case ReclaimInsightKind::safeFinding: return QStringLiteral("checkmark.shield");
    case ReclaimInsightKind::reviewFinding: return QStringLiteral("exclamationmark.triangle");
    case ReclaimInsightKind::idleProject: return QStringLiteral("moon.zzz");
    case ReclaimInsightKind::similarPhotos: return QStringLiteral("photo.on.rectangle.angled");
    case ReclaimInsightKind::installedCleanup: return QStringLiteral("app.badge");
    }
    return {};
}

QString safetyLabel(Safety safety) { return safetyTitle(safety); }

QString safetySymbol(Safety safety)
{
    switch (safety) {
    case Safety::safeRegenerable: return QStringLiteral("checkmark.shield");
    case Safety::review: return QStringLiteral("exclamationmark.triangle");
    case Safety::doNotTouch: return QStringLiteral("hand.raised");
    }
    return {};
}

QColor tint(Safety safety) { return QBColor::forSafety(safety); }

Plan plan(const ReclaimInsight &insight, const QColor &tint)
{
    Plan p;
    p.hero.title = insight.headline;
    p.hero.subtitle = insight.displayPath();
    p.hero.systemImage = kindSymbol(insight.kind);
    // The caller's tint colours both the hero and its chip; insight.safety is not consulted for
    // it.
    p.hero.color = tint;
    p.hero.sizeText = formatByteCount(insight.size);
    p.hero.chip = safetyLabel(insight.safety);
    p.hero.chipImage = safetySymbol(insight.safety);
    p.hero.chipColor = tint;
    p.whatItIs = insight.whatItIs;
    p.explanation = insight.explanation;
    p.safetyTitle = QStringLiteral("Safe to remove?");
    p.safetySymbol = safetySymbol(insight.safety);
    p.verdict = insight.safetyVerdict;
    p.actionHint = insight.actionHint;
    for (qsizetype i = 0; i < insight.breakdown.size(); ++i) {
        const ReclaimInsightBreakdownLine &line = insight.breakdown[i];
        // The last field is true on each row but the last: three lines give true, true, false.
        p.breakdown.append({line.name, formatByteCount(line.size), line.note, i + 1 < insight.breakdown.size()});
    }
    p.path = insight.path;
    return p;
}

ReclaimControlsConfig reclaimControls(const ReclaimInsight &insight, bool offersTrash, bool reclaimShellRunning,
                                      std::function<void()> onReclaimShell, std::function<void()> onTrash)
{
    ReclaimControlsConfig config;
    // Without a reclaimShell the preferred title and callback stay at their defaults, and the view
    // takes the missing title to mean that there is no remover.
    if (insight.reclaimShell) {
        config.preferredTitle = QStringLiteral("Remove\u2026 (") + insight.reclaimShell->label + QLatin1Char(')');
        config.onPreferred = std::move(onReclaimShell);
        config.preferredIsDefault = true;
        config.preferredHelp = FindingDetailPresenter::reclaimShellCaption(*insight.reclaimShell);
    }
    config.preferredDisabled = reclaimShellRunning;
    config.showTrash = offersTrash;
    config.trashDisabled = false;
    config.trashTitleWhenPreferred = QStringLiteral("Move folder to Trash\u2026");
    config.trashTitleAlone = QStringLiteral("Move to Trash\u2026");
    config.trashHelpWhenPreferred = QStringLiteral("Last resort \u2014 moves the folder without the official remover");
    // A callback passed in while Trash is not offered is dropped here, so it cannot be reached
    // through the config.
    if (offersTrash)
        config.onTrash = std::move(onTrash);
    config.iconOnly = false;
    return config;
}

} // namespace BiggestWinDetailPresenter
