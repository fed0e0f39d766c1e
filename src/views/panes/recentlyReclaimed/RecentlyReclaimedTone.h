/*
 * Links the presenter's tones to the palette by returning the colour function, not a colour, so a
 * caller can pass it on and have it called later.
 */
#pragma once
#include "design/QBColor.h"
#include "views/panes/recentlyReclaimed/RecentlyReclaimedPresenter.h"

// The palette token behind a presenter tone.
inline QColor (*recentlyReclaimedColor(RecentlyReclaimedPresenter::Tone tone))()
{
    switch (tone) {
    case RecentlyReclaimedPresenter::Tone::accent:
        return QBColor::accent;
    case RecentlyReclaimedPresenter::Tone::safe:
        return QBColor::safe;
    case RecentlyReclaimedPresenter::Tone::review:
        return QBColor::review;
    case RecentlyReclaimedPresenter::Tone::danger:
        return QBColor::danger;
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case RecentlyReclaimedPresenter::Tone::secondary:
        break;
    }
    return QBColor::secondaryText;
}
