#pragma once
#include "model/Finding.h"

class QMenu;
class QWidget;
class WindowController;

// The context menu of a finding row: Reveal in Finder, Ignore, and the
// reclaim items, which only raise a confirmation.
namespace FindingContextMenu {

QMenu *build(WindowController &controller, const Finding &finding, QWidget *parent);
// The menu of the listed finding with that id; none when it is not listed.
QMenu *buildFor(WindowController &controller, const QList<Finding> &listed, const QUuid &id, QWidget *parent);

} // namespace FindingContextMenu
