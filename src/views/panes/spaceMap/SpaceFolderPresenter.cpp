/*
 * Decides what the detail of a space-map folder says and offers, without making any widget.
 * build() takes all its facts from one Inputs value, including the current time and the probe
 * results, lays a matching finding over the folder's own guidance and derives every part of the
 * Detail from the result. The verdicts of findings are looked up by standardized path. drillInto()
 * and refreshLiveBrowseBucket() are the functions that change the window state: they move between
 * a folder selected in the map and one that is only browsed live, and keep the latter up to date.
 */
#include "views/panes/spaceMap/SpaceFolderPresenter.h"

#include "platform/Format.h"
#include "platform/PathUtils.h"
#include "views/panes/spaceMap/SpaceMapPresenter.h"
#include "views/shared/EditorStorage.h"
#include "views/shared/FindingRowPresenter.h"

namespace SpaceFolderPresenter {

namespace {


// QString::number ignores the locale, so counts appear as plain digits without group separators.
QString count(qsizetype n) { return QString::number(qlonglong(n)); }

// The card of a folder: by its guidance, or, for a folder that is a finding,
// by the finding's safety and the list it is in (a finding no rule matched
// is never said to be matched).
GuidanceCard guidanceCard(const SpaceBucket &b, const std::optional<FindingVerdict> &verdict)
{
    GuidanceCard card;
    // build() passes the bucket that withFinding() returned, so for a folder with a finding these
    // are already the finding's reason and hint.
    card.reason = b.reason;
    card.actionHint = b.actionHint;
    if (verdict) {
        // Set ahead of the early return below, so the card of an unmatched review finding has its
        // symbol too.
        card.symbol = FindingRowPresenter::safetyLook(verdict->safety).symbol;
        if (!verdict->matchedByRule && verdict->safety == Safety::review) {
            card.title = QStringLiteral("Needs review");
            card.description = QStringLiteral("No rule describes this folder: Sweepstead lists it in Needs review "
                                              "for its size. Check what it holds before reclaiming it.");
            return card;
        }
        switch (verdict->safety) {
        case Safety::safeRegenerable:
            card.title = QStringLiteral("Safe regenerable");
            card.description = QStringLiteral("Sweepstead matched this folder with a rule: a cache or build product "
                                              "its tool recreates. It is listed in Safe regenerable.");
            break;
        case Safety::review:
            card.title = QStringLiteral("Needs review");
            card.description = QStringLiteral("Sweepstead matched this folder with a rule: check what it holds before "
                                              "reclaiming it. It is listed in Needs review.");
            break;
        case Safety::doNotTouch:
            card.title = QStringLiteral("Protected");
            card.description = QStringLiteral("Sweepstead matched this folder and keeps it. Sweepstead will not offer "
                                              "to delete this.");
            break;
        }
        return card;
    }
    // Reached only without a verdict; title, symbol and description then all follow from the
    // guidance.
    switch (b.guidance) {
    case SpaceGuidance::lookIntoRemove:
        card.title = QStringLiteral("Worth reclaiming");
        card.symbol = QStringLiteral("trash");
        card.description
            = QStringLiteral("Often reclaimable (caches, SDKs, toolchains, unused apps). Confirm before deleting.");
        break;
    case SpaceGuidance::lookIntoMove:
        card.title = QStringLiteral("Personal / synced");
        card.symbol = QStringLiteral("externaldrive.badge.plus");
        card.description = QStringLiteral("Likely personal or synced data — not junk. Free space by moving it to "
                                          "another disk if you need room.");
        break;
    case SpaceGuidance::leaveAlone:
        card.title = QStringLiteral("Protected");
        card.symbol = QStringLiteral("lock.shield");
        card.description = QStringLiteral("System-managed or sensitive. Sweepstead will not offer to delete this.");
        break;
    }
    return card;
}

// The line below the guidance card. For a protected folder the wording depends on the hint,
// because the longer text points to the hint above it. This also covers a folder whose finding is
// doNotTouch, since withFinding() turns that into leaveAlone. A folder worth reclaiming gets no
// caption.
std::optional<QString> guidanceCaption(const SpaceBucket &b)
{
    switch (b.guidance) {
    case SpaceGuidance::leaveAlone:
        return b.actionHint ? QStringLiteral("Sweepstead will not Trash this path — follow the reclaim steps in the "
                                             "hint above: clean it up with the app or tool that owns it rather "
                                             "than delete it.")
                            : QStringLiteral("Sweepstead will not offer reclaim actions for this path.");
    case SpaceGuidance::lookIntoMove:
        return QStringLiteral("Personal or synced data — not regenerable junk. Move it to another disk if you need room; "
                              "Open / Show in Files / Browse still work below.");
    case SpaceGuidance::lookIntoRemove:
        break;
    }
    return std::nullopt;
}

// idleText may stay unset here. The idle box then puts in a plain "Idle", while in the list of top
// offenders the row simply has no badge.
ChildLine childLine(const SpaceBucket &c)
{
    return ChildLine{c, c.title, c.path, c.idleLabel(), formatByteCount(c.size)};
}

// idleBox decides on the detail line and the badge. In the idle box the detail is the activity and
// the display path, with no badge, because each row there is idle anyway. Elsewhere it is the path
// within a search root, or the display path when there is none.
ProjectLine projectLine(const Project &p, const Probes &probes, bool idleBox, const QDateTime &now)
{
    ProjectLine line;
    line.project = p;
    // The root path is compared as it stands. A project found among the SDK roots is titled as the
    // SDK instead of by its own name.
    const bool sdk = probes.flutterSdkRoots.contains(p.rootPath);
    line.title = sdk ? QStringLiteral("Flutter SDK") : p.name;
    line.inParent = QStringLiteral("in ") + p.parentDisplayPath();
    if (const auto icon = probes.projectIcons.constFind(p.rootPath); icon != probes.projectIcons.cend())
        line.iconPath = *icon;
    if (idleBox) {
        line.detail = p.activityLabel() + QStringLiteral(" · ") + p.displayPath();
    } else {
        line.detail = p.pathInSearchRoot(probes.searchRoots).value_or(p.displayPath());
        // SDK goes before idle, so an SDK that has not changed for a long time still shows "SDK"
        // and never both badges.
        if (sdk) {
            line.badge = QStringLiteral("SDK");
            line.sdkBadge = true;
        } else if (isIdle(p.lastModified, now)) {
            line.badge = QStringLiteral("Idle");
        }
    }
    // An unknown size and a size of 0 both leave the text out, so the row does not claim a
    // measured zero.
    if (p.size && *p.size >= 1)
        line.sizeText = formatByteCount(*p.size);
    return line;
}

qint64 sizeOf(const QList<Finding> &findings)
{
    qint64 total = 0;
    for (const Finding &f : findings)
        total += f.size;
    return total;
}

// The word brings its own leading space: 1 with " unused file" gives "1 unused file", while 0 and
// 2 both add an "s".
QString plural(qsizetype n, const QString &word) { return count(n) + word + (n == 1 ? QString() : QStringLiteral("s")); }

std::optional<FindingVerdict> verdictAt(const FindingVerdicts &findings, const QString &path)
{
    // The path is standardized before the lookup, so the map has to be keyed by standardized
    // paths; a key in another spelling would not be found.
    const auto found = findings.constFind(standardizePath(path));
    return found == findings.cend() ? std::nullopt : std::optional<FindingVerdict>(*found);
}

std::optional<Safety> safetyOf(const std::optional<FindingVerdict> &verdict)
{
    return verdict ? std::optional<Safety>(verdict->safety) : std::nullopt;
}

std::optional<Safety> findingSafetyAt(const FindingVerdicts &findings, const QString &path)
{
    return safetyOf(verdictAt(findings, path));
}

} // namespace

// Lays the verdict of a finding over a copy of the folder: guidance, reason and hint are replaced,
// while size, children and the rest stay. A doNotTouch finding becomes leaveAlone, which later
// switches off the Trash and the waste rows in build(). Any other safety becomes lookIntoRemove,
// so a folder the map calls personal is treated as worth reclaiming once it has a review finding.
// Without a finding the folder comes back unchanged.
SpaceBucket withFinding(const SpaceBucket &bucket, const FindingVerdicts &findings)
{
    const auto found = findings.constFind(standardizePath(bucket.path));
    if (found == findings.cend())
        return bucket;
    SpaceBucket shown = bucket;
    shown.guidance = found->safety == Safety::doNotTouch ? SpaceGuidance::leaveAlone : SpaceGuidance::lookIntoRemove;
    shown.reason = found->reason;
    shown.actionHint = found->hint;
    return shown;
}

// Counts calendar days in local time and not spans of 24 hours: a change at 23:50 looked at 00:10
// the next day is one day old. The limit is inclusive, so a date exactly idleDays back counts as
// idle. A missing or invalid date is not idle, as nothing is known about it.
bool isIdle(const std::optional<QDateTime> &lastModified, const QDateTime &now)
{
    if (!lastModified || !lastModified->isValid())
        return false;
    return lastModified->toLocalTime().date().daysTo(now.toLocalTime().date()) >= idleDays;
}

QString hardLinkNote(qint64 freedBytes)
{
    return QStringLiteral("Removing it frees about ") + formatByteCount(freedBytes)
         + QStringLiteral("; the rest is shared through hard links with files outside it.");
}

// Rounds to a whole percent: 30 of 200 gives "15%" and 1 of 300 gives "0%". A divisor below 1 is
// taken as 1, which avoids a division by zero. build() also uses it with a folder's size as the
// whole.
QString sharePercent(qint64 displayedSize, qint64 usedBytes)
{
    return QString::asprintf("%.0f%%", double(displayedSize) * 100.0 / double(std::max<qint64>(usedBytes, 1)));
}

// Adds a row for each non-empty list, in a fixed order with needs review in third place.
// bestReclaimList() goes through the same lists but puts review last, so the two orders are
// separate choices and a change to one does not carry over to the other.
QList<WasteRow> matchedWasteRows(const SpaceReclaimSummary &s)
{
    QList<WasteRow> rows;
    using O = WasteRow::Opens;
    const QString dot = QStringLiteral(" · ");
    if (!s.safeFindings.isEmpty())
        rows.append({O::safeFindings, count(s.safeFindings.size()) + QStringLiteral(" safe regenerable · ")
                                          + formatByteCount(sizeOf(s.safeFindings)),
                     QStringLiteral("checkmark.shield")});
    if (!s.systemJunkFindings.isEmpty())
        rows.append({O::systemJunk, count(s.systemJunkFindings.size()) + QStringLiteral(" system junk / browser · ")
                                        + formatByteCount(sizeOf(s.systemJunkFindings)),
                     QStringLiteral("trash.circle")});
    if (!s.reviewFindings.isEmpty())
        rows.append({O::reviewFindings, count(s.reviewFindings.size()) + QStringLiteral(" needs review · ")
                                            + formatByteCount(sizeOf(s.reviewFindings)),
                     QStringLiteral("exclamationmark.triangle")});
    if (!s.installedItems.isEmpty()) {
        // Two measures, each named: what is safe to clear (the sidebar's
        // Installed apps figure) and everything the apps left around.
        QString text = plural(s.installedItems.size(), QStringLiteral(" installed app"));
        // An amount below one byte is left out together with its label, so the row can be as short
        // as "2 installed apps".
        if (s.installedSafeBytes >= 1)
            text += QStringLiteral(" · safe reclaim ") + formatByteCount(s.installedSafeBytes);
        if (s.installedLeftoverBytes >= 1)
            text += QStringLiteral(" · leftovers & data ") + formatByteCount(s.installedLeftoverBytes);
        rows.append({O::installed, text, QStringLiteral("app.badge.checkmark")});
    }
    if (!s.unusedFiles.isEmpty()) {
        qint64 total = 0;
        for (const UnusedFile &f : s.unusedFiles)
            total += f.size;
        rows.append({O::unused, plural(s.unusedFiles.size(), QStringLiteral(" unused file")) + dot + formatByteCount(total),
                     QStringLiteral("clock.badge.xmark")});
    }
    if (!s.similarGroups.isEmpty())
        rows.append({O::similar,
                     plural(s.similarGroups.size(), QStringLiteral(" similar photo group")) + dot
                         + formatByteCount(s.similarReclaimableBytes()),
                     QStringLiteral("photo.on.rectangle.angled")});
    return rows;
}

// The box is returned even when nothing matched, and its caption then says why it is empty. Rows
// found so far outrank the scanning text, so during a scan the "Still scanning" caption shows only
// until the first match.
Box matchedWasteBox(const SpaceBucket &b, const SpaceReclaimSummary &s, bool isScanning)
{
    // The members are filled by position, with the waste rows in seventh place. Reordering the
    // members of Box means changing this and the similar initialisers in build().
    Box box{Box::Kind::matchedWaste, QStringLiteral("How to reclaim"), {}, {}, {}, {}, matchedWasteRows(s), {}};
    // For a path of editor storage the hint goes in before the general caption, so it is read
    // first.
    if (b.actionHint && EditorStorage::isEditorStoragePath(b.path))
        box.captions.append(*b.actionHint);
    if (!box.waste.isEmpty())
        box.captions.append(QStringLiteral("Sweepstead already matched waste under this path. Open the list that fits — "
                                           "selection jumps to the largest item."));
    else if (isScanning)
        box.captions.append(QStringLiteral("Still scanning reclaimable items under this path…"));
    else
        box.captions.append(QStringLiteral("No matched reclaim findings under this folder yet. Drill into top "
                                           "offenders, or finish a full scan."));
    return box;
}

// The first non-empty list wins, whatever the sizes: a single small safe finding goes before many
// gigabytes of unused files. Review findings come last because they need checking, and with no
// match at all the choice is allLarge.
BestList bestReclaimList(const SpaceReclaimSummary &s)
{
    if (!s.safeFindings.isEmpty())
        return BestList::safeFindings;
    if (!s.systemJunkFindings.isEmpty())
        return BestList::systemJunk;
    if (!s.installedItems.isEmpty())
        return BestList::installed;
    if (!s.unusedFiles.isEmpty())
        return BestList::unused;
    if (!s.similarGroups.isEmpty())
        return BestList::similar;
    if (!s.reviewFindings.isEmpty())
        return BestList::reviewFindings;
    return BestList::allLarge;
}

Detail build(const Inputs &in)
{
    // The finding is laid over the folder before anything else, so each later test of b.guidance
    // already takes it into account. The verdict itself is still needed: the card depends on
    // whether a rule matched, and the chip on the exact safety, neither of which the guidance can
    // express.
    const SpaceBucket b = withFinding(in.bucket, in.findings);
    const std::optional<FindingVerdict> verdict = verdictAt(in.findings, b.path);
    const std::optional<Safety> finding = safetyOf(verdict);
    Detail d;
    // At least 1, because the share's fraction is divided by it further down.
    const qint64 used = std::max<qint64>(in.usedBytes, 1);
    // True only if the listing belongs to this very folder. A listing of some other folder leaves
    // the mapped children in view here.
    d.browseMode = in.browsePath && *in.browsePath == b.path;
    const QList<SpaceBucket> &displayed = d.browseMode ? in.browseChildren : b.children;
    // The total from the listing replaces the mapped size as soon as it is above 0. This affects
    // the hero and the share; the boxes below go on using b.size.
    const qint64 displayedSize = d.browseMode && in.browseParentSize > 0 ? in.browseParentSize : b.size;

    d.hero.title = b.title;
    d.hero.subtitle = b.path;
    d.hero.systemImage = b.systemImage;
    d.hero.guidance = b.guidance;
    d.hero.findingSafety = finding;
    if (displayedSize >= 1)
        d.hero.sizeText = formatByteCount(displayedSize);
    d.guidance = guidanceCard(b, verdict);
    // While browsing live, the chip says so instead of naming the safety or guidance. The guidance
    // card still shows the rating.
    if (in.liveBrowse) {
        d.hero.chip = QStringLiteral("Live browse");
        d.hero.chipImage = QStringLiteral("magnifyingglass");
        d.hero.liveChip = true;
    } else {
        d.hero.chip = finding ? FindingRowPresenter::safetyLook(*finding).chipTitle
                              : SpaceMapPresenter::guidanceChipText(b.guidance);
        d.hero.chipImage = d.guidance.symbol;
    }
    // 50 GB shown with 200 GB used gives the text "25%" and the fraction 0.25. Below one byte
    // there is no share, and so no hard-link note either, as the note is part of it.
    if (displayedSize >= 1) {
        d.share = Share{sharePercent(displayedSize, used), double(displayedSize) / double(used), std::nullopt};
        if (b.holdsSharedFiles())
            d.share->hardLinkNote = hardLinkNote(b.reclaimable());
    }
    d.flutterNote = in.probes.flutterWarning;
    d.caption = guidanceCaption(b);

    // Live browse skips all the boxes and the text about missing projects. Hero, guidance card,
    // SDK panel, children and actions are filled in both cases.
    if (!in.liveBrowse) {
        // Slot 1.
        if (!b.children.isEmpty()) {
            // Takes the first entries as they come. Nothing is sorted here, so "Largest" in the
            // caption relies on the children arriving with the biggest first. A shorter list is
            // taken whole.
            const QList<SpaceBucket> top = b.children.mid(0, topOffenderCount);
            qint64 listed = 0;
            Box box{Box::Kind::topOffenders, QStringLiteral("Top offenders"), {}, {}, {}, {}, {}, {}};
            for (const SpaceBucket &c : top) {
                listed += c.size;
                box.children.append(childLine(c));
            }
            // The percentage is measured against this folder and not the disk: 60 GB listed in a
            // folder of 80 GB reads as 75%.
            box.captions.append(QStringLiteral("Largest ") + count(top.size()) + QStringLiteral(" of ")
                                + count(b.children.size()) + QStringLiteral(" listed = ") + formatByteCount(listed)
                                + QStringLiteral(" (") + sharePercent(listed, std::max<qint64>(b.size, 1))
                                + QStringLiteral(" of this folder). Click one to drill in."));
            // Both sizes must be above 0: the folder's size is the divisor, and a listed total of
            // 0 says nothing about a stale cache.
            if (b.size > 0 && listed > 0 && double(listed) / double(b.size) < staleShare)
                box.warning = QStringLiteral("Listed children are far smaller than this folder’s size — often a stale "
                                             "cached total after deletes inside. Use Refresh contents (or Scan Again).");
            d.boxes.append(box);
        } else if (b.size >= whyNoBreakdownBytes && b.guidance != SpaceGuidance::leaveAlone && !in.isScanning) {
            // Left out during a scan, when missing children may simply not have been mapped yet,
            // and for protected folders, where a breakdown would not lead to any action.
            Box box{Box::Kind::whyNoBreakdown, QStringLiteral("Why no breakdown?"), {}, {}, {}, {}, {}, {}};
            box.captions.append(QStringLiteral("This folder is large (") + formatByteCount(b.size)
                                + QStringLiteral(") but no child above the map threshold was listed — often a hidden "
                                                 "build cache (e.g. .next) or a shallow scan. Use Browse all contents "
                                                 "below for a full child list, or Scan Again for a deeper map."));
            d.boxes.append(box);
        }
        // Slot 2.
        if (b.guidance == SpaceGuidance::leaveAlone) {
            // A protected folder shows its hint alone and no waste rows, in line with the Trash
            // and the best list being withheld from it below.
            if (b.actionHint && !b.actionHint->isEmpty()) {
                Box box{Box::Kind::reclaimHint, QStringLiteral("How to reclaim"), {*b.actionHint}, {}, {}, {}, {}, {}};
                d.boxes.append(box);
            }
        } else {
            d.boxes.append(matchedWasteBox(b, in.summary, in.isScanning));
        }
        // Slot 3.
        const bool wanted = in.isProjectsFolder || in.isRootChild || !in.projects.isEmpty();
        if (wanted) {
            QList<SpaceBucket> idleChildren;
            for (const SpaceBucket &c : b.children)
                if (isIdle(c.lastModified, in.now))
                    idleChildren.append(c);
            QList<Project> idleProjects;
            for (const Project &p : in.projects)
                if (isIdle(p.lastModified, in.now))
                    idleProjects.append(p);
            if (!idleChildren.isEmpty() || !idleProjects.isEmpty()) {
                Box box{Box::Kind::idleTrees,
                        QStringLiteral("Likely inactive (~") + count(idleDays) + QStringLiteral("+ days)"),
                        {QStringLiteral("Folder dates are content-modification only — confirm before archiving.")},
                        {}, {}, {}, {}, {}};
                // The box lists one sort of row. Idle child folders come first, and idle projects
                // are used only when no child folder is idle.
                if (!idleChildren.isEmpty()) {
                    for (const SpaceBucket &c : idleChildren.mid(0, idleRowLimit)) {
                        ChildLine line = childLine(c);
                        // A folder can be old enough for isIdle() and still have no label of its
                        // own.
                        if (!line.idleText)
                            line.idleText = QStringLiteral("Idle");
                        box.children.append(line);
                    }
                } else {
                    for (const Project &p : idleProjects.mid(0, idleRowLimit))
                        box.projects.append(projectLine(p, in.probes, true, in.now));
                }
                // Adds up all idle children, including those beyond idleRowLimit that get no row.
                // When the box lists projects instead, there are no idle children, the sum stays 0
                // and the footer is left out.
                qint64 idleTotal = 0;
                for (const SpaceBucket &c : idleChildren)
                    idleTotal += c.size;
                if (idleTotal >= 1)
                    box.footer = QStringLiteral("Idle trees here ≈ ") + formatByteCount(idleTotal)
                               + QStringLiteral(" — strong candidates to move to another disk.");
                d.boxes.append(box);
            } else if (in.isProjectsFolder && b.children.isEmpty() && !in.isScanning) {
                // Waits for the end of the scan, because an empty projects folder may still fill
                // up until then.
                d.noProjectsText = QStringLiteral("No large project folders listed yet (≥ ")
                                 + formatByteCount(projectFolderThreshold)
                                 + QStringLiteral("). Add roots in Settings → Project folders if your layout differs.");
            }
            if (!in.projects.isEmpty()) {
                Box box{Box::Kind::discoveredProjects,
                        QStringLiteral("Discovered projects (") + count(in.projects.size()) + QLatin1Char(')'),
                        {}, {}, {}, {}, {}, {}};
                for (const Project &p : in.projects.mid(0, projectRowLimit))
                    box.projects.append(projectLine(p, in.probes, false, in.now));
                // The title counts all projects and the footer those without a row: with a limit
                // of 10, for instance, 13 projects would give "…and 3 more".
                if (in.projects.size() > projectRowLimit)
                    box.footer = QStringLiteral("…and ") + count(in.projects.size() - projectRowLimit)
                               + QStringLiteral(" more in the sidebar (grouped by folder).");
                d.boxes.append(box);
            }
        }
    }

    // Does not depend on live browse. A running listing marks the panel as refreshing when its
    // path overlaps this folder, not just when it is the same path as in browse mode.
    if (in.probes.sdkRoot) {
        const bool refreshing
            = in.isBrowsingFolder && in.browsePath && PathMatch::overlaps(*in.browsePath, b.path);
        d.sdk = SdkPanel{b.path, refreshing};
    }

    d.children.title = d.browseMode ? QStringLiteral("All contents (") + count(displayed.size()) + QLatin1Char(')')
                                    : QStringLiteral("Largest inside (") + count(b.children.size()) + QLatin1Char(')');
    // The children carry the guidance of the map, so each one's own finding is laid over it here.
    // The safety is passed as well, because the guidance alone cannot tell a safe finding from one
    // to review.
    for (const SpaceBucket &child : displayed)
        d.children.rows.append(SpaceMapPresenter::bucketRow(withFinding(child, in.findings), in.usedBytes, true, true,
                                                            findingSafetyAt(in.findings, child.path)));
    // The "Nothing above" text waits until the listing has ended; before that, an empty list only
    // means that no child has arrived yet.
    if (d.browseMode) {
        if (in.isBrowsingFolder)
            d.children.measuring = true;
        else if (displayed.isEmpty())
            d.children.status
                = QStringLiteral("Nothing above ") + formatByteCount(1'048'576) + QStringLiteral(" here.");
    } else {
        // Outside browse mode a status is always set, so the user learns that the mapped rows are
        // not everything the folder holds.
        d.children.status = b.children.isEmpty()
                              ? QStringLiteral("No children above the map threshold. Press Browse all contents to "
                                               "list everything (~1 MB+).")
                              : QStringLiteral("Mapped children only. Browse all contents lists every folder/file "
                                               "above ~1 MB.");
    }

    d.actions.browseTitle = d.browseMode ? QStringLiteral("Refresh contents") : QStringLiteral("Browse all contents");
    // Blocks a second listing of the same folder while one is running. A listing of another folder
    // does not disable the button.
    d.actions.browseEnabled = !(d.browseMode && in.isBrowsingFolder);
    d.actions.showBestList = b.guidance != SpaceGuidance::leaveAlone && !in.liveBrowse;
    // A folder that a project pin or a global default keeps, or that the
    // Trash guard refuses, says why in place of a Trash control that could
    // only fail.
    d.actions.showTrash = b.guidance != SpaceGuidance::leaveAlone && !in.probes.trashRefused && !in.pinBlock;
    // The pin's message goes before the guard's when both apply. A protected folder gets neither,
    // as its card already says that deletion is not offered.
    if (b.guidance != SpaceGuidance::leaveAlone && in.pinBlock)
        d.actions.trashRefusal = in.pinBlock;
    else if (b.guidance != SpaceGuidance::leaveAlone && in.probes.trashRefused)
        d.actions.trashRefusal = in.probes.trashRefusal;
    return d;
}

// Leaves exactly one of the two fields set. A child found under the roots is selected by its id;
// one known only from a listing has nothing in the map to point to, so the whole bucket is kept as
// the live one. The other field is cleared each time, or the window would hold two current
// folders.
void drillInto(WindowState &state, const SpaceBucket &child, const QList<SpaceBucket> &roots)
{
    if (SpaceBucket::find(roots, child.id)) {
        state.liveBrowseBucket.reset();
        state.spaceSelection = child.id;
    } else {
        state.spaceSelection.reset();
        state.liveBrowseBucket = child;
    }
}

// Puts the size and children of a listing into the live folder and tells whether it did. Nothing
// changes if the size is below 1, if no folder is live, or if the listing, the live folder and the
// shown folder do not have the same path. A late result for folder A therefore cannot overwrite
// folder B after the user has moved on.
bool refreshLiveBrowseBucket(WindowState &state, qint64 newParentSize, const SpaceBucket &shown,
                             const std::optional<QString> &browsePath, const QList<SpaceBucket> &browseChildren)
{
    if (newParentSize < 1 || !state.liveBrowseBucket || !browsePath)
        return false;
    const SpaceBucket &live = *state.liveBrowseBucket;
    if (*browsePath != live.path || live.path != shown.path)
        return false;
    // live refers into the state, so the changes are made on a copy that is assigned as a whole at
    // the end.
    SpaceBucket updated = live;
    // From here on id and path are the same standardized string.
    updated.id = standardizePath(live.path);
    updated.path = updated.id;
    updated.size = newParentSize;
    updated.children = browseChildren;
    state.liveBrowseBucket = updated;
    return true;
}

} // namespace SpaceFolderPresenter
