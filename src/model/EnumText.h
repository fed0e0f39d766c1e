#pragma once
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <string_view>

// Enumerations whose raw texts are their case names, in declaration order.
// An enumeration opts in by specialising `EnumText` with its names:
//
//   template <> struct EnumText<SpaceGuidance> {
//       static constexpr std::array<std::u16string_view, 3> names{u"lookIntoRemove", ...};
//   };
//
// It then has `rawValue(e)`, `fromRaw<E>(text)` (exact, case-sensitive; none
// for any other text), `allCases<E>()` and a `qHash` of its raw text.
template <typename E>
struct EnumText;

template <typename E>
concept TextEnum = requires { EnumText<E>::names; };

template <TextEnum E>
QString rawValue(E value)
{
    const std::u16string_view name = EnumText<E>::names.at(static_cast<size_t>(value));
    return QString::fromUtf16(name.data(), qsizetype(name.size()));
}

template <TextEnum E>
std::optional<E> fromRaw(const QString &raw)
{
    const auto &names = EnumText<E>::names;
    for (size_t i = 0; i < names.size(); ++i)
        if (QStringView(names[i].data(), qsizetype(names[i].size())) == raw)
            return static_cast<E>(i);
    return std::nullopt;
}

template <TextEnum E>
const QList<E> &allCases()
{
    static const QList<E> all = [] {
        QList<E> out;
        for (size_t i = 0; i < EnumText<E>::names.size(); ++i)
            out.append(static_cast<E>(i));
        return out;
    }();
    return all;
}

template <TextEnum E>
size_t qHash(E value, size_t seed = 0)
{
    return ::qHash(rawValue(value), seed);
}
