#pragma once
#include "model/EnumText.h"

#include <QString>
#include <optional>

// The programming-language runtime an installed item provides. Families
// order by declaration (python first, otherLang last).
enum class InstalledRuntimeFamily { python, r, ruby, node, java, go, rust, php, otherLang };
template <>
struct EnumText<InstalledRuntimeFamily> {
    static constexpr std::array<std::u16string_view, 9> names{u"python", u"r",    u"ruby", u"node",     u"java",
                                                              u"go",     u"rust", u"php",  u"otherLang"};
};

namespace InstalledRuntimeFamilies {
// "Python", "R", "Ruby", "Node / JS", "Java / JVM", "Go", "Rust", "PHP", "Other languages".
QString label(InstalledRuntimeFamily family);
// The family of an item's name ("Python 3.12 · Homebrew", "node@20", "RStudio.app"),
// or none.
std::optional<InstalledRuntimeFamily> classify(const QString &name);
} // namespace InstalledRuntimeFamilies
