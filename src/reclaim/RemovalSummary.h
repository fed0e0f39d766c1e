#pragma once
#include "reclaim/UninstallerActionResult.h"

#include <QString>
#include <QStringList>

// The done and error lines of an in-process remover, and the one result
// they make.
struct RemovalSummary {
    QStringList done;
    QStringList errors;

    // Moves one item to the Trash (journal included) and adds "Moved <name>
    // to Trash" or "Could not trash <name>: <reason>".
    void trash(const QString &path, const QString &name);

    // Done lines joined by " · " (then " — " and the errors joined by "; "),
    // else a failure of the errors, else a failure of `nothingText`.
    UninstallerActionResult result(const QString &nothingText) const;
};
