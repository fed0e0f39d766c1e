#pragma once
#include <QString>

class QMessageBox;

namespace QBText {
// A help tag that shows `text` exactly as written: Qt reads a tooltip that
// looks like markup as rich text, so such texts are escaped.
QString plainToolTip(const QString &text);
// Every text of `box` (its text and its informative text) shown as written,
// never as markup or links. Qt 6.4's QMessageBox::setTextFormat reaches the
// main text only, so call this once the texts are set.
void plainMessageBox(QMessageBox *box);
} // namespace QBText
