#pragma once
#include "model/Finding.h"
#include "model/ScanProgress.h"
#include "model/SidebarFilter.h"
#include "views/shared/FindingRowPresenter.h"

#include <QList>
#include <QString>

// What the findings list shows for the sidebar filter and the scan's state:
// rows in sections, or a placeholder, and the header panel above the list.
namespace FindingsPresenter {

struct Inputs {
    SidebarFilter filter;
    QList<Finding> findings; // the scan's findings for the filter, in its order
    bool isScanning = false;
    ScanState scanState = ScanState::idle; // paused and stopped scans say so
    bool scanHasFindings = false; // the whole published list, before any filter
    bool foundHomebrew = false; // Homebrew's leftovers are worth naming only then
    qint64 safeJunkBytes = 0;
    int safeDevCacheCount = 0;
    qint64 safeDevCacheBytes = 0;
};

struct Row {
    enum class Kind { section, finding, placeholder, startScan };
    Kind kind = Kind::finding;
    QString title;                      // section header, placeholder title
    FindingRowPresenter::RowPlan finding; // kind finding
    QString symbol;                     // placeholder
    QString message;                    // placeholder
};

// The bar scale: the largest size, 1 when none or below 2.
qint64 maxBytes(const QList<Finding> &findings);
QString sectionTitle(const SidebarFilter &filter, qsizetype count, qint64 safeJunkBytes);
QList<Row> content(const Inputs &inputs);

struct Header {
    enum class Panel { none, safeJunk, safeRegenerable, orphans };
    Panel panel = Panel::none;
    QString title;
    QString caption;
    bool showsBulkRow = false; // Safe regenerable: the "Review safe junk" row
    QString note;               // Safe regenerable: the note below
    enum class NoteStyle { tertiary, secondary };
    NoteStyle noteStyle = NoteStyle::tertiary;
};
Header header(const Inputs &inputs);

} // namespace FindingsPresenter
