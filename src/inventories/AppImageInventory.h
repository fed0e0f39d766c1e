#pragma once
#include "model/IgnoreStore.h"
#include "model/InstalledItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Single-file applications: regular files named "*.AppImage" (any case)
// directly in ~/Applications, ~/.local/bin and ~/opt. Each is an application
// item whose leftovers are the desktop entries in ~/.local/share/applications
// that start it; it goes to the Trash with them. Synchronous, stateless,
// never throws.
namespace AppImageInventory {

// The folders looked in, those that do not exist included.
QStringList folders();

struct NameParts {
    QString name;
    std::optional<QString> version;
    bool operator==(const NameParts &) const = default;
};
// "Krita-5.2.2-x86_64.AppImage" is Krita, version 5.2.2: the extension and an
// architecture suffix go, and what follows the first "-" or "_" that is
// followed by a digit (or "v" and a digit) is the version.
NameParts nameParts(const QString &fileName);

// The program a desktop entry starts (its TryExec, else the first word of
// its Exec), standardised; none when it names no absolute path.
QStringList launchedPrograms(const QByteArray &entryText);

QList<InstalledItem> scan(const IgnoreStore &ignore);

} // namespace AppImageInventory
