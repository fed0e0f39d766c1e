#pragma once
#include "model/Finding.h"
#include "model/Insight.h"
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"
#include "model/SpaceMap.h"
#include "views/window/WindowState.h"

#include <QList>
#include <QString>

class WindowController;

// "Reveal in Finder" and "Open in list" of a Find hit. Open in list leaves
// Find and opens the sidebar list where the hit lives, its item selected.
namespace FindNavigation {

// What the jump looks items up in.
struct Sources {
    QList<Finding> findings; // all published findings, ignore list not applied
    QList<SpaceBucket> spaceRoots;
    QList<InstalledItem> visibleInstalledItems;
    QList<UnusedFile> visibleUnusedFiles;
};

// What the window still has to do with the space map's folder listing.
struct BrowseFollowUp {
    enum class Kind {
        none,
        closeBrowse, // on a later turn of the event loop: end any live browse
        browse,      // at once: list `path` live
    };
    Kind kind = Kind::none;
    QString path;
    bool operator==(const BrowseFollowUp &) const = default;
};

// The state transition of "Open in list"; selections it does not name keep
// their values.
BrowseFollowUp openInList(WindowState &state, const GlobalSearchHit &hit, const Sources &sources);

// The sources as the scan service holds them now.
Sources currentSources(const WindowController &controller);

// Applies `openInList` through the controller, then its follow-up. A queued
// close ends only the browse that was live when it was queued, so it can
// never end a browse a later action started.
void openFindHitInList(WindowController &controller, const GlobalSearchHit &hit);

// The file manager shows the hit's path selected.
void revealFindHit(const GlobalSearchHit &hit);

} // namespace FindNavigation

namespace FindNavigation {

// The Find selection cleared: the detail falls back to its placeholder
// while the Find text and the list stay.
void clearFindSelection(WindowController &controller);
// Ignores the install's primary path, then clears the Find selection.
void ignoreInstalledFromFind(WindowController &controller, const InstalledItem &item);

} // namespace FindNavigation
