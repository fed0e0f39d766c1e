/*
 * Turns project facts and findings into the texts and flags of the detail page, without creating
 * widgets. plan() is the entry point for the page and calls chipText, facts and roleSentence for
 * its parts. Optional fields left unset and empty lists tell the view to leave out the matching
 * panel or line, so an absent value is part of the result.
 */
#include "views/panes/projects/ProjectDetailPresenter.h"

#include "platform/Format.h"
#include "platform/PlatformTerms.h"

using namespace ProjectPresentation;

namespace ProjectDetailPresenter {

QString placeholderTitle() { return QStringLiteral("Select a project"); }
QString placeholderSymbol() { return QStringLiteral("folder"); }
QString placeholderMessage()
{
    return QStringLiteral("Top-level projects are listed by folder. Expand a workspace to see nested services.");
}

// The first match wins, from most to least specific: an SDK checkout that is also an idle
// workspace shows the SDK label, and an idle workspace shows "Workspace" rather than its activity.
QString chipText(const ProjectFacts &facts)
{
    const Project &project = facts.project;
    if (facts.isFlutterSDKRoot)
        return kFlutterSDK;
    if (project.isWorkspace())
        return QStringLiteral("Workspace");
    if (project.isIdle())
        return project.activityLabel();
    return ProjectKinds::rawValue(project.primaryKind());
}

QString roleSentence(const ProjectFacts &facts)
{
    const Project &project = facts.project;
    if (facts.isFlutterSDKRoot)
        return QStringLiteral("Recognized as the Flutter SDK checkout (bin/flutter). This is the toolchain, not one of "
                              "your apps \u2014 reclaim pub-cache and project build/ folders instead of this tree.");
    if (project.isWorkspace())
        return QStringLiteral("Workspace folder that contains nested projects. Expand it in the sidebar to inspect each "
                              "subproject.");
    // Kinds are joined by slashes and markers by commas: kinds A and B with markers x and y give
    // "Discovered as a A/B project from markers (x, y)."
    return QStringLiteral("Discovered as a ") + sortedKindNames(project).join(QLatin1Char('/'))
           + QStringLiteral(" project from markers (") + project.markers.join(QStringLiteral(", "))
           + QStringLiteral(").");
}

// Gives three rows, or four when the project's place in a search root is known. The order here is
// the order on the page.
QList<Fact> facts(const ProjectFacts &facts)
{
    const Project &project = facts.project;
    QList<Fact> out;
    out.append({QStringLiteral("Belongs under"), project.parentDisplayPath()});
    if (facts.pathInSearchRoot)
        out.append({QStringLiteral("Under search root"), *facts.pathInSearchRoot});
    out.append({QStringLiteral("Activity"), project.activityLabel()});
    out.append({QStringLiteral("Kinds"), project.isWorkspace() ? QStringLiteral("workspace")
                                                               : sortedKindNames(project).join(QStringLiteral(", "))});
    return out;
}

Plan plan(const ProjectFacts &projectFacts, const QList<Finding> &findings, bool trashAllowed)
{
    const Project &project = projectFacts.project;
    Plan out;
    const QString symbol = ProjectPresentation::symbol(project);
    const QColor color = tint(project);
    out.hero.title = displayName(projectFacts);
    // Without a readme summary the path takes the subtitle's place, so the hero still says which
    // project this is.
    out.hero.subtitle = project.readmeSummary ? *project.readmeSummary : project.displayPath();
    out.hero.systemImage = symbol;
    out.hero.color = color;
    // Both a missing size and a size of 0 read "Measuring…"; from 1 byte up the formatted size
    // appears.
    out.hero.sizeText = project.size && *project.size >= 1 ? formatByteCount(*project.size)
                                                           : QStringLiteral("Measuring\u2026");
    out.hero.chip = chipText(projectFacts);
    out.hero.chipImage = symbol;
    out.hero.chipColor = color;

    out.about = project.readmeSummary;
    out.facts = facts(projectFacts);
    out.fullPath = project.rootPath;
    // The root case is tested first, so a folder flagged as both the SDK root and inside an SDK
    // gets the stronger warning about breaking the toolchain.
    if (projectFacts.isFlutterSDKRoot)
        out.flutterWarning = QStringLiteral("Flutter SDK (runtime) \u2014 engine, Dart SDK, packages, and bundled "
                                            "examples. Deleting breaks flutter/dart until you reinstall.");
    else if (projectFacts.isInsideFlutterSDK)
        out.flutterWarning = QStringLiteral("Under a Flutter SDK tree (examples/packages). Prefer reclaiming build/ "
                                            "caches over deleting the sample itself.");
    out.roleSentence = roleSentence(projectFacts);
    out.livesAt = QStringLiteral("It lives at ") + project.displayPath()
                  + QStringLiteral(". Nested services under a workspace appear as expandable children of the "
                                   "top-level folder.");
    if (project.isIdle())
        out.idleNote = QStringLiteral("Marked idle because the folder\u2019s modification date is older than ~6 "
                                      "months. Confirm in ")
                      + PlatformTerms::fileManager
                      + QStringLiteral(" before archiving \u2014 read-only use won\u2019t refresh that date.");
    // With no findings both the title and the rows stay empty, and the view then builds no reclaim
    // panel.
    if (!findings.isEmpty()) {
        // The title counts all findings although the rows stop at reclaimRowLimit: 30 findings
        // give "(30)" above 12 rows.
        out.reclaimTitle = QStringLiteral("Reclaim under this project (%1)").arg(findings.size());
        // mid() copes with a list shorter than the limit and returns what there is. Rows keep the
        // order of the given findings, so the caller decides which ones make the cut. A doNotTouch
        // finding is still listed, but without a Trash offer.
        for (const Finding &finding : findings.mid(0, reclaimRowLimit))
            out.reclaimRows.append({finding, finding.displayTitle(), finding.path, formatByteCount(finding.size),
                                    finding.safety != Safety::doNotTouch});
    }
    // The guard's answer is passed through unchanged; the pane uses the same value to decide
    // whether to set the project's Trash callback.
    out.offersTrashProject = trashAllowed;
    return out;
}

} // namespace ProjectDetailPresenter
