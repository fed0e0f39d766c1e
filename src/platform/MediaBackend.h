#pragma once
#include <QList>
#include <QString>
#include <utility>

// The media backend Qt Multimedia loads here (GStreamer) keeps a registry of
// its plugins, by default in ~/.cache/gstreamer-1.0: the first video
// thumbnail or preview would make that folder and a file of about a
// megabyte for a user who only looked. Its place is set through the
// environment before the backend starts, in the frame helper's and in the
// window's process, so it lies in the application's own cache folder.
namespace MediaBackend {

// The registry's file in the application's cache folder
// ($XDG_CACHE_HOME/Sweepstead/gstreamer-1.0/registry.<cpu>.bin).
QString registryFile();
// The variables to set, with their values: ours, or the user's own where
// this process has them already.
QList<std::pair<QString, QString>> environment();
// Sets them in this process, where the user has not set them, and makes the
// registry's folder; before any media object is made.
void keepFilesInOurCache();

} // namespace MediaBackend
