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

} // namespace VisibleTexts
