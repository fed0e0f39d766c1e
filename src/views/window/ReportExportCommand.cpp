/*
 * Starts a report export through an exporter kept as a direct child of the window and found again
 * by its object name, so later exports reuse it.
 */
#include "views/window/ReportExportCommand.h"
#include "views/shared/ReportExportController.h"
#include "views/window/WindowController.h"

#include <QPointer>
#include <QWidget>

namespace ReportExportCommand {

void start(WindowController &controller, QWidget *window, Format format)
{
    // One exporter per window: it outlives the dialog, which answers later.
    static const char *const exporterName = "reportExportController";
    auto *exporter = window ? window->findChild<ReportExportController *>(exporterName, Qt::FindDirectChildrenOnly)
                            : nullptr;
    if (!exporter) {
        // The exporter belongs to the window, so the controller may be gone when a status arrives;
        // the message is then dropped.
        QPointer<WindowController> target(&controller);
        auto status = [target](const QString &message, double seconds) {
            if (target)
                target->showStatus(message, seconds);
        };
        exporter = new ReportExportController(controller.scan(), status,
                                              std::make_shared<DialogSaveLocationProvider>(), window);
        exporter->setObjectName(exporterName);
        // With no window to own it, the exporter is owned by the controller.
        if (!window)
            exporter->setParent(&controller);
    }
    exporter->exportReport(format == Format::json);
}

} // namespace ReportExportCommand
