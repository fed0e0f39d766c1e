// Renders named states offscreen into PNG files: for people to look at, not
// for pixel comparison. With --check-words it renders nothing and fails when
// a state shows a text that names another system's places or tools; with
// --check-labels it fails when a state shows a text it cannot show whole.
// --text-scale F builds every state with its text F times larger.
//   sweepstead_screenshots [--out DIR] [--list] [--check-words] [--check-labels] [--text-scale F] [names...]
#include "design/QBControlStyle.h"
#include "design/QBIconCache.h"
#include "screenshots/LabelFit.h"
#include "reclaim/ReportExport.h"
#include "scan/ReportSnapshot.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "screenshots/VisibleTexts.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>

// The object keeps nothing itself: constructing it files an Entry under `name` in all(), so a
// static object in any .cpp file registers its state before main() runs. Plain assignment means a
// second state with the same name silently replaces the first.
ScreenshotState::ScreenshotState(const char *name, ColorScheme scheme, Factory factory, double textScale,
                                 QStringList absent)
{
    all()[QString::fromUtf8(name)] = Entry{scheme, std::move(factory), textScale, std::move(absent)};
}

std::map<QString, ScreenshotState::Entry> &ScreenshotState::all()
{
    // Built on the first call, so registering works whichever file's static objects are
    // initialised first. A namespace-level map could still be unconstructed when another file's
    // state writes to it.
    static std::map<QString, Entry> states;
    return states;
}

namespace {
// Keeps serving events until the time is up, so timers and delayed layouts get their turn, not
// only what is pending now. The body runs at least once, even for 0.
void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    } while (timer.elapsed() < milliseconds);
}

// The desktop's text size the states are drawn with, before any scaling.
constexpr double kBodyPointSize = 10;
// --text-scale: a scale over every state's own.
double extraTextScale = 1.0;

// Font, scheme and palette belong to the whole application and stay set after a state, so each
// call sets all of them, before the factory runs. The point size is worked out from the constant,
// not from the current font, so scales don't pile up: a 1.5 state under --text-scale 2 gets 10 *
// 1.5 * 2 = 30 points. Returns null when the factory does.
std::unique_ptr<QWidget> shown(const QString &name, const ScreenshotState::Entry &entry)
{
    QFont font = QApplication::font();
    font.setPointSizeF(kBodyPointSize * entry.textScale * extraTextScale);
    QApplication::setFont(font);
    QBAppearance::instance().forceScheme(entry.scheme);
    QApplication::setPalette(QBAppearance::standardPalette(entry.scheme));
    std::unique_ptr<QWidget> widget(entry.factory());
    if (!widget) {
        std::fprintf(stderr, "%s: no widget\n", qPrintable(name));
        return nullptr;
    }
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    // 640x480 is what Qt gives a top-level widget nobody has sized. WA_Resized tells that from a
    // factory that asked for exactly this size, which is kept. Otherwise a hint of 150x300 becomes
    // 200x300.
    if (widget->size() == QSize(640, 480) && !widget->testAttribute(Qt::WA_Resized))
        widget->resize(widget->sizeHint().expandedTo(QSize(200, 100)));
    widget->show();
    settle(150);
    // Icon files are decoded on workers while the first paint draws symbols.
    QBIconCache::shared().waitForWorkers();
    // A second, shorter round handles events left by the finished workers before the caller looks
    // at the widget.
    settle(50);
    return widget;
}

// Goes on after a fault, so one run lists them all; a text that fails several checks is printed
// once for each.
bool checkWords(const QString &name, const ScreenshotState::Entry &entry)
{
    std::unique_ptr<QWidget> widget = shown(name, entry);
    if (!widget)
        return false;
    bool clean = true;
    const auto fault = [&](const QString &word, const QString &text) {
        std::fprintf(stderr, "%s: \"%s\" in %s\n", qPrintable(name), qPrintable(word), qPrintable(text));
        clean = false;
    };
    const QStringList texts = VisibleTexts::collect(widget.get());
    for (const QString &text : texts) {
        if (const QString word = VisibleTexts::foreignPlatformWord(text); !word.isEmpty())
            fault(word, text);
        if (const QString word = VisibleTexts::jargon(text); !word.isEmpty())
            fault(word, text);
        if (const QString word = VisibleTexts::untrue(text); !word.isEmpty())
            fault(word, text);
        // The match is case-sensitive and finds parts of words: "Homebrew" is found in "Homebrew
        // caches" but not in "homebrew".
        for (const QString &absent : entry.absent)
            if (text.contains(absent))
                fault(absent, text);
    }
    for (const QString &text : VisibleTexts::saidTwice(widget.get()))
        fault(QStringLiteral("said twice"), text);
    // Takes the whole list, since a contradiction lies between two texts and not within one.
    for (const QString &pair : VisibleTexts::contradictions(texts))
        fault(QStringLiteral("said both"), pair);
    return clean;
}

// The exported Markdown report of the Linux home, after a Trash move: its
// words are the reader's too.
bool checkReportWords()
{
    // The pipeline is a default one and the findings come from the fixture; the recorded Trash
    // move gives the report something reclaimed to tell of.
    auto scan = std::make_unique<ScanService>(fixedVolume(), ScanPipeline());
    ScanFixture::fill(*scan, ScreenshotStates::fixture());
    scan->recordReclaimed(52'000, ScanService::ReclaimedTo::trash);
    const QString markdown = ReportExport::markdown(ReportSnapshot::make(*scan, QDateTime::currentDateTimeUtc()));
    bool clean = true;
    for (const QString &line : markdown.split(QLatin1Char('\n')))
        if (const QString word = VisibleTexts::jargon(line); !word.isEmpty()) {
            std::fprintf(stderr, "Markdown report: \"%s\" in %s\n", qPrintable(word), qPrintable(line));
            clean = false;
        }
    // The service is stopped and destroyed before the wait, so its pool work has ended when the
    // first state is built.
    scan->stop();
    scan.reset();
    QThreadPool::globalInstance()->waitForDone();
    return clean;
}

bool checkLabels(const QString &name, const ScreenshotState::Entry &entry)
{
    std::unique_ptr<QWidget> widget = shown(name, entry);
    if (!widget)
        return false;
    const QStringList cramped = LabelFit::cramped(widget.get());
    for (const QString &text : cramped)
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(text));
    return cramped.isEmpty();
}

// The path is printed only once the image is saved. Saving creates no folder, so `outDir` must
// exist; main() makes it.
bool render(const QString &name, const ScreenshotState::Entry &entry, const QString &outDir)
{
    std::unique_ptr<QWidget> widget = shown(name, entry);
    if (!widget)
        return false;
    const QString file = QDir(outDir).filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(file)) {
        std::fprintf(stderr, "%s: cannot write %s\n", qPrintable(name), qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first. It
    // also overrides a value set by the caller.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // States are built from fixtures; they never see the real home folder.
    TestEnvironment::isolateProcess();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Sweepstead"));
    QCoreApplication::setApplicationName(QStringLiteral("Sweepstead"));
    QApplication::setStyle(new QBControlStyle(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));

    QStringList args = app.arguments().mid(1);
    QString outDir = QStringLiteral("screenshots");
    QStringList names;
    enum class Mode { render, words, labels } mode = Mode::render;
    for (int i = 0; i < args.size(); ++i) {
        // Without a value after it, "--out" falls through to the names and is reported as an
        // unknown state, as is a misspelt option.
        if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
            outDir = args[++i];
        } else if (args[i] == QLatin1String("--check-words")) {
            mode = Mode::words;
        } else if (args[i] == QLatin1String("--check-labels")) {
            mode = Mode::labels;
        } else if (args[i] == QLatin1String("--text-scale") && i + 1 < args.size()) {
            extraTextScale = std::max(0.5, args[++i].toDouble());
        } else if (args[i] == QLatin1String("--list")) {
            for (const auto &[name, entry] : ScreenshotState::all())
                std::printf("%s\n", qPrintable(name));
            return 0;
        } else {
            names << args[i];
        }
    }
    const auto &states = ScreenshotState::all();
    if (names.isEmpty())
        for (const auto &[name, entry] : states)
            names << name;
    if (mode == Mode::render)
        QDir().mkpath(outDir);
    int failures = 0;
    // Runs in words mode even when only some states are named, and counts as one failure however
    // many lines it finds.
    if (mode == Mode::words && !checkReportWords())
        ++failures;
    for (const QString &name : names) {
        auto it = states.find(name);
        if (it == states.end()) {
            std::fprintf(stderr, "unknown state: %s (see --list)\n", qPrintable(name));
            ++failures;
            continue;
        }
        const bool passed = mode == Mode::words    ? checkWords(name, it->second)
                            : mode == Mode::labels ? checkLabels(name, it->second)
                                                   : render(name, it->second, outDir);
        if (!passed)
            ++failures;
    }
    // The count itself is not returned: POSIX keeps only the low 8 bits of an exit status, so 256
    // failures would read as success.
    return failures == 0 ? 0 : 1;
}
