#pragma once
#include <QString>

// The desktop's names for the places, tools and keys that user-visible texts
// speak of. Texts are built from these, so no view spells a file manager,
// a shortcut or a settings place of its own.
namespace PlatformTerms {

// The file manager as the desktop calls it.
inline const QString fileManager = QStringLiteral("Files");
// The command that shows an item selected in the file manager.
inline const QString showInFileManager = QStringLiteral("Show in ") + fileManager;
// Where moved items wait until the user empties it.
inline const QString trash = QStringLiteral("Trash");
// The machine the application runs on, inside a sentence.
inline const QString thisComputer = QStringLiteral("this computer");
// The click that adds a row to a selection.
inline const QString multiSelectClick = QStringLiteral("Ctrl-click");
// The keys that open an editor's command palette, and that quit an application.
inline const QString commandPaletteKeys = QStringLiteral("Ctrl+Shift+P");
inline const QString quitKeys = QStringLiteral("Ctrl+Q");
// The user folders personal files are looked for in, as a list in a sentence
// and with slashes between them.
inline const QString personalFolders = QStringLiteral("Desktop, Documents, Downloads, Pictures, Videos, and Music");
inline const QString personalFoldersSlashed
    = QStringLiteral("Desktop / Documents / Downloads / Pictures / Videos / Music");
// What starts a program at login, and programs that run in the background.
inline const QString loginItems = QStringLiteral("autostart entries");
inline const QString backgroundAgents = QStringLiteral("user services");
// Where the user manages what starts at login.
inline const QString loginItemsPlace = QStringLiteral("the desktop\u2019s startup applications settings");
// A terminal window inside a sentence, where no particular one is named
// ("runs it in a terminal").
inline const QString terminal = QStringLiteral("a terminal");
// The operating system, inside a sentence ("the system still has it open").
inline const QString system = QStringLiteral("the system");

} // namespace PlatformTerms
