#pragma once
#include "views/window/ContentRouting.h"

#include <QMainWindow>
#include <QPointer>
#include <array>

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
    // Sizes and moves the window, before it is first shown, to lie inside
    // `available` (a screen's area without its panels).
    void placeOnScreen(const QRect &available);
    static constexpr int leastHeight = 560;

    // Column widths in points: minimum, ideal, maximum (0: none).
    struct ColumnWidth {
        int minimum, ideal, maximum;
    };
    static constexpr ColumnWidth sidebarWidth{220, 260, 320};
    static constexpr ColumnWidth contentWidth{320, 400, 480};
    static constexpr ColumnWidth detailWidth{300, 420, 0};

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildSidebar();
    void buildStacks();
    void render();
    void renderDetail(ContentRouting::ContentMode mode);
    // Puts a built pane in place of a mode's placeholders.
    void installPane(ContentRouting::ContentMode mode, QWidget *content, QWidget *detail);
    void receiveNotification(const QString &name);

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
};
