#pragma once
// Texts a window cannot show whole: the screenshot program's --check-labels.
#include <QStringList>

class QWidget;

namespace LabelFit {

// Every shown label and text button under `root` that is narrower or lower
// than its text needs, or that reaches past the visible part of a widget
// it lies in (scrolling down is allowed, being cut at a side is not), or
// that breaks a path across lines although it would fit a line of its own.
// Each as "QLabel name: "text" 120×16 needs 160×18", "… cut by QWidget name"
// or "… breaks the path /home/u/go/pkg/mod, which fits a line of its own".
QStringList cramped(QWidget *root);

} // namespace LabelFit
