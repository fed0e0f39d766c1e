#pragma once
#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

// Where the main window opens on a screen, and the geometry it keeps
// between runs.
namespace WindowPlacement {

// The window's area (without the frame the window manager draws around it)
// when a window of `preferred` size opens on a screen whose free area
// (without panels and docks) is `available`: the whole frame, `frame`
// around that area, as large as preferred but no larger than the free area,
// never smaller than `minimum`, and centred in it. A minimum larger than the
// free area keeps the frame's top-left corner inside it.
QRect initialGeometry(const QRect &available, const QSize &preferred, const QSize &minimum,
                      const QMargins &frame = QMargins());

// The geometry the user left the window in: its area when it was last
// neither maximised nor full screen, and whether it was maximised.
struct Saved {
    QRect normal;
    bool maximized = false;
    bool operator==(const Saved &) const = default;
};

// The window's area for a saved geometry: where it was, when its whole frame
// still lies inside the screen's free area; otherwise its saved size placed
// as a new window is (`initialGeometry`), so a smaller or another screen
// still shows all of it.
QRect restoredGeometry(const Saved &saved, const QRect &available, const QSize &minimum,
                       const QMargins &frame = QMargins());

// A window made smaller than the user's size to fit a smaller screen: the
// size the user chose (or the window's own, for a new window) and the size
// it was given.
struct Fit {
    QSize chosen;
    QSize fitted;
    bool operator==(const Fit &) const = default;
};
// The fit of placing a window of `chosen` size at `placed`; none when it
// kept its size (or only grew to its least size).
std::optional<Fit> fitOf(const QSize &chosen, const QRect &placed);
// The area to keep of a window whose area is `normal`: its place and size,
// except that a window still at the size it was shrunk to keeps the size the
// user chose, so the next start on a larger screen opens it at that size.
// A size the user gave it since (smaller or larger) is the user's.
QRect kept(const QRect &normal, const std::optional<Fit> &fit);

// The preferences key the geometry is kept under.
inline constexpr char kPreferenceKey[] = "MainWindow.geometry";
// The saved geometry; none when nothing usable is stored.
std::optional<Saved> load();
void save(const Saved &saved);

} // namespace WindowPlacement
