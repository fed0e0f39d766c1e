#pragma once
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class DiskUsageRing;
class QAction;
class QBMiddleElidedLabel;
class QBSymbolLabel;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class ScanService;
struct DiskStatsModel;

// The card pinned above the sidebar list: how full the home volume is, the
// scan's remote control (Start Scan, or the progress with Pause/Resume and
// Stop) and what the last scan found.
class DiskStatsPanel : public QWidget {
    Q_OBJECT
public:
    // `startScan` is the window's one Start Scan action (without one the
    // button starts the service's scan); `onShowRecentlyReclaimed` runs from
    // the Deleted link (without one the link does nothing).
    DiskStatsPanel(ScanService *scan, QAction *startScan, std::function<void()> onShowRecentlyReclaimed,
                   QWidget *parent = nullptr);
    ~DiskStatsPanel() override;

    // Shows the service's figures; what did not change is not drawn again
    // (the scan's progress changes a few lines many times a second).
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildProgressBlock();
    void renderStats(const DiskStatsModel &model);

    ScanService *m_scan; // outlives the window
    std::unique_ptr<DiskStatsModel> m_shown; // none: everything is drawn afresh
    QPixmap m_card; // the card's background at the panel's size; null: to be drawn
    QPointer<QAction> m_startScan;
    std::function<void()> m_onShowRecentlyReclaimed;
    DiskUsageRing *m_ring = nullptr;
    QLabel *m_volumeName = nullptr;
    QLabel *m_free = nullptr;
    QLabel *m_capacity = nullptr;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_scanButton = nullptr;
    QLabel *m_outcome = nullptr;
    QWidget *m_progressBlock = nullptr;
    QBSymbolLabel *m_statusSymbol = nullptr;
    QLabel *m_statusText = nullptr;
    QLabel *m_bytesSeen = nullptr;
    QLabel *m_phase = nullptr;
    QProgressBar *m_progress = nullptr;
    QBMiddleElidedLabel *m_path = nullptr;
    QPushButton *m_pauseResume = nullptr;
    QPushButton *m_stop = nullptr;
    QWidget *m_stats = nullptr;
    QGridLayout *m_statsLayout = nullptr;
};
