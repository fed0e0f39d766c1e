#pragma once
#include <functional>
#include <optional>

// The backing scale of the main screen, for thumbnails asked at the size
// they are drawn: points × scale pixels.
namespace ScreenScale {

// The main screen's device pixel ratio; 2 when there is no screen.
double current();
// `points` × the current scale.
double pixels(double points);

// Replaces the screen look-up (none = no screen); an empty function restores it.
void setProviderForTesting(std::function<std::optional<double>()> provider);

} // namespace ScreenScale
