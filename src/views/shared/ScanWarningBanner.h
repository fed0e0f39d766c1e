#pragma once
#include <QPointer>
#include <QWidget>

class QLabel;
class ScanService;

// The scan's error message in red above a result list; hidden while the scan
// has no error.
class ScanWarningBanner : public QWidget {
    Q_OBJECT
public:
    explicit ScanWarningBanner(ScanService *scan, QWidget *parent = nullptr);
    QString message() const;

private:
    void refresh();
    ScanService *m_scan; // outlives the window
    QLabel *m_icon;
    QLabel *m_text;
};
