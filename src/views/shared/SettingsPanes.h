#pragma once
#include <QtGlobal>

// Which of the system's settings panes this platform can open. Buttons that
// would open a missing pane are hidden; texts that name them stay.
namespace SettingsPanes {

#ifdef Q_OS_MACOS
inline constexpr bool loginItemsAvailable = true;
inline constexpr bool fullDiskAccessAvailable = true;
#else
inline constexpr bool loginItemsAvailable = false;
inline constexpr bool fullDiskAccessAvailable = false;
#endif

} // namespace SettingsPanes
