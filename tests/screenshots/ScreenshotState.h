#pragma once
// Named states of the screenshot program. A view adds its states by adding a
// .cpp file to this folder (or a subfolder) that registers them:
//
//   static const ScreenshotState mainWindow(
//       "window-empty", ColorScheme::light, [] { auto *w = new MainWindow(...); w->resize(1100, 720); return w; });
//
// The program sets the scheme and its palette before it calls the factory,
// shows the returned widget offscreen at the size it was given (or its size
// hint), lets pending events run, and saves build/screenshots/<name>.png.
// A state made with a text scale is built with the desktop's text set that
// much larger (1.5 is a large-text accessibility setting). A state may name
// words that would be untrue in it (`absent`: "Homebrew" where the scan
// found none); --check-words fails when one shows.
#include "design/QBAppearance.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>

struct ScreenshotState {
    using Factory = std::function<QWidget *()>;
    struct Entry {
        ColorScheme scheme;
        Factory factory;
        double textScale = 1.0;
        QStringList absent;
    };

    ScreenshotState(const char *name, ColorScheme scheme, Factory factory, double textScale = 1.0,
                    QStringList absent = {});
    // Every registered state by name (sorted).
    static std::map<QString, Entry> &all();
};
