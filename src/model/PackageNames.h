#pragma once
#include <string_view>

namespace PackageNames {

// A folder name that makes a package (".app", ".framework", …), compared
// without regard to ASCII letter case. Walks that skip packages do not enter
// such folders below the one they measure.
bool isPackageName(std::string_view name);

} // namespace PackageNames
