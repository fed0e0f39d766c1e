#pragma once
#include <QByteArray>
#include <QMultiHash>
#include <QString>
#include <QStringList>

// The "[Group]" and "key=value" text that desktop entries, systemd units and
// Flatpak's metadata share. Pure text functions: the caller reads the file
// (through BoundedFile).
namespace KeyFileText {

// Key = value lines of one group, every value of a key kept; comments and
// other groups skipped.
QMultiHash<QString, QString> groupValues(const QByteArray &text, QStringView group);
// The values of a key in file order (QMultiHash keeps the latest first).
QStringList valuesInOrder(const QMultiHash<QString, QString> &values, const QString &key);
// The names of the file's groups, in file order.
QStringList groupNames(const QByteArray &text);
// A desktop entry string value with its escapes (\s \n \t \r \\) resolved.
QString desktopString(const QString &value);
// The first word of a command line: a double-quoted word loses its quotes
// and its backslash escapes; with `singleQuotes`, a single-quoted word is
// taken literally (systemd). Empty when there is no word or a quote is open.
QString firstWord(const QString &command, bool singleQuotes);

} // namespace KeyFileText
