#pragma once
#include "model/EnumText.h"

#include <QHashFunctions>
#include <QList>
#include <optional>

// Combines the fields of a record into one hash, in the order they are added:
// an optional adds whether it is present and then its value, a list its count
// and then each element, an enumeration with raw texts its raw text. Equal
// records give equal hashes.
class RecordHasher {
public:
    explicit RecordHasher(size_t seed) : m_seed(seed) {}

    template <typename T>
    RecordHasher &add(const T &value)
    {
        if constexpr (TextEnum<T>)
            m_seed = QtPrivate::QHashCombine()(m_seed, rawValue(value));
        else
            m_seed = QtPrivate::QHashCombine()(m_seed, value);
        return *this;
    }

    template <typename T>
    RecordHasher &add(const std::optional<T> &value)
    {
        add(value.has_value());
        if (value)
            add(*value);
        return *this;
    }

    template <typename T>
    RecordHasher &add(const QList<T> &list)
    {
        add(list.size());
        for (const T &element : list)
            add(element);
        return *this;
    }

    template <typename... T>
    RecordHasher &addAll(const T &...values)
    {
        (add(values), ...);
        return *this;
    }

    size_t value() const { return m_seed; }

private:
    size_t m_seed;
};

template <typename... T>
size_t hashFields(size_t seed, const T &...values)
{
    return RecordHasher(seed).addAll(values...).value();
}
