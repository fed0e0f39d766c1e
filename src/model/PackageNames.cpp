/*
 * Tells from a name's last extension, in any letter case, whether it is one of a fixed list of
 * package types.
 */
#include "model/PackageNames.h"

#include <array>

namespace PackageNames {

bool isPackageName(std::string_view name)
{
    static constexpr std::array<std::string_view, 19> kExtensions = {
        ".app", ".bundle", ".framework", ".plugin", ".appex", ".kext", ".xcarchive",
        ".xcodeproj", ".xcworkspace", ".playground", ".xcframework", ".photoslibrary", ".dsym",
        ".docset", ".pkg", ".mpkg", ".rtfd", ".sparsebundle", ".simruntime"};
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    // The dot stays in, as in the table: "a.tar.PKG" gives ".PKG".
    const std::string_view ext = name.substr(dot);
    for (std::string_view known : kExtensions) {
        if (known.size() != ext.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < ext.size() && same; ++i) {
            char c = ext[i];
            // Only ASCII letters are lowered, and only on the name's side, so table entries must
            // be lower case.
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            same = c == known[i];
        }
        if (same)
            return true;
    }
    return false;
}

} // namespace PackageNames
