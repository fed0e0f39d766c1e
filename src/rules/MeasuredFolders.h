#pragma once
#include "platform/Cancel.h"
#include "rules/FileSizer.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

// The folder sizes one walk of a scan has measured (the volume map's),
// handed to the scan's later steps so that they take a folder's size from
// there instead of reading the folder again; only what the walk did not
// cover is walked. A size is what removing the folder frees, as
// `FileSizer::directorySize` gives it (not the map's share). Made once, then
// only read: copies share the sizes, and any thread may ask.
//
// Beside the sizes, the walk hands on the Python environments it met (the
// folders holding a "pyvenv.cfg"), wherever they lie, so that the version
// managers' inventory finds every environment made from one of their
// versions without a list of places.
class MeasuredFolders {
public:
    MeasuredFolders() = default;
    // Keys: standardised paths in the file system's encoding.
    explicit MeasuredFolders(std::unordered_map<std::string, qint64> sizes, QStringList environmentFolders = {});

    // The size of the folder at `path` (standardised first), when measured.
    std::optional<qint64> size(const QString &path) const;
    qsizetype count() const { return m_sizes ? qsizetype(m_sizes->size()) : 0; }

    // The folder's size: measured already, else walked now. Throws CancelledError as `FileSizer::directorySize` does.
    qint64 directorySize(const QString &path, const FileSizer::ProgressCallback &progress = {},
                         const CancelToken &cancel = CancelToken::never()) const;
    // Sizes a listing's subfolders the same way (for `FileSizer::listFolder`);
    // a cancelled measurement counts 0.
    FileSizer::SubfolderSize subfolderSizes(const CancelToken &cancel = CancelToken::never()) const;

    // The folders the walk found a "pyvenv.cfg" in, each once.
    const QStringList &environmentFolders() const { return m_environments; }

private:
    std::shared_ptr<const std::unordered_map<std::string, qint64>> m_sizes;
    QStringList m_environments;
};
