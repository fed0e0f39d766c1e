#pragma once
#include "views/window/ContentRouting.h"
#include "views/window/WindowPlacement.h"

#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <array>
#include <optional>

class ConfirmationActions;
class ConfirmationPresenter;
class PlaceholderPage;
class QAction;
class QLineEdit;
class QSplitter;
class QStackedWidget;
class ReclaimController;
class ScanService;
class StatusChipView;
class StatusMessageBar;
class WindowController;

// The three-column main window: sidebar, content and detail. It renders the
// window state and the scan's published results; every change goes through
// its controller.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ScanService *scan, QWidget *parent = nullptr);

    WindowController &controller() const { return *m_controller; }
    ConfirmationPresenter &confirmations() const { return *m_confirmations; }
    ReclaimController &reclaim() const { return *m_reclaim; }
    // The destructive requests and their confirmations; panes request through it.
    ConfirmationActions &confirmationActions() const { return *m_confirmationActions; }
    // The one Start Scan command (Ctrl+R); every Start Scan button and the
    // menu trigger it.
    QAction *startScanAction() const { return m_startScan; }
    // False while the terms gate covers the content: Start Scan stays off.
    void setCommandsAllowed(bool allowed);
    // Edit → Find: the find field takes the keyboard with its text selected.
    void focusFindField();
    // Sizes and moves the window, before it is first shown, as the user
    // left it last time (size, place, maximised), its whole frame inside
    // `available` (a screen's area without its panels); a new window
    // centred there.
    void placeOnScreen(const QRect &available);
    static constexpr int leastHeight = 560;
    // Keeps the shown window's geometry for the next run
    // (WindowPlacement::save): on closing and on quitting.
    void saveGeometry() const;

    // Column widths in points: minimum, ideal, maximum (0: none).
    struct ColumnWidth {
        int minimum, ideal, maximum;
    };
    static constexpr ColumnWidth sidebarWidth{220, 260, 320};
    static constexpr ColumnWidth contentWidth{320, 400, 480};
    static constexpr ColumnWidth detailWidth{300, 420, 0};

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Tab goes through the columns as they are seen, the sidebar, the
    // content, the detail, then what lies below; each column's controls in
    // the order Qt keeps for them. Qt alone orders controls by when they
    // were made, so a control made later (a detail made for a new
    // selection, a row the sidebar gained) came after every column.
    bool focusNextPrevChild(bool next) override;

private:
    QWidget *buildSidebar();
    void buildStacks();
    void render();
    void renderDetail(ContentRouting::ContentMode mode);
    // Puts a built pane in place of a mode's placeholders.
    void installPane(ContentRouting::ContentMode mode, QWidget *content, QWidget *detail);
    void receiveNotification(const QString &name);
    // The frame the window manager is expected to draw, until it is known.
    QMargins expectedFrame() const;
    // Once the window manager's frame is known after the window came on
    // screen: a frame that reaches past the free area it was placed in is
    // brought inside it.
    void fitFrameOnce();
    // The focus left with a control of the columns that went (its item was
    // moved to the Trash, its detail replaced by a placeholder): Qt handed
    // it to its next widget, wherever that lies (the status line, the Find
    // field). It goes to the list of the pane the user acted in instead.
    void keepFocusInTheColumns();

    ScanService *m_scan; // outlives the window
    WindowController *m_controller;
    ConfirmationPresenter *m_confirmations;
    ReclaimController *m_reclaim;
    ConfirmationActions *m_confirmationActions;
    QAction *m_startScan;
    bool m_commandsAllowed = true;
    QSplitter *m_splitter = nullptr;
    QLineEdit *m_findField = nullptr;
    QStackedWidget *m_contentStack = nullptr;
    QStackedWidget *m_detailStack = nullptr;
    // Each mode's pages, chosen by widget: a stack's order is no promise.
    std::array<QWidget *, ContentRouting::contentModeCount> m_contentPages{};
    std::array<QWidget *, ContentRouting::contentModeCount> m_detailPages{};
    std::array<PlaceholderPage *, ContentRouting::contentModeCount> m_detailPlaceholders{};
    StatusChipView *m_chip = nullptr;
    StatusMessageBar *m_message = nullptr;
    QRect m_screenArea; // the free area `placeOnScreen` was given
    bool m_fitFrame = false;
    // Set while the window is smaller than the user's size because the
    // screen is: that size, not this one, is kept for the next run.
    std::optional<WindowPlacement::Fit> m_fit;
};
