#pragma once
#include "model/IgnoreStore.h"
#include "model/InstalledItem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

// What the Homebrew inventory gives the installed-software scan: its formula
// and cask items, and each cask's uninstaller keyed by the standardised path
// of the application bundle the cask installed.
struct HomebrewInstalledScan {
    QList<InstalledItem> items;
    QHash<QString, Uninstaller> caskUninstallersByAppPath;
};

// The sources of the Installed list besides the applications. Each member
// may be empty, which gives nothing. `standard()` is what the application
// runs; tests pass fakes.
struct InstalledSources {
    // Homebrew formulas and casks.
    std::function<HomebrewInstalledScan(const IgnoreStore &)> homebrewInstalled;
    // The tools under ~/.local.
    std::function<QList<InstalledItem>(const IgnoreStore &)> localTools;
    // The Cursor editor's data buckets of an item that passes the Cursor test.
    std::function<QList<CleanupSuggestion>(const InstalledItem &)> cursorSuggestions;

    // The sources built so far (the local tools and the Cursor buckets).
    static InstalledSources standard();
};
