#pragma once
#include <QByteArray>
#include <QJsonValue>

// Writes JSON in the fixed layout of our exported files, which QJsonDocument
// cannot produce: the keys of every object in ascending order, one member or
// element per line, nesting indented by two blanks, " : " between a key and
// its value, "[]" and "{}" for empty containers, every "/" written as "\/",
// other characters escaped only where JSON requires it, non-ASCII text as
// UTF-8 (an unpaired surrogate, which has none, as its "\uXXXX" escape),
// integers exact to 64 bits. No line feed follows the last brace.
namespace SortedJsonWriter {

QByteArray write(const QJsonValue &value);

} // namespace SortedJsonWriter
