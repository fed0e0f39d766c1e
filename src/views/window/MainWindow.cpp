#include "views/window/MainWindow.h"

#include "design/QBDialogKeys.h"
#include "design/QBFont.h"
#include "reclaim/DesktopShell.h"
#include "reclaim/ReclaimJournal.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/dialogs/FDAHelpView.h"
#include "views/dialogs/NoTerminalAlert.h"
#include "views/panes/biggestWins/BiggestWinsDetailPane.h"
#include "views/panes/biggestWins/BiggestWinsPane.h"
#include "views/panes/find/FindDetail.h"
#include "views/panes/find/FindNavigation.h"
#include "views/panes/find/FindPane.h"
#include "views/panes/findings/FindingsDetailPane.h"
#include "views/panes/findings/FindingsPane.h"
#include "views/panes/installed/InstalledDetailPane.h"
#include "views/panes/installed/InstalledPane.h"
#include "views/panes/similarPhotos/SimilarPhotosDetail.h"
#include "views/panes/similarPhotos/SimilarPhotosPane.h"
#include "views/panes/spaceMap/SpaceMapDetailPane.h"
#include "views/panes/spaceMap/SpaceMapPane.h"
#include "views/panes/tools/ToolsDetailPane.h"
#include "views/panes/tools/ToolsPane.h"
#include "views/panes/unused/UnusedDetail.h"
#include "views/panes/unused/UnusedPane.h"
#include "views/panes/projects/ProjectDetailPane.h"
#include "views/panes/projects/ProjectFindingsPane.h"
#include "views/panes/recentlyReclaimed/RecentlyReclaimedDetail.h"
#include "views/panes/recentlyReclaimed/RecentlyReclaimedPane.h"
#include "views/shared/FindingDetailController.h"
#include "views/shared/InstalledDetailWiring.h"
#include "views/shared/InstalledItemDetailView.h"
#include "views/shared/SafeJunkActions.h"
#include "views/shared/ScanWarningBanner.h"
#include "views/sidebar/SidebarView.h"
#include "views/window/AppNotifications.h"
#include "views/window/ConfirmationActions.h"
#include "views/window/ConfirmationPresenter.h"
#include "views/window/EmulatorRemovalAlerts.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/ReclaimController.h"
#include "views/window/ReclaimWiring.h"
#include "views/window/ReportExportCommand.h"
#include "views/window/StatusChipView.h"
#include "views/window/StatusMessageBar.h"
#include "views/window/WindowPlacement.h"
#include "views/window/WindowController.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QWindow>
#include <QPointer>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using ContentRouting::ContentMode;

namespace {

// Widths are laid out for 10-point text and grow with a larger text setting.
void applyWidth(QWidget *column, MainWindow::ColumnWidth width)
{
    column->setMinimumWidth(QBFont::scaled(width.minimum));
    if (width.maximum > 0)
        column->setMaximumWidth(QBFont::scaled(width.maximum));
}

// A column of panes whose size the splitter gives: its hints are its
// column's widths, so that a relayout of the window (a label's new text in
// one pane) never asks every page of every pane what size it would like.
class ColumnStack : public QStackedWidget {
public:
    ColumnStack(MainWindow::ColumnWidth width, QWidget *parent) : QStackedWidget(parent), m_width(width)
    {
        applyWidth(this, width);
    }
    QSize sizeHint() const override { return QSize(QBFont::scaled(m_width.ideal), 0); }
    QSize minimumSizeHint() const override { return QSize(minimumWidth(), 0); }

private:
    MainWindow::ColumnWidth m_width;
};

} // namespace

MainWindow::MainWindow(ScanService *scan, QWidget *parent)
    : QMainWindow(parent),
      m_scan(scan),
      m_controller(new WindowController(scan, this)),
      m_confirmations(new ConfirmationPresenter(m_controller, this, this)),
      m_reclaim(new ReclaimController(m_controller, this)),
      m_confirmationActions(new ConfirmationActions(m_controller, this)),
      m_startScan(new QAction(QStringLiteral("&Start Scan"), this))
{
    setObjectName(QStringLiteral("mainWindow"));
    m_confirmationActions->installDialogs(*m_confirmations);
    setWindowTitle(QStringLiteral("Sweepstead"));
    // The columns' least widths, and a height that leaves a small laptop
    // screen at 1.25x scale room: every pane scrolls below that.
    setMinimumSize(QBFont::scaled(sidebarWidth.minimum + contentWidth.minimum + detailWidth.minimum) + 2, leastHeight);
    resize(std::max(1180, minimumWidth() + 200), 760);
    setUnifiedTitleAndToolBarOnMac(true);

    m_startScan->setObjectName(QStringLiteral("startScanAction"));
    m_startScan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_startScan->setShortcutContext(Qt::WindowShortcut);
    m_startScan->setToolTip(QStringLiteral("Start Scan (Ctrl+R)"));
    addAction(m_startScan);
    connect(m_startScan, &QAction::triggered, m_controller, &WindowController::startScan);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralArea"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setObjectName(QStringLiteral("mainSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    layout->addWidget(m_splitter);
    setCentralWidget(central);

    m_splitter->addWidget(buildSidebar());
    buildStacks();
    m_confirmationActions->setExecutors(m_reclaim);
    ReclaimWiring::install(m_controller, m_confirmationActions, m_confirmations, &ReclaimJournalStore::shared());
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setStretchFactor(2, 1);
    m_splitter->setSizes({QBFont::scaled(sidebarWidth.ideal), QBFont::scaled(contentWidth.ideal), QBFont::scaled(detailWidth.ideal)});

    auto *toolbar = new QToolBar(QStringLiteral("Status"), this);
    toolbar->setObjectName(QStringLiteral("mainToolBar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->toggleViewAction()->setEnabled(false);
    auto *spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    m_chip = new StatusChipView(toolbar);
    toolbar->addWidget(m_chip);
    addToolBar(Qt::TopToolBarArea, toolbar);

    // Below the central area, so a message reaches the user behind the
    // terms gate too, and lies over nothing.
    m_message = new StatusMessageBar(this);
    auto *bottom = new QStatusBar(this);
    bottom->setObjectName(QStringLiteral("statusLine"));
    bottom->setSizeGripEnabled(false);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_message, 1);
    setStatusBar(bottom);
    DesktopShell::setFailureHandler(
        [window = QPointer<WindowController>(m_controller)](const QString &target, bool reveal) {
            if (window)
                window->showNoApplication(target, reveal);
        });
    connect(m_reclaim, &ReclaimController::terminalMissing, this, [this](const QString &label, const QString &command) {
        auto *alert = new NoTerminalAlert(label, command, this);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    });
    connect(m_message, &StatusMessageBar::cancelRequested, this, [this] {
        if (const auto wait = m_controller->state().statusWait)
            m_reclaim->cancelWait(wait->id);
    });
    connect(m_message, &StatusMessageBar::dismissRequested, m_controller, &WindowController::clearStatus);

    connect(m_controller, &WindowController::stateChanged, this, &MainWindow::render);
    for (auto signal : {&ScanService::isScanningChanged, &ScanService::isPausedChanged,
                        &ScanService::insightsChanged, &ScanService::findingsChanged, &ScanService::spaceMapChanged,
                        &ScanService::browsePathChanged, &ScanService::installedItemsChanged,
                        &ScanService::ignoreStoreChanged})
        connect(scan, signal, this, &MainWindow::render);
    connect(&AppNotifications::shared(), &AppNotifications::posted, this, &MainWindow::receiveNotification);
    // Enter presses the focused button here as in a dialog: the desktops
    // give it so, and Qt does only in dialogs.
    QBDialogKeys::enterFollowsFocus(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *) {
        if (!old || old->isVisible() || old->window() != this
            || !(m_contentStack->isAncestorOf(old) || m_detailStack->isAncestorOf(old)))
            return;
        // Once the columns have settled: Qt hands the focus on in steps.
        QTimer::singleShot(0, this, &MainWindow::keepFocusInTheColumns);
    });
    // Quitting from the menu closes no window: the geometry is kept then too.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::saveGeometry);
    m_confirmations->setBuilder(ConfirmationPresenter::Kind::fullDiskAccessHelp,
                                [](ConfirmationPresenter::Kind, const WindowState &, QWidget *parent) -> QDialog * {
                                    return new FDAHelpView(parent);
                                });
    render();
}

QWidget *MainWindow::buildSidebar()
{
    auto *column = new QWidget(m_splitter);
    column->setObjectName(QStringLiteral("sidebarColumn"));
    applyWidth(column, sidebarWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(4);

    m_findField = new QLineEdit(column);
    m_findField->setObjectName(QStringLiteral("findField"));
    m_findField->setPlaceholderText(QStringLiteral("Find .codex, python, apps\u2026"));
    m_findField->setClearButtonEnabled(true);
    connect(m_findField, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != m_controller->state().globalSearch)
            m_controller->setFindText(text);
    });
    auto *findRow = new QVBoxLayout;
    findRow->setContentsMargins(10, 0, 10, 0);
    findRow->addWidget(m_findField);
    layout->addLayout(findRow);

    layout->addWidget(new SidebarView(m_controller, &ReclaimJournalStore::shared(), m_startScan, column), 1);
    return column;
}

void MainWindow::buildStacks()
{
    m_contentStack = new ColumnStack(contentWidth, m_splitter);
    m_contentStack->setObjectName(QStringLiteral("contentStack"));
    m_contentStack->setAutoFillBackground(true);
    m_contentStack->setBackgroundRole(QPalette::Base);
    m_detailStack = new ColumnStack(detailWidth, m_splitter);
    m_detailStack->setObjectName(QStringLiteral("detailStack"));
    m_detailStack->setAutoFillBackground(true);
    m_detailStack->setBackgroundRole(QPalette::AlternateBase);

    for (int i = 0; i < ContentRouting::contentModeCount; ++i) {
        const auto mode = ContentMode(i);
        const QString title = ContentRouting::modeTitle(mode);
        const QString key = title.simplified().remove(QLatin1Char(' '));

        auto *content = new QWidget(m_contentStack);
        content->setObjectName(QStringLiteral("content") + key);
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // Every result list but the reclaim journal starts with the scan's warning.
        if (mode != ContentMode::recentlyReclaimed)
            column->addWidget(new ScanWarningBanner(m_scan, content));
        auto *placeholder = new PlaceholderPage(content);
        placeholder->setContent(title, ContentRouting::modeSymbol(mode), QString());
        column->addWidget(placeholder, 1);
        m_contentStack->addWidget(content);
        m_contentPages[size_t(i)] = content;

        auto *detail = new PlaceholderPage(m_detailStack);
        detail->setObjectName(QStringLiteral("detail") + key);
        detail->setContent(title, ContentRouting::modeSymbol(mode), QString());
        m_detailPlaceholders[size_t(i)] = detail;
        m_detailStack->addWidget(detail);
        m_detailPages[size_t(i)] = detail;
    }
    auto *findings = new FindingsPane(m_controller, m_startScan);
    findings->setMoveSafeJunkAction([c = m_controller] { SafeJunkActions::prepareOneClickSafeTrash(*c); });
    auto *removalAlerts = new EmulatorRemovalAlerts(m_controller, *m_confirmations, this);
    auto *findingsDetail = new FindingDetailController(this);
    removalAlerts->watch(findingsDetail);
    installPane(ContentMode::findings, findings, new FindingsDetailPane(m_controller, findingsDetail));
    installPane(ContentMode::spaceMap, new SpaceMapPane(m_controller), new SpaceMapDetailPane(m_controller));
    installPane(ContentMode::versionManagers, new ToolsPane(m_controller), new ToolsDetailPane(m_controller));
    installPane(ContentMode::installed, new InstalledPane(m_controller, m_confirmationActions, m_startScan),
                new InstalledDetailPane(m_controller, m_confirmationActions));
    installPane(ContentMode::unusedFiles, new UnusedPane(m_controller), new UnusedDetailPane(m_controller));
    installPane(ContentMode::similarPhotos, new SimilarPhotosPane(m_controller), new SimilarGroupDetailPane(m_controller));
    auto *winDetail = new FindingDetailController(this);
    removalAlerts->watch(winDetail);
    installPane(ContentMode::biggestWins, new BiggestWinsPane(m_controller),
                new BiggestWinsDetailPane(m_controller, winDetail));
    auto *findDetail = new FindDetail(m_controller);
    findDetail->setInstalledDetailBuilder([this](const InstalledItem &item, QWidget *parent) -> QWidget * {
        WindowController *controller = m_controller;
        return InstalledDetailWiring::installedDetailView(
            *m_controller, *m_confirmationActions, item, parent,
            [controller, item] { FindNavigation::ignoreInstalledFromFind(*controller, item); });
    });
    installPane(ContentMode::find, new FindPane(m_controller), findDetail);
    installPane(ContentMode::projectFindings, new ProjectFindingsPane(m_controller),
                new ProjectDetailPane(m_controller));
    installPane(ContentMode::recentlyReclaimed, new RecentlyReclaimedPane(&ReclaimJournalStore::shared(), m_controller),
                new RecentlyReclaimedDetail(&ReclaimJournalStore::shared(), m_controller));
}

void MainWindow::installPane(ContentMode mode, QWidget *content, QWidget *detail)
{
    // The pane takes the placeholder's place below the scan warning.
    QWidget *page = m_contentPages[size_t(mode)];
    auto *placeholder = page->findChild<PlaceholderPage *>(QString(), Qt::FindDirectChildrenOnly);
    content->setParent(page);
    delete page->layout()->replaceWidget(placeholder, content);
    delete placeholder;
    QWidget *old = m_detailPages[size_t(mode)];
    m_detailStack->insertWidget(m_detailStack->indexOf(old), detail);
    m_detailStack->removeWidget(old);
    m_detailPages[size_t(mode)] = detail;
    m_detailPlaceholders[size_t(mode)] = nullptr;
    delete old;
}

QMargins MainWindow::expectedFrame() const
{
    // Before the window is on screen its frame is unknown: a title bar above
    // the area the window's size counts, and the border of a pixel or two
    // that window managers draw at its sides and below. Once shown, the real
    // frame is known and `fitFrameOnce` corrects what this guessed.
    constexpr int border = 2;
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return QMargins(border, titleBar, border, border);
}

void MainWindow::placeOnScreen(const QRect &available)
{
    const QMargins frame = expectedFrame();
    if (const std::optional<WindowPlacement::Saved> saved = WindowPlacement::load()) {
        const QRect placed = WindowPlacement::restoredGeometry(*saved, available, minimumSize(), frame);
        m_fit = WindowPlacement::fitOf(saved->normal.size(), placed);
        setGeometry(placed);
        if (saved->maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        const QRect placed = WindowPlacement::initialGeometry(available, size(), minimumSize(), frame);
        m_fit = WindowPlacement::fitOf(size(), placed);
        setGeometry(placed);
    }
    m_screenArea = available;
    m_fitFrame = true;
}

void MainWindow::fitFrameOnce()
{
    if (!m_fitFrame || !isVisible() || !windowHandle())
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull())
        return; // not known yet, or no frame at all
    m_fitFrame = false;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    if (!m_screenArea.contains(frameGeometry())) {
        const QSize chosen = m_fit ? m_fit->chosen : size();
        const QRect placed = WindowPlacement::initialGeometry(m_screenArea, size(), minimumSize(), frame);
        setGeometry(placed);
        m_fit = WindowPlacement::fitOf(chosen, placed);
    }
}

bool MainWindow::focusNextPrevChild(bool next)
{
    QWidget *current = QApplication::focusWidget();
    if (!current || current->window() != this || !m_splitter)
        return QMainWindow::focusNextPrevChild(next);
    const auto columnOf = [this](const QWidget *widget) {
        for (int i = 0; i < m_splitter->count(); ++i)
            if (m_splitter->widget(i)->isAncestorOf(widget))
                return i;
        return m_splitter->count();
    };
    // The controls Tab stops at, as Qt judges them, in Qt's order; and where
    // the focus is now, even on no such control (a detail holding it while
    // it has none), so Tab goes on from its column.
    QList<QWidget *> stops;
    for (QWidget *widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain())
        if (widget == current
            || ((widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy()
                && widget->isVisibleTo(this) && widget->isEnabled() && widget->window() == this))
            stops.append(widget);
    std::stable_sort(stops.begin(), stops.end(),
                     [&](const QWidget *a, const QWidget *b) { return columnOf(a) < columnOf(b); });
    const qsizetype at = stops.indexOf(current);
    if (at < 0 || stops.size() < 2)
        return QMainWindow::focusNextPrevChild(next);
    const qsizetype to = (at + (next ? 1 : stops.size() - 1)) % stops.size();
    QWidget *target = stops.at(to);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // As a scroll area does for the Tab it passes on: the control comes
    // into view.
    for (QWidget *outer = target->parentWidget(); outer && outer != this; outer = outer->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(outer))
            scroll->ensureWidgetVisible(target);
    return true;
}

void MainWindow::keepFocusInTheColumns()
{
    QWidget *focus = QApplication::focusWidget();
    // A page that takes no focus of its own (a placeholder) holds it only
    // because its stack handed it over when the page before it went.
    const bool control = focus && focus->focusPolicy() != Qt::NoFocus;
    if (focus && (focus->window() != this || (control && (m_contentStack->isAncestorOf(focus) || m_detailStack->isAncestorOf(focus)))))
        return; // a dialog has it, or a control of the columns (a view making its controls anew holds it)
    QWidget *pane = m_contentStack->currentWidget();
    const QList<QAbstractItemView *> lists = pane ? pane->findChildren<QAbstractItemView *>() : QList<QAbstractItemView *>();
    for (QAbstractItemView *list : lists)
        if (list->isVisible() && list->isEnabled() && (list->focusPolicy() & Qt::TabFocus)) {
            list->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void MainWindow::saveGeometry() const
{
    if (!isVisible())
        return; // never shown: nothing the user chose
    const bool maximized = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    const QRect normal = maximized ? normalGeometry() : geometry();
    if (normal.isValid())
        WindowPlacement::save({WindowPlacement::kept(normal, m_fit), bool(windowState() & Qt::WindowMaximized)});
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    m_controller->refreshVolumeStats();
    // The window manager puts its frame around the window once it is mapped,
    // which may move nothing: its exposure says the frame is there.
    if (m_fitFrame && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        fitFrameOnce();
        if (!m_fitFrame)
            windowHandle()->removeEventFilter(this);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    saveGeometry();
    QMainWindow::closeEvent(event);
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    fitFrameOnce();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    fitFrameOnce();
}

void MainWindow::setCommandsAllowed(bool allowed)
{
    if (m_commandsAllowed == allowed)
        return;
    m_commandsAllowed = allowed;
    render();
}

void MainWindow::focusFindField()
{
    m_findField->setFocus(Qt::ShortcutFocusReason);
    m_findField->selectAll();
}

void MainWindow::render()
{
    const WindowState &state = m_controller->state();
    const ContentMode mode = m_controller->contentMode();
    m_contentStack->setCurrentWidget(m_contentPages[size_t(mode)]);
    m_detailStack->setCurrentWidget(m_detailPages[size_t(mode)]);
    renderDetail(mode);
    if (m_findField->text() != state.globalSearch)
        m_findField->setText(state.globalSearch);
    m_startScan->setEnabled(m_commandsAllowed && !m_scan->isScanning());
    m_chip->setChip(StatusChip::make(m_scan->isScanning(), m_scan->isPaused(), ResultQueries::safeInsightsBytes(m_scan->results())));
    m_message->setMessage(state.statusMessage, state.statusWait && state.statusMessage == state.statusWait->text);
    statusBar()->setVisible(state.statusMessage.has_value());
}

void MainWindow::renderDetail(ContentMode mode)
{
    const WindowState &state = m_controller->state();
    PlaceholderPage *page = m_detailPlaceholders[size_t(mode)];
    if (!page) // an installed pane renders its own detail
        return;
    if (mode == ContentMode::biggestWins) {
        const auto choice = ContentRouting::insightDetail(
            state.insightSelection, m_scan->insights(),
            [this](const ReclaimInsight &insight) { return ResultQueries::findingBehind(m_scan->results(), insight); });
        if (choice.finding)
            page->setContent(choice.finding->displayTitle(), QStringLiteral("doc"), choice.finding->path);
        else if (choice.insight)
            page->setContent(choice.insight->title, QStringLiteral("bolt.circle.fill"), choice.insight->headline);
        else
            page->setContent(choice.placeholderTitle, choice.placeholderSymbol, choice.placeholderMessage);
    } else if (mode == ContentMode::spaceMap) {
        const auto choice = ContentRouting::spaceDetail(state.spaceSelection, state.liveBrowseBucket,
                                                        m_scan->spaceMap(), m_scan->browsePath());
        if (choice.volume)
            page->setContent(choice.volume->title, choice.volume->systemImage, choice.volume->summary);
        else if (choice.bucket)
            page->setContent(choice.bucket->title, choice.bucket->systemImage, choice.bucket->reason);
        else
            page->setContent(choice.placeholderTitle, choice.placeholderSymbol, choice.placeholderMessage);
    }
}

void MainWindow::receiveNotification(const QString &name)
{
    if (name == AppNotifications::showFDAHelp)
        m_controller->update([](WindowState &state) { state.showFDAHelp = true; });
    else if (name == AppNotifications::exportJSON)
        ReportExportCommand::start(*m_controller, this, ReportExportCommand::Format::json);
    else if (name == AppNotifications::exportMarkdown)
        ReportExportCommand::start(*m_controller, this, ReportExportCommand::Format::markdown);
}
