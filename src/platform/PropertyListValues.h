#pragma once
#include "platform/PropertyList.h"

#include <QVariantMap>
#include <optional>

// Typed reads of other tools' property lists.
namespace PropertyList {
// The file's top-level dictionary; none when unreadable or not a dictionary.
inline std::optional<QVariantMap> readDictionary(const QString &path)
{
    const std::optional<QVariant> value = readFile(path);
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}

// The value of `key` when it is text.
inline std::optional<QString> textValue(const QVariantMap &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}
} // namespace PropertyList
