#pragma once
#include <QByteArray>
#include <QString>

// Names on disk are bytes; most are UTF-8, some are not. Text made from them
// here never loses a byte: a byte that is not part of valid UTF-8 becomes
// the lone surrogate U+DC80 + (byte − 0x80), a character no valid UTF-8
// decodes to, and `bytes` turns it back into that byte. So a path read from
// disk names the same entry when it becomes bytes again, and a name with an
// undecodable byte never turns into a sibling spelt with U+FFFD (which is
// what QFile::encodeName, and with it every Qt file class, would reach).
// Every path the application hands to the system goes through `bytes`.
namespace NativeName {

// The text of a name or path read from the system (a null-terminated text
// when `size` is negative).
QString text(const char *bytes, qsizetype size = -1);
QString text(const QByteArray &bytes);

// The bytes that `text` was read from. Empty when the text holds a
// surrogate that no bytes decode to (a text not read from the system):
// every call with an empty path fails, so it never reaches another entry.
QByteArray bytes(const QString &text);

// Whether `text` turns into bytes at all (see `bytes`).
bool encodes(const QString &text);

// Whether `text` carries bytes that are not UTF-8.
bool hasUndecodedBytes(const QString &text);

// The text for people: every byte that is not UTF-8 shown as "\xE9"
// (upper-case hex digits), any other unpaired surrogate as U+FFFD,
// everything else as it is.
QString readable(const QString &text);

} // namespace NativeName
