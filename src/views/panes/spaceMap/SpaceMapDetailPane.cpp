/*
 * Shows the detail of whatever is selected in the space map on one of three stacked pages: a
 * placeholder, a protected volume or a folder. Signals from the window controller and the scan
 * service end in render, which picks the page and, for a folder, gathers the inputs, has
 * SpaceFolderPresenter build the model and hands it to the folder page. The summary, projects and
 * findings are kept until the folder or the results change, and questions for the disk run on a
 * thread pool and render again once answered. The folder on screen is held in m_shownBucket, which
 * the action buttons work on.
 */
#include "views/panes/spaceMap/SpaceMapDetailPane.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBIconCache.h"
#include "design/QBSymbolLabel.h"
#include "inventories/AndroidSdkInventory.h"
#include "model/ProjectSearchRoots.h"
#include "platform/Clock.h"
#include "platform/FutureThen.h"
#include "platform/PathUtils.h"
#include "reclaim/DesktopShell.h"
#include "rules/FileSystemPool.h"
#include "scan/FolderQueries.h"
#include "scan/ScanService.h"
#include "views/panes/spaceMap/SpaceBucketMenu.h"
#include "views/panes/spaceMap/SpaceFolderDetail.h"
#include "views/panes/spaceMap/SpaceMapPresenter.h"
#include "views/shared/RowMenu.h"
#include "views/shared/SpaceBucketTrash.h"
#include "views/shared/TrashPinGuard.h"
#include "views/window/ContentRouting.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/WindowController.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QtConcurrent>

namespace {

// Plain text is forced because QLabel otherwise guesses the format, and a volume's title or path
// that looks like markup would be rendered as such.
QLabel *text(const QString &value, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(value, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setWordWrap(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}

} // namespace

SpaceMapDetailPane::SpaceMapDetailPane(WindowController *controller, QWidget *parent)
    : QStackedWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("spaceMapDetail"));
    m_placeholder = new PlaceholderPage(this);
    m_volume = new QScrollArea(this);
    m_volume->setObjectName(QStringLiteral("protectedVolumeDetail"));
    m_volume->setWidgetResizable(true);
    m_volume->setFrameShape(QFrame::NoFrame);
    m_folder = new SpaceFolderDetail(this);
    addWidget(m_placeholder);
    addWidget(m_volume);
    addWidget(m_folder);
    wireCallbacks();

    ScanService *scan = &controller->scan();
    connect(controller, &WindowController::stateChanged, this, &SpaceMapDetailPane::render);
    // These signals change what the kept summary, projects and findings were worked out from, so
    // the flag must be set before render, or render would reuse the old ones. The signals in the
    // next loop leave that data valid and only draw again.
    for (auto signal : {&ScanService::findingsChanged, &ScanService::projectsChanged,
                        &ScanService::installedItemsChanged, &ScanService::unusedFilesChanged,
                        &ScanService::similarPhotoGroupsChanged, &ScanService::ignoreStoreChanged})
        connect(scan, signal, this, [this] {
            m_resultsDirty = true;
            render();
        });
    for (auto signal : {&ScanService::spaceMapChanged, &ScanService::isScanningChanged,
                        &ScanService::volumeStatsChanged, &ScanService::browsePathChanged,
                        &ScanService::browseChildrenChanged, &ScanService::isBrowsingFolderChanged,
                        &ScanService::browseGenerationChanged})
        connect(scan, signal, this, &SpaceMapDetailPane::render);
    // A finished listing gives a live folder its measured size and children.
    connect(scan, &ScanService::browseParentSizeChanged, this, [this, scan] {
        if (!m_shownBucket)
            return;
        // A copy, because a render that runs during the update replaces or resets m_shownBucket
        // while the lambda still needs the folder.
        const SpaceBucket shown = *m_shownBucket;
        m_controller->update([&](WindowState &state) {
            SpaceFolderPresenter::refreshLiveBrowseBucket(state, scan->browseParentSize(), shown, scan->browsePath(),
                                                          scan->browseChildren());
        });
        // Needed even when the update changed nothing, since the measured parent size is itself
        // one of the inputs of the folder page.
        render();
    });
    // Fills the page at once, without waiting for a first signal.
    render();
}

// Connects the folder page to the controller, the scan service and the desktop. Callbacks about a
// child, a project or a kind of waste receive their target as an argument; the others read
// m_shownBucket when they are called, not when they are wired, and do nothing while it is empty.
void SpaceMapDetailPane::wireCallbacks()
{
    QPointer<WindowController> c(m_controller);
    SpaceFolderDetail::Callbacks callbacks;
    callbacks.selectChild = [c](const SpaceBucket &child) {
        c->update([&](WindowState &state) { state.spaceSelection = child.id; });
    };
    callbacks.showProject = [c](const Project &project) {
        c->update([&](WindowState &state) { state.filter = SidebarFilter::project(project.id); });
    };
    callbacks.drillInto = [c](const SpaceBucket &child) {
        // The roots are copied before the state changes; drillInto needs them to tell a mapped
        // child, which becomes the selection, from any other, which becomes the live folder.
        const QList<SpaceBucket> roots = c->scan().spaceMap().roots;
        c->update([&](WindowState &state) { SpaceFolderPresenter::drillInto(state, child, roots); });
        // Comes after the state update, so that the child is already the chosen folder when its
        // listing reports back.
        c->scan().browse(child.path);
    };
    callbacks.childMenu = [c, this](const SpaceBucket &child, QWidget *row, const QPoint &point) {
        RowMenu::popup(SpaceBucketMenu::create(*c, child, this), row->mapToGlobal(point));
    };
    callbacks.openWaste = [c, this](SpaceFolderPresenter::WasteRow::Opens opens) {
        using O = SpaceFolderPresenter::WasteRow::Opens;
        // Uses the kept summary, the same one the page's waste rows were built from, so a row
        // opens the items it stands for.
        switch (opens) {
        case O::safeFindings:
            c->openFindingsList(m_summary.safeFindings, SidebarFilter::safety(Safety::safeRegenerable));
            break;
        case O::systemJunk:
            c->openFindingsList(m_summary.systemJunkFindings, SidebarFilter::systemJunk());
            break;
        case O::reviewFindings:
            c->openFindingsList(m_summary.reviewFindings, SidebarFilter::safety(Safety::review));
            break;
        case O::installed:
            c->openInstalledItem(m_summary.installedItems);
            break;
        case O::unused:
            c->openUnusedFiles(m_summary.unusedFiles);
            break;
        case O::similar:
            c->openSimilarGroups(m_summary.similarGroups);
            break;
        }
    };
    callbacks.open = [this] {
        if (m_shownBucket)
            DesktopShell::shared().open(m_shownBucket->path);
    };
    callbacks.reveal = [this] {
        if (m_shownBucket)
            DesktopShell::shared().reveal(m_shownBucket->path);
    };
    callbacks.browse = [c, this] {
        if (m_shownBucket)
            c->scan().browse(m_shownBucket->path);
    };
    callbacks.openBestList = [c, this] {
        if (!m_shownBucket)
            return;
        // Worked out from the current results at the moment of the click. The same summary both
        // chooses the list and supplies its items, so the two cannot disagree.
        const SpaceReclaimSummary s = FolderQueries::reclaimSummary(c->scan().results(), m_shownBucket->path);
        using B = SpaceFolderPresenter::BestList;
        switch (SpaceFolderPresenter::bestReclaimList(s)) {
        case B::safeFindings:
            c->openFindingsList(s.safeFindings, SidebarFilter::safety(Safety::safeRegenerable));
            break;
        case B::systemJunk:
            c->openFindingsList(s.systemJunkFindings, SidebarFilter::systemJunk());
            break;
        case B::installed:
            c->openInstalledItem(s.installedItems);
            break;
        case B::unused:
            c->openUnusedFiles(s.unusedFiles);
            break;
        case B::similar:
            c->openSimilarGroups(s.similarGroups);
            break;
        case B::reviewFindings:
            c->openFindingsList(s.reviewFindings, SidebarFilter::safety(Safety::review));
            break;
        // There is no group of items to hand over here, so the filter is set directly and the
        // selection made under the earlier filter is dropped.
        case B::allLarge:
            c->update([](WindowState &state) {
                state.filter = SidebarFilter::allLarge();
                state.selection.reset();
            });
            break;
        }
    };
    callbacks.trash = [c, this] {
        // The bucket passed on carries the safety of a finding at its path, where there is one,
        // and not just the map's own guidance.
        if (m_shownBucket)
            SpaceBucketTrash::requestTrashSpaceBucket(*c, *m_shownBucket);
    };
    m_folder->setCallbacks(std::move(callbacks));
}

// Works everything out from the current state on each call, so signals can call it in any order
// and as often as they come. A volume is looked for first, then a folder, and the placeholder
// takes what remains.
void SpaceMapDetailPane::render()
{
    const WindowState &state = m_controller->state();
    const ScanService &scan = m_controller->scan();
    const auto choice
        = ContentRouting::spaceDetail(state.spaceSelection, state.liveBrowseBucket, scan.spaceMap(), scan.browsePath());
    if (choice.volume) {
        // Emptied whenever no folder is on screen, here and for the placeholder, so that the
        // button callbacks and the listing handler cannot act on a folder that is no longer shown.
        m_shownBucket.reset();
        showVolume(*choice.volume);
        setCurrentWidget(m_volume);
        return;
    }
    if (!choice.bucket) {
        m_shownBucket.reset();
        m_placeholder->setContent(choice.placeholderTitle, choice.placeholderSymbol, choice.placeholderMessage);
        setCurrentWidget(m_placeholder);
        return;
    }
    const auto inputs = folderInputs(*choice.bucket, choice.liveBrowse);
    // A finding's folder is reclaimed as the finding's safety allows.
    m_shownBucket = SpaceFolderPresenter::withFinding(*choice.bucket, inputs.findings);
    m_folder->show(SpaceFolderPresenter::build(inputs), inputs.usedBytes, scan.browseGeneration());
    setCurrentWidget(m_folder);
}

// Collects what the presenter needs. The costly walks through the results are kept between calls,
// while the browsing state, the pin message and the time are read afresh on every render.
SpaceFolderPresenter::Inputs SpaceMapDetailPane::folderInputs(const SpaceBucket &bucket, bool liveBrowse)
{
    const ScanService &scan = m_controller->scan();
    // Entered only for another folder or after new results. This also ends the cycle with the
    // probes: their answer calls render, which finds the same path and a cleared flag and starts
    // no further round. Without the check every answer would start the next probe.
    if (m_resultsDirty || m_summaryPath != bucket.path) {
        m_resultsDirty = false;
        m_summaryPath = bucket.path;
        m_summary = FolderQueries::reclaimSummary(scan.results(), bucket.path);
        m_projects = FolderQueries::projectsUnder(scan.results(), bucket.path);
        m_findings.clear();
        const QString folder = standardizePath(bucket.path);
        for (const Finding &finding : FolderQueries::findingsUnder(scan.results(), folder)) {
            const QString at = standardizePath(finding.path);
            // Paths are compared and stored in standardised form, which is the form
            // FindingVerdicts is keyed by. When several findings share a path, the first one
            // returned stays and later ones are ignored.
            if (PathMatch::isSameOrInside(at, folder) && !m_findings.contains(at))
                m_findings.insert(at, {finding.safety, finding.reason, finding.reclaimHint, finding.matchedByRule()});
        }
        startProbes(bucket, m_projects);
    }
    SpaceFolderPresenter::Inputs in;
    in.bucket = bucket;
    in.findings = m_findings;
    in.pinBlock = TrashPinGuard::blockMessage({bucket.path}, scan.toolInventory().entries);
    in.liveBrowse = liveBrowse;
    in.usedBytes = SpaceMapPresenter::usedBytesFor(bucket.path, scan.spaceMap().roots,
                                                   SpaceMapPresenter::usedBytes(scan.spaceMap(), scan.volumeStats()));
    in.browsePath = scan.browsePath();
    in.browseChildren = scan.browseChildren();
    in.browseParentSize = scan.browseParentSize();
    in.isBrowsingFolder = scan.isBrowsingFolder();
    in.isScanning = scan.isScanning();
    in.summary = m_summary;
    in.projects = m_projects;
    in.now = Clock::current().now();
    // The path is set as soon as the probes start, so before the answers arrive this copies either
    // empty defaults, for a new folder, or the previous answers, when the same folder is probed
    // again.
    if (m_probedPath == bucket.path) {
        in.probes = m_probes;
        in.isProjectsFolder = m_probes.isProjectsFolder;
        in.isRootChild = m_probes.isRootChild;
    }
    return in;
}

// Puts the questions about the file system to a pool thread, so that a slow disk does not hold up
// the window, and renders again with the answers.
void SpaceMapDetailPane::startProbes(const SpaceBucket &bucket, const QList<Project> &projects)
{
    // Answers about another folder must not show on this one. For the same folder the old answers
    // stay until the new ones come, so the page does not fall back to the defaults in between.
    if (m_probedPath != bucket.path)
        m_probes = {};
    m_probedPath = bucket.path;
    // Numbers each round so that only the latest is accepted. If folder A starts round 4 and
    // folder B round 5 before A is done, A's answer arrives with 4, does not match 5 and is
    // dropped.
    const quint64 generation = ++m_probeGeneration;
    QPointer<SpaceMapDetailPane> self(this);
    // The task runs after this method has returned, so it holds its own copies of the bucket and
    // the projects and touches no member of the pane.
    thenOn(QtConcurrent::run(FileSystemPool::shared(),
                             [bucket, projects] {
                                 const QString &path = bucket.path;
                                 SpaceFolderPresenter::Probes probes;
                                 // Whether the search roots exist, and the
                                 // projects' icons, are questions for the disk too.
                                 probes.searchRoots = ProjectSearchRoots::effective();
                                 probes.isProjectsFolder = bucket.isProjectsFolder(probes.searchRoots);
                                 probes.isRootChild = ProjectSearchRoots::isRootChild(path, probes.searchRoots);
                                 QBIconCache &icons = QBIconCache::shared();
                                 // Projects without an icon get no entry, so a missing key means
                                 // that there is none.
                                 for (const Project &p : projects)
                                     if (const auto icon = icons.projectIconPath(p))
                                         probes.projectIcons.insert(p.rootPath, *icon);
                                 const auto trash = SpaceBucketTrash::probe(path);
                                 probes.flutterWarning = trash.flutterWarning;
                                 probes.trashRefused = trash.refusedByGuard;
                                 if (trash.refusal)
                                     probes.trashRefusal = trash.refusal->note();
                                 probes.sdkRoot = AndroidSdkInventory::resolveSdkRoot(path);
                                 for (const Project &p : projects)
                                     if (FlutterSDK::isSDKRoot(p.rootPath))
                                         probes.flutterSdkRoots.insert(p.rootPath);
                                 return probes;
                             }),
           this, [self, generation](const SpaceFolderPresenter::Probes &probes) {
               // The pane may have been destroyed, or a newer round started, while the disk was
               // being read; in either case the answer is of no use.
               if (!self || generation != self->m_probeGeneration)
                   return;
               self->m_probes = probes;
               self->render();
           });
}

// Builds a new page on every call, so each render while a volume is selected replaces the widgets
// instead of updating them.
void SpaceMapDetailPane::showVolume(const ProtectedSystemVolume &v)
{
    auto *page = new QWidget(m_volume);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    auto *head = new QHBoxLayout;
    head->addWidget(new QBSymbolLabel(v.systemImage, QBColor::secondaryText(), 28, page), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(text(v.title, QBFont::style(QBTextStyle::title2, QFont::DemiBold), QBColor::primaryText(), page));
    auto *path = text(v.path, QBFont::caption(), QBColor::secondaryText(), page);
    // Lets the user select the path with the mouse and copy it.
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titles->addWidget(path);
    head->addLayout(titles, 1);
    column->addLayout(head);
    auto *size = new QHBoxLayout;
    size->addWidget(text(QStringLiteral("Size"), QBFont::style(QBTextStyle::body), QBColor::secondaryText(), page));
    // Takes the text from volumeRow, whose sizeText is also what the volume row painter draws, so
    // the size is worded the same way in both places.
    auto *value = text(SpaceMapPresenter::volumeRow(v).sizeText, QBFont::style(QBTextStyle::body), QBColor::primaryText(), page);
    value->setObjectName(QStringLiteral("protectedVolumeSize"));
    size->addWidget(value, 1);
    column->addLayout(size);
    auto *box = new QFrame(page);
    box->setFrameShape(QFrame::StyledPanel);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setSpacing(8);
    auto *label = new QHBoxLayout;
    label->addWidget(new QBSymbolLabel(QStringLiteral("lock.shield"), QBColor::secondaryText(), 14, box));
    label->addWidget(text(QStringLiteral("Protected — leave alone"), QBFont::style(QBTextStyle::body, QFont::DemiBold),
                          QBColor::secondaryText(), box), 1);
    boxColumn->addLayout(label);
    boxColumn->addWidget(text(v.summary, QBFont::style(QBTextStyle::body), QBColor::primaryText(), box));
    boxColumn->addWidget(text(v.detail, QBFont::style(QBTextStyle::body), QBColor::secondaryText(), box));
    column->addWidget(box);
    column->addWidget(text(QStringLiteral("Sweepstead never offers Trash for this volume."), QBFont::caption(),
                           QBColor::secondaryText(), page));
    // The scroll area stretches the page to its own height; the stretch takes up the surplus and
    // keeps the contents at the top.
    column->addStretch(1);
    // takeWidget hands the old page back to the caller, which then has to delete it. The first
    // time there is none, and deleting null does nothing.
    delete m_volume->takeWidget();
    // The scroll area becomes the owner of the page. It is set last, once the layout is complete,
    // because a layout added after setWidget may leave the page invisible.
    m_volume->setWidget(page);
}
