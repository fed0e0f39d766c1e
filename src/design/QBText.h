#pragma once
#include <QString>

namespace QBText {
// A help tag that shows `text` exactly as written: Qt reads a tooltip that
// looks like markup as rich text, so such texts are escaped.
QString plainToolTip(const QString &text);
} // namespace QBText
