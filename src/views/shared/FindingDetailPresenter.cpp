/*
 * Turns a finding into the texts and flags the detail pane draws, without touching a widget.
 * plan() supplies the facts and boxes, reclaimControls() the buttons, and selectedFinding()
 * resolves the selection to the finding to show. A Trash refusal has to be given to both of the
 * first two: in the one it replaces the reclaim advice, in the other it hides the Trash button.
 */
#include "views/shared/FindingDetailPresenter.h"

#include "platform/Format.h"
#include "platform/PlatformTerms.h"
#include "views/shared/FindingRowPresenter.h"

namespace FindingDetailPresenter {

namespace {

// These categories get a shorter fact list, without category, rule and item count. An "xcode"
// finding with 12 children and no project shows just its size.
bool isGroupedCategory(const QString &category)
{
    return category == QLatin1String("xcode") || category == QLatin1String("android");
}

} // namespace

Plan plan(const Finding &finding, const std::optional<TrashRefusal> &trashRefusal)
{
    Plan plan;
    plan.title = finding.displayTitle();
    plan.safetyText = safetyTitle(finding.safety);
    plan.safetySymbol = FindingRowPresenter::safetyLook(finding.safety).symbol;
    plan.facts.append({QStringLiteral("Size"), formatByteCount(finding.size)});
    const bool grouped = isGroupedCategory(finding.category);
    if (!grouped) {
        plan.facts.append({QStringLiteral("Category"), Finding::categoryTitle(finding.category)});
        plan.facts.append({QStringLiteral("Rule"), finding.ruleId});
    }
    if (finding.projectName)
        plan.facts.append({QStringLiteral("Project"), *finding.projectName});
    if (!grouped && !finding.children.isEmpty())
        plan.facts.append({QStringLiteral("Listed items"), QString::number(finding.children.size())});
    plan.why = finding.reason;
    // A refusal replaces both the text and its title. Without one the hint may be unset, and the
    // view then leaves the box out although a title is set.
    plan.howToReclaim = trashRefusal ? std::optional<QString>(trashRefusal->note()) : finding.reclaimHint;
    plan.howToTitle = trashRefusal ? QStringLiteral("Why it stays") : QStringLiteral("How to reclaim / restore");
    plan.path = finding.path;
    plan.showsChildren = !finding.children.isEmpty();
    plan.offersOpenLoginItems = finding.ruleId == QLatin1String("system.orphan_background_items");
    return plan;
}

QString reclaimShellCaption(const ReclaimShellAction &action)
{
    // The test looks at the very start of the string, so an executable given with a folder in
    // front of this prefix gets the official caption below.
    if (action.executable.startsWith(QLatin1String("sweepstead-")))
        return QStringLiteral("Runs leftover cleanup in Sweepstead — ") + action.label;
    return QStringLiteral("Official reclaim — runs ") + action.label + QStringLiteral(" in ") + PlatformTerms::terminal;
}

ReclaimControlsConfig reclaimControls(const Finding &finding, bool reclaimShellRunning,
                                      std::function<void()> onReclaimShell, std::function<void()> onTrash,
                                      const std::optional<TrashRefusal> &trashRefusal)
{
    ReclaimControlsConfig config;
    if (finding.reclaimShell) {
        config.preferredTitle = QStringLiteral("Remove… (") + finding.reclaimShell->label + QLatin1Char(')');
        config.onPreferred = std::move(onReclaimShell);
        config.preferredIsDefault = true;
        config.preferredHelp = reclaimShellCaption(*finding.reclaimShell);
    }
    // A running reclaim command disables the preferred button only; the Trash button stays
    // enabled.
    config.preferredDisabled = reclaimShellRunning;
    // Both conditions must hold: the finding may be trashed whole, and the guard does not refuse
    // its path. onTrash is handed over either way, so this flag alone tells whether Trash is
    // offered.
    config.showTrash = FindingRowPresenter::offersWholeTrash(finding) && !trashRefusal;
    config.trashDisabled = false;
    config.trashTitleWhenPreferred = QStringLiteral("Move folder to Trash…");
    config.trashTitleAlone =
        finding.children.isEmpty() ? QStringLiteral("Move to Trash…") : QStringLiteral("Move entire folder to Trash…");
    config.trashHelpWhenPreferred = QStringLiteral("Last resort — moves the folder without the official remover");
    config.onTrash = std::move(onTrash);
    config.iconOnly = false;
    return config;
}

// Returns a copy, so the result does not depend on the list afterwards. An id that is no longer
// listed gives the same empty result as no selection.
std::optional<Finding> selectedFinding(const std::optional<QUuid> &selection, const QList<Finding> &findings)
{
    if (!selection)
        return std::nullopt;
    for (const Finding &finding : findings)
        if (finding.id == *selection)
            return finding;
    return std::nullopt;
}

QString placeholderTitle() { return QStringLiteral("Select a finding"); }
QString placeholderSymbol() { return QStringLiteral("internaldrive"); }
QString placeholderMessage()
{
    return QStringLiteral("Sweepstead attributes large paths to projects and classifies whether they are safe to "
                          "reclaim.");
}

} // namespace FindingDetailPresenter
