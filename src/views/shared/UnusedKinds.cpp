/*
 * Maps each kind of personal file to the text and the symbol name that views show for it, through
 * two switches that must stay in step.
 */
#include "views/shared/UnusedKinds.h"

namespace UnusedKinds {

QString label(UnusedFileKind kind)
{
    switch (kind) {
    case UnusedFileKind::document: return QStringLiteral("Documents");
    case UnusedFileKind::photo: return QStringLiteral("Photos");
    case UnusedFileKind::video: return QStringLiteral("Video");
    case UnusedFileKind::audio: return QStringLiteral("Audio");
    case UnusedFileKind::archive: return QStringLiteral("Archives");
    // Leaves the switch for the shared return below, which also catches a value outside the enum.
    // With no default label, compilers can warn when a new kind is not handled.
    case UnusedFileKind::other: break;
    }
    return QStringLiteral("Other");
}

QString symbol(UnusedFileKind kind)
{
    switch (kind) {
    case UnusedFileKind::document: return QStringLiteral("doc");
    case UnusedFileKind::photo: return QStringLiteral("photo");
    case UnusedFileKind::video: return QStringLiteral("film");
    case UnusedFileKind::audio: return QStringLiteral("waveform");
    case UnusedFileKind::archive: return QStringLiteral("archivebox");
    case UnusedFileKind::other: break;
    }
    return QStringLiteral("doc.questionmark");
}

} // namespace UnusedKinds
