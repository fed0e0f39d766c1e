/*
 * Turns the current scan results into a JSON or Markdown file. `exportReport` takes the snapshot
 * and opens the save dialog, and the chosen path comes back through a callback that writes the
 * file and reports the outcome.
 */
#include "views/shared/ReportExportController.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "scan/ReportSnapshot.h"
#include "views/window/StatusTimes.h"

#include <QFileInfo>
#include <QWidget>

// The window owns the controller as its parent; without a window the caller must delete it.
ReportExportController::ReportExportController(ScanService &scan, StatusSink status,
                                               std::shared_ptr<SaveLocationProvider> provider, QWidget *window)
    : QObject(window), m_scan(scan), m_status(std::move(status)), m_provider(std::move(provider)), m_window(window)
{
}

void ReportExportController::exportReport(bool asJSON)
{
    // Results that change while the dialog is open are not in this report.
    ReportExport::Report report = ReportSnapshot::make(m_scan, Clock::current().now());

    SaveLocationProvider::Request request;
    if (asJSON) {
        request = {QStringLiteral("Export JSON"), QString::fromUtf16(ReportExport::kJsonFileName),
                   QStringLiteral("JSON (*.json)"), QStringLiteral("json")};
    } else {
        request = {QStringLiteral("Export Markdown"), QString::fromUtf16(ReportExport::kMarkdownFileName),
                   QStringLiteral("Plain text (*.md *.txt)"), QStringLiteral("md")};
    }
    // The answer may arrive after this controller is gone; the pointer is then null and nothing is
    // written.
    QPointer<ReportExportController> self(this);
    m_provider->chooseSaveLocation(m_window, request,
                                   [self, asJSON, report = std::move(report)](const std::optional<QString> &path) {
                                       if (self && path && !path->isEmpty())
                                           self->writeExportedReport(*path, asJSON, report);
                                   });
}

void ReportExportController::writeExportedReport(const QString &path, bool asJSON, const ReportExport::Report &report)
{
    const QString text = asJSON ? ReportExport::json(report) : ReportExport::markdown(report);
    const QString name = QFileInfo(path).fileName();
    QString why;
    if (!writeFileAtomically(path, text.toUtf8(), &why)) {
        // Both values are filled in by one `arg` call, so a file name containing "%2" is not
        // replaced by the reason.
        m_status(QStringLiteral("Could not save “%1”: %2").arg(name, why), StatusTimes::failure);
        return;
    }
    m_status(QStringLiteral("Exported ") + name, StatusTimes::note);
}
