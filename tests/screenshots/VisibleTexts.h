#pragma once
// The texts a widget tree shows: labels, buttons, fields, tool tips, actions
// with their menus, and the display texts of item views' models. Used by the
// screenshot program's checks over every state.
#include <QString>
#include <QStringList>

class QWidget;

namespace VisibleTexts {

// Every text the tree under `root` shows, each with where it was found
// ("QLabel findingDetail.why: …").
QStringList collect(QWidget *root);

// The words that name another system's places and tools; on this platform a
// visible text containing one of them is a fault. The matched word, or empty.
QString foreignPlatformWord(const QString &text);

// The words of the code rather than the reader's: a rule's id or a case
// name where a sentence belongs, a file pattern the user cannot act on, a
// count of "buckets". The matched words, or empty. Also for the exported
// Markdown report, line by line.
QString jargon(const QString &text);

// Words that are not true of what they describe: a Trash move called a
// removal or a reclaim (its space comes back only when the Trash is
// emptied), or a list whose first item was cut out for this platform
// ("Review — folders."). The matched words, or empty.
QString untrue(const QString &text);

// Texts of one view that contradict each other (a folder said to be matched
// by a rule and to have no matching rule), each as "one / other".
QStringList contradictions(const QStringList &texts);

// Lines that only repeat the line above them (the scan's status "Paused"
// over a phase "Paused"), each as "status / phase".
QStringList saidTwice(QWidget *root);

} // namespace VisibleTexts
