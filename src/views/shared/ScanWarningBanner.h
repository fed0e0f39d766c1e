#pragma once
#include <QWidget>

class QBWrappingLabel;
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
    QBWrappingLabel *m_text;
};
