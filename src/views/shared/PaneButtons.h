#pragma once
#include <QString>

class QPushButton;
class QWidget;

// Buttons of the panes' action rows.
namespace PaneButtons {

// A push button that never becomes the default.
QPushButton *plain(const QString &title, const QString &objectName, QWidget *parent);
// The same with the Trash symbol in the danger colour, marked destructive.
QPushButton *destructive(const QString &title, const QString &objectName, QWidget *parent);

} // namespace PaneButtons
