#pragma once
#include <QString>

class QVBoxLayout;
class QWidget;

// Views that render afresh replace their whole body: the old one leaves the
// layout at once and is deleted later (it may hold the button whose click
// asked for the new one).
namespace FreshBody {
// A new body named `objectName` in `layout`, with a vertical layout of its
// own; `body` is the old one (or null) and becomes the new one.
QVBoxLayout *replace(QVBoxLayout *layout, QWidget *&body, QWidget *owner, const QString &objectName);
} // namespace FreshBody
