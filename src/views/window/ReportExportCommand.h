#pragma once

class QWidget;
class WindowController;

// The menu's report exports as the window runs them.
namespace ReportExportCommand {
enum class Format { json, markdown };
// Builds the report from the scan's current results, asks where to save it
// and writes it; reports through the window's status message.
void start(WindowController &controller, QWidget *window, Format format);
} // namespace ReportExportCommand
