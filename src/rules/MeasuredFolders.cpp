/*
 * Answers folder sizes from a map measured earlier and falls back to a FileSizer walk for paths
 * the map does not hold. The lookup is in size, the fallback in directorySize, and subfolderSizes
 * wraps both as a callback for listings.
 */
#include "rules/MeasuredFolders.h"

#include "platform/NativeName.h"
#include "platform/PathUtils.h"

MeasuredFolders::MeasuredFolders(std::unordered_map<std::string, qint64> sizes, QStringList environmentFolders)
    : m_sizes(std::make_shared<const std::unordered_map<std::string, qint64>>(std::move(sizes))),
      m_environments(std::move(environmentFolders))
{
}

std::optional<qint64> MeasuredFolders::size(const QString &path) const
{
    if (!m_sizes || m_sizes->empty())
        return std::nullopt;
    const auto it = m_sizes->find(NativeName::bytes(standardizePath(path)).toStdString());
    if (it == m_sizes->end())
        return std::nullopt;
    return it->second;
}

qint64 MeasuredFolders::directorySize(const QString &path, const FileSizer::ProgressCallback &progress,
                                      const CancelToken &cancel) const
{
    if (const std::optional<qint64> known = size(path))
        return *known;
    return FileSizer::directorySize(path, progress, cancel).bytes;
}

FileSizer::SubfolderSize MeasuredFolders::subfolderSizes(const CancelToken &cancel) const
{
    // The callback holds its own copy of this object and of the token, so it may outlive both; the
    // size map is shared, not copied.
    return [measured = *this, cancel](const QString &path) -> std::optional<qint64> {
        try {
            return measured.directorySize(path, {}, cancel);
        } catch (const CancelledError &) {
            // A value of 0 keeps the folder in the listing, where none would drop it.
            return 0;
        }
    };
}
