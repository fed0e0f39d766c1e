#pragma once
#include "model/SpaceMap.h"

class QMenu;
class QWidget;
class WindowController;

// The menu of a space-map folder, in the list and among a folder's children:
// "Open", "Reveal in Finder", "Browse all contents" and "Move to Trash…" for
// a folder that may go to the Trash.
namespace SpaceBucketMenu {

QMenu *create(WindowController &controller, const SpaceBucket &bucket, QWidget *parent);
// "Browse all contents": the selection change, then the listing.
void browseAllContents(WindowController &controller, const SpaceBucket &bucket);

} // namespace SpaceBucketMenu
