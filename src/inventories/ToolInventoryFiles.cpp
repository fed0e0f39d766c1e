/*
 * Reads small settings files, folder listings and folder sizes, and turns a failure into an empty
 * answer so that callers need no error path. Text goes from readText through splitLines to the
 * helpers that trim quotes and cut words, and both splitters rest on splitWhere. Sizes take
 * another route: a MeasuredScope sets a thread-local pointer, and measuredSize asks the folders
 * behind it before it falls back to a fresh walk.
 */
#include "inventories/ToolInventoryFiles.h"

#include "platform/BoundedFile.h"
#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"
#include "rules/FileSizer.h"

#include <QFile>
#include <QStringDecoder>
#include <sys/stat.h>

namespace ToolInventoryFiles {

namespace {
bool statOf(const QString &path, struct stat &st)
{
    // stat follows links, so a link whose target is gone counts as absent.
    return !path.isEmpty() && ::stat(NativeName::bytes(path).constData(), &st) == 0;
}
} // namespace

bool exists(const QString &path)
{
    struct stat st { };
    return statOf(path, st);
}

bool isFolder(const QString &path)
{
    struct stat st { };
    return statOf(path, st) && S_ISDIR(st.st_mode);
}

std::optional<QStringList> entryNames(const QString &folder, FolderLink link)
{
    if (folder.isEmpty())
        return std::nullopt;
    return DirectoryReader::entryNames(folder, link == FolderLink::followed);
}

std::optional<QString> readText(const QString &path)
{
    // Version files are often linked to a shared one: the link is followed,
    // but only to a regular file within the bound.
    const BoundedFile::Result file = BoundedFile::read(path, BoundedFile::kToolSettings, BoundedFile::Links::follow);
    if (!file.ok())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(file.bytes);
    // One invalid byte sequence rejects the whole text, so no caller parses replacement characters
    // as a version.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> tomlTopLevelValue(const QString &path, const QString &key)
{
    // An unreadable file becomes an empty text, which has no lines, so the result is none.
    for (const QString &rawLine : splitLines(readText(path).value_or(QString()))) {
        const QString line = rawLine.trimmed();
        // Keys after a table header belong to that table, so the search ends at the first one.
        if (line.startsWith(QLatin1Char('[')))
            return std::nullopt;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || line.left(equals).trimmed() != key)
            continue;
        const QString value = withoutQuotes(line.mid(equals + 1).trimmed());
        // The first line with the key decides: an empty value ends the search too.
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}

QString withoutQuotes(QString text)
{
    const auto isQuote = [](QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); };
    while (!text.isEmpty() && isQuote(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && isQuote(text.back()))
        text.chop(1);
    return text;
}

QStringList wordsBeforeComment(const QString &line)
{
    QStringList words;
    for (const QString &word : splitWhere(line, [](QChar c) { return c.isSpace(); })) {
        // The mark counts at the start of a word: "3.2.2 # old" gives "3.2.2", while "a#b" stays
        // one word.
        if (word.startsWith(QLatin1Char('#')))
            break;
        words.append(word);
    }
    return words;
}

QStringList splitWhere(const QString &text, const std::function<bool(QChar)> &isSeparator)
{
    QStringList parts;
    QString current;
    for (const QChar c : text) {
        if (!isSeparator(c)) {
            current.append(c);
            continue;
        }
        if (!current.isEmpty())
            parts.append(current);
        current.clear();
    }
    // The last run has no separator after it, so the loop has not stored it yet.
    if (!current.isEmpty())
        parts.append(current);
    return parts;
}

QStringList splitLines(const QString &text)
{
    return splitWhere(text, [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
    });
}

namespace {
thread_local const MeasuredFolders *t_measured = nullptr;
} // namespace

// Keeps the address, not a copy, so `measured` must outlive the scope. The earlier pointer is kept
// so that a nested scope hands back to the outer one when it ends.
MeasuredScope::MeasuredScope(const MeasuredFolders &measured) : m_previous(t_measured) { t_measured = &measured; }

MeasuredScope::~MeasuredScope() { t_measured = m_previous; }

qint64 measuredSize(const QString &path, const CancelToken &cancel)
{
    try {
        if (t_measured)
            return t_measured->directorySize(path, {}, cancel);
        return FileSizer::directorySize(path, {}, cancel).bytes;
    } catch (const CancelledError &) {
        return 0;
    }
}

} // namespace ToolInventoryFiles
