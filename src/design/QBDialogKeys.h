#pragma once
#include <functional>

class QString;
class QWidget;

// The keys of a dialog as GNOME and KDE give them: Enter activates the
// button that has the keyboard focus, whatever the dialog's default button;
// with no button focused (a field, a list, nothing) Enter goes to the
// default button as before, so a confirmation's safe default stays its
// default. Qt alone sends Enter on a focused button whose autoDefault is off
// to the default button instead (a focused "Move to Trash" closed the alert
// through its Cancel).
namespace QBDialogKeys {

// Installs the rule on `window` (a dialog, or a page that behaves as one)
// for every push or tool button inside it, those it makes later included.
// A focused button also takes Enter from a shortcut the page binds it to
// (a detail's Enter for its remover).
void enterFollowsFocus(QWidget *window);

// A default button answers Enter only inside a dialog: a page that has an
// action for Enter binds it with this, wherever the focus is inside the page
// (Return and the keypad's Enter, shortcuts named `shortcutName`). A focused
// button keeps Enter for itself (`enterFollowsFocus`).
void bindEnter(QWidget *page, const QString &shortcutName, std::function<void()> run);

} // namespace QBDialogKeys
