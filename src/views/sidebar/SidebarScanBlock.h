#pragma once
#include <QPointer>
#include <QWidget>

class QBMiddleElidedLabel;
class QAction;
class QLabel;
class QPushButton;
class ScanService;

// Start Scan, the live phase and path, and Pause/Resume and Stop.
class SidebarScanBlock : public QWidget {
    Q_OBJECT
public:
    // `startScan` is the window's one Start Scan action.
    SidebarScanBlock(ScanService *scan, QAction *startScan, QWidget *parent = nullptr);

private:
    void refresh();

    ScanService *m_scan; // outlives the window
    QPushButton *m_start;
    QLabel *m_phase;
    QBMiddleElidedLabel *m_path;
    QWidget *m_controls;
    QPushButton *m_pauseResume;
    QPushButton *m_stop;
};
