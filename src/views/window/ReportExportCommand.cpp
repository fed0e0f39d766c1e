#include "views/window/ReportExportCommand.h"

namespace ReportExportCommand {

void start(WindowController &, QWidget *, Format)
{
    // The report record and its writers are not part of the product yet; the
    // command does nothing until they are.
}

} // namespace ReportExportCommand
