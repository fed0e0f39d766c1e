#pragma once
#include "reclaim/ReportExport.h"
#include "views/shared/SaveLocationProvider.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class ScanService;

// The "Export JSON…" and "Export Markdown…" commands: a snapshot of the scan
// results taken when the command arrives, a save dialog, then the report
// written atomically as UTF-8, with the outcome on the window's status line.
class ReportExportController : public QObject {
    Q_OBJECT
public:
    // Shows a status text for at least `seconds`.
    using StatusSink = std::function<void(const QString &message, double seconds)>;

    // `window` parents the save dialog and this controller; `scan` outlives it.
    ReportExportController(ScanService &scan, StatusSink status,
                           std::shared_ptr<SaveLocationProvider> provider =
                               std::make_shared<DialogSaveLocationProvider>(),
                           QWidget *window = nullptr);

    // Returns once the dialog is open. Cancelling writes nothing and shows
    // nothing; a written report shows "Exported " and the chosen name as a
    // note; a failure shows its reason as a failure (StatusTimes).
    void exportReport(bool asJSON);

private:
    void writeExportedReport(const QString &path, bool asJSON, const ReportExport::Report &report);

    ScanService &m_scan;
    StatusSink m_status;
    std::shared_ptr<SaveLocationProvider> m_provider;
    QPointer<QWidget> m_window;
};
