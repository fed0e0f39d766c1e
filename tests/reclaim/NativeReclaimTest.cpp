/*
 * Checks how reclaim tokens of the form "kind:value" become button titles, confirmation texts and,
 * through perform, actions. Emulator tokens are joined into one shell script for the terminal,
 * while login and background items go to an in-process remover; a selection mixing both is
 * refused. RecordingActions takes the place of both receivers, so the tests compare the exact
 * commands without running them. The fixture redirects system paths and clears the Android
 * variables before each of its tests, so that tools are found only where a test creates them.
 */
#include "reclaim/NativeReclaim.h"
#include "platform/Format.h"
#include "platform/SystemPaths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace NativeReclaim;

namespace {
// Has the shape of a device identifier, which simctl-device tokens need: words such as "all" or
// "booted", which simctl itself would accept, are rejected as tokens.
const QString kUdid = QStringLiteral("6A1F0C3E-9B7D-4E2A-8C11-0F5D2B7A9E44");

// Records what a native reclaim asked of the terminal runner and the
// in-process remover.
class RecordingActions : public NativeReclaimActions {
public:
    struct TerminalRun {
        QString label, executable;
        QStringList arguments;
        QString tag;
        TerminalRunner::DoneNote note;
        std::optional<QString> formula;
    };
    QList<TerminalRun> terminalRuns;
    QList<QStringList> backgroundRuns;

    UninstallerActionResult runInTerminal(const QString &label, const QString &executable, const QStringList &arguments,
                                          const QString &tag, TerminalRunner::DoneNote note,
                                          const std::optional<QString> &formula) override
    {
        terminalRuns.append({label, executable, arguments, tag, note, formula});
        // A fixed answer that carries the label through, so a test can compare the whole result of
        // perform and see which label it chose. No terminal is opened.
        return UninstallerActionResult::openedBrewInTerminal(label, "/run/marker.status");
    }
    UninstallerActionResult removeOrphanBackgroundItems(const QStringList &tokens) override
    {
        backgroundRuns.append(tokens);
        return UninstallerActionResult::completedInProcess("Moved a.plist to Trash");
    }
};

// Sets or removes environment variables for one test.
class ScopedEnvironment {
public:
    void set(const char *name, const QString &value)
    {
        // Has to come before the write, because afterwards the earlier value can no longer be
        // read.
        remember(name);
        qputenv(name, value.toLocal8Bit());
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }

private:
    void remember(const char *name)
    {
        // An unset variable is kept as nullopt, apart from one set to an empty string, since
        // qgetenv returns an empty array for both.
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    }
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

class NativeReclaimTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        // System locations are looked up below "sys" from here on, which is why tests create a
        // tool for /usr/local under "sys/usr/local".
        SystemPaths::setRoot(env.path("sys"));
        // An Android SDK set up on the machine running the tests would otherwise be found and
        // change the results.
        environment.unset("ANDROID_HOME");
        environment.unset("ANDROID_SDK_ROOT");
    }
    // Creates a fake tool from one relative path by splitting it at the last slash:
    // "sdkroot/bin/x" becomes the folder "sdkroot/bin" and the name "x". The result is the tool's
    // path, ready to compare with a lookup.
    QString tool(const QString &relative) { return FakeTool::create(env.path(relative).section('/', 0, -2), relative.section('/', -1), {}); }

    ScopedEnvironment environment;
    RecordingActions actions;
};
} // namespace

TEST(NativeReclaimTokens, ReadsEachTokenByItsKind)
{
    struct Case {
        QString token;
        std::optional<Token> expected;
    };
    // The kind ends at the first colon, so "ABC:def" stays one value. Space around the value is
    // trimmed, but space before the kind or another letter case in it is not forgiven. Values are
    // limited by kind: emulator names may not start with a dash, which a tool would read as an
    // option, nor hold a slash; paths have to start at "/" or "~"; a login item may not span
    // lines.
    const QList<Case> cases{
        {"simctl-runtime:ABC:def", Token{Kind::simctlRuntime, "ABC:def"}},
        {"simctl-device: " + kUdid + "\n", Token{Kind::simctlDevice, kUdid}},
        {"simctl-device:" + kUdid.toLower(), Token{Kind::simctlDevice, kUdid.toLower()}},
        {"simctl-device:all", std::nullopt},
        {"simctl-device:booted", std::nullopt},
        {" simctl-runtime:ABC", std::nullopt},
        {"Simctl-Runtime:ABC", std::nullopt},
        {"avdmanager:   ", std::nullopt},
        {"avdmanager", std::nullopt},
        {"avdmanager:Pixel_8 API 34", Token{Kind::avdmanager, "Pixel_8 API 34"}},
        {"avdmanager:-all", std::nullopt},
        {"avdmanager:../other", std::nullopt},
        {"huawei-emu:Mate 60", Token{Kind::huaweiEmulator, "Mate 60"}},
        {"huawei-emu:a/b", std::nullopt},
        {"launch-agent:~/Library/LaunchAgents/a.plist", Token{Kind::launchAgent, "~/Library/LaunchAgents/a.plist"}},
        {"launch-agent:Library/a.plist", std::nullopt},
        {"trash-helper:/Applications/Helper.app", Token{Kind::trashHelper, "/Applications/Helper.app"}},
        {"trash-helper:./Helper.app", std::nullopt},
        {"login-item:Old Helper", Token{Kind::loginItem, "Old Helper"}},
        {"login-item:Old\nHelper", std::nullopt},
        {"unknown:x", std::nullopt},
    };
    for (const Case &c : cases) {
        // A rejected token is dropped without an error, so a single bad one gives an empty list.
        const QList<Token> parsed = parseTokens({c.token});
        if (c.expected)
            EXPECT_EQ(parsed, QList<Token>({*c.expected})) << c.token.toStdString();
        else
            EXPECT_TRUE(parsed.isEmpty()) << c.token.toStdString();
    }
    // Order and duplicates stay.
    EXPECT_EQ(parseTokens({"avdmanager:b", "avdmanager:a", "avdmanager:b"}),
              QList<Token>({{Kind::avdmanager, "b"}, {Kind::avdmanager, "a"}, {Kind::avdmanager, "b"}}));
}

TEST(NativeReclaimTexts, TitlesAndConfirmationsFollowTheKinds)
{
    const QString size = formatByteCount(1'500'000);
    const QString runtime = "simctl-runtime:R1", device = "simctl-device:" + kUdid;
    struct Case {
        QStringList tokens;
        QString title;
        QString tool; // empty: the background text
    };
    const QString apple = "Apple’s `simctl` (safer than Trash)";
    const QString every = "each platform’s official CLI (safer than Trash)";
    // One kind alone names its tool in the title. Runtimes and devices together get the general
    // title but still share the simctl text. Adding a background item to an emulator, or giving
    // only unreadable tokens, falls back to the text for several platforms; background items alone
    // get their own wording.
    const QList<Case> cases{
        {{runtime, "simctl-runtime:R2"}, "Delete with simctl… (" + size + ")", apple},
        {{runtime, device}, "Delete with official tool… (" + size + ")", apple},
        {{"avdmanager:Pixel"}, "Delete with avdmanager… (" + size + ")",
         "Android `avdmanager delete avd` (same as Device Manager)"},
        {{"huawei-emu:Mate"}, "Delete with Emulator… (" + size + ")", "DevEco `Emulator -delete` (official remover)"},
        {{"avdmanager:Pixel", "login-item:Old"}, "Delete with official tool… (" + size + ")", every},
        {{"nonsense", "simctl-device:all"}, "Delete with official tool… (" + size + ")", every},
        {{"login-item:Old", "launch-agent:/a.plist"}, "Remove selected… (" + size + ")", QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(buttonTitle(c.tokens, 1'500'000), c.title) << c.tokens.join(' ').toStdString();
        const QString expected = c.tool.isEmpty()
                                   ? "Selected: 1.5 MB\n\nSweepstead will stop and disable the selected user units "
                                     "(systemctl --user disable --now) and move them, the selected autostart entries and "
                                     "leftover helper apps to the Trash. The system's own entries (/etc/xdg/autostart, "
                                     "system units) are never touched."
                                   : "Selected: 1.5 MB\n\nThis runs " + c.tool + ". Sweepstead refreshes when the command finishes.";
        EXPECT_EQ(confirmationText(c.tokens, "1.5 MB"), expected) << c.tokens.join(' ').toStdString();
        // Uses the empty tool column as the expected answer. A selection without a readable token
        // does not count as background-only.
        EXPECT_EQ(isBackgroundOnly(c.tokens), c.tool.isEmpty()) << c.tokens.join(' ').toStdString();
    }
    // With a size of zero the brackets are left out, so the button does not promise that nothing
    // will be freed.
    EXPECT_EQ(buttonTitle({"login-item:Old"}, 0), "Remove selected…");
}

TEST(NativeReclaimTexts, ShellQuoting)
{
    // Text made of plain characters stays bare, accented letters included. The rest goes into
    // single quotes, where the shell expands nothing. A quote inside has to close the string, add
    // an escaped quote and open it again: it's becomes 'it'\''s'. Empty text becomes '' so that
    // the argument does not vanish from the command.
    const QList<std::pair<QString, QString>> cases{
        {"", "''"},
        {"Pixel_8-API.34/x:y@z", "Pixel_8-API.34/x:y@z"},
        {"Pixel 8", "'Pixel 8'"},
        {"a(b)", "'a(b)'"},
        {"$HOME", "'$HOME'"},
        {"say \"hi\"", "'say \"hi\"'"},
        {"it's", "'it'\\''s'"},
        {"Téléphone", "Téléphone"},
        {"a;rm -rf ~", "'a;rm -rf ~'"},
        {"line\nbreak", "'line\nbreak'"},
    };
    for (const auto &[text, quoted] : cases)
        EXPECT_EQ(shellQuote(text), quoted) << text.toStdString();
    // Differs from shellQuote on purpose of the check: empty text has no character that needs
    // quoting, though shellQuote still writes it as ''.
    EXPECT_FALSE(needsShellQuoting(""));
}

TEST_F(NativeReclaimTest, SimulatorLinesRunThroughTheSystemsToolInALoginShell)
{
    // The folder name holds a space, so the tool's own path has to be quoted in the script as
    // well, not just the values.
    SystemPaths::setTool(SystemPaths::Xcrun, env.path("dev tools/xcrun"));
    SystemPaths::setTool(SystemPaths::Bash, "/usr/bin/bash");
    // Three usable tokens give three lines in the order selected; "garbage" is left out and does
    // not stop the others.
    const UninstallerActionResult result
        = perform({"simctl-runtime:R1", "simctl-runtime:it's", "simctl-device:" + kUdid, "garbage"}, actions);
    EXPECT_EQ(result, UninstallerActionResult::openedBrewInTerminal("Delete with official tool…", "/run/marker.status"));
    ASSERT_EQ(actions.terminalRuns.size(), 1);
    const RecordingActions::TerminalRun &run = actions.terminalRuns[0];
    const QString xcrun = "'" + env.path("dev tools/xcrun") + "'";
    EXPECT_EQ(run.executable, "/usr/bin/bash");
    // "|| exit $?" ends the script at the first command that fails and passes on its status.
    // Without it, the status of the last line would hide an earlier failure.
    EXPECT_EQ(run.arguments, QStringList({"-lc", xcrun + " simctl runtime delete R1 || exit $?\n" + xcrun
                                                      + " simctl runtime delete 'it'\\''s' || exit $?\n" + xcrun
                                                      + " simctl delete " + kUdid + " || exit $?"}));
    EXPECT_EQ(run.tag, "sweepstead-native-reclaim");
    EXPECT_EQ(TerminalRunner::doneNoteText(run.note), "Sweepstead will refresh this finding when the command finishes.");
    EXPECT_FALSE(run.formula);

    perform({"simctl-runtime:R1"}, actions);
    EXPECT_EQ(actions.terminalRuns.last().label, "Delete with simctl…");
}

TEST_F(NativeReclaimTest, AvdmanagerIsLookedForInOrder)
{
    // ANDROID_HOME wins over ANDROID_SDK_ROOT even without an avdmanager; the
    // fixed places are still tried.
    const QString sdkRoot = tool("sdkroot/cmdline-tools/latest/bin/avdmanager");
    environment.set("ANDROID_HOME", env.makeFolder("androidhome"));
    environment.set("ANDROID_SDK_ROOT", env.path("sdkroot"));
    EXPECT_EQ(avdmanagerPath(), std::nullopt);
    // From here the fixed places are filled from the lowest rank to the highest, so each new tool
    // has to take over from the one before: Android/Sdk, a versioned folder in
    // Library/Android/sdk, the shared command-line tools, and last the older tools/bin.
    const QString linuxSdk = tool("home/Android/Sdk/cmdline-tools/latest/bin/avdmanager");
    EXPECT_EQ(avdmanagerPath(), linuxSdk);
    const QString versioned = tool("home/Library/Android/sdk/cmdline-tools/12.0/bin/avdmanager");
    EXPECT_EQ(avdmanagerPath(), versioned);
    const QString brew = tool("sys/usr/local/share/android-commandlinetools/cmdline-tools/latest/bin/avdmanager");
    EXPECT_EQ(avdmanagerPath(), brew);
    const QString legacy = tool("home/Library/Android/sdk/tools/bin/avdmanager");
    EXPECT_EQ(avdmanagerPath(), legacy);

    // Now ANDROID_SDK_ROOT counts, and it wins over the four fixed places that are filled by this
    // time.
    environment.unset("ANDROID_HOME");
    EXPECT_EQ(avdmanagerPath(), sdkRoot);
    // A relative SDK folder is never looked up.
    const QString previous = QDir::currentPath();
    // From this folder the relative "sdkroot" would lead to the existing tool, so getting the
    // older fixed one shows that the relative value was passed over.
    QDir::setCurrent(env.root());
    environment.set("ANDROID_SDK_ROOT", "sdkroot");
    EXPECT_EQ(avdmanagerPath(), legacy);
    // The current folder belongs to the whole process, so it is put back before the test goes on.
    QDir::setCurrent(previous);
    // The folder named by ANDROID_HOME was empty until now; tools/bin inside it is accepted too
    // and comes before the fixed places.
    const QString fromHome = tool("androidhome/tools/bin/avdmanager");
    environment.set("ANDROID_HOME", env.path("androidhome"));
    EXPECT_EQ(avdmanagerPath(), fromHome);
}

TEST_F(NativeReclaimTest, EmulatorLinesNameTheFoundTools)
{
    const QString avd = tool("home/Android/Sdk/cmdline-tools/latest/bin/avdmanager");
    // Nothing found yet; the same call has to succeed once the tool exists, so a failed lookup
    // must not be remembered.
    EXPECT_EQ(devEcoEmulatorPath(), std::nullopt);
    const QString emulator = tool("sys/Applications/DevEco-Studio.app/Contents/tools/emulator/emulator/Emulator");
    EXPECT_EQ(devEcoEmulatorPath(), emulator);

    perform({"avdmanager:Pixel 8", "huawei-emu:Mate60"}, actions);
    ASSERT_EQ(actions.terminalRuns.size(), 1);
    // Argument 0 is "-lc", argument 1 the script. Each token uses its own tool's syntax, and only
    // the name with a space is quoted.
    EXPECT_EQ(actions.terminalRuns[0].arguments.at(1),
              avd + " delete avd -n 'Pixel 8' || exit $?\n" + emulator + " -delete Mate60 -force || exit $?");
    EXPECT_EQ(actions.terminalRuns[0].label, "Delete with official tool…");
}

TEST_F(NativeReclaimTest, RejectedSelectionsRunNothing)
{
    struct Case {
        QStringList tokens;
        QString message;
    };
    // The third case holds a usable device token next to one whose tool is missing: the whole
    // selection fails, so the device is not deleted alone. The last case mixes the two groups,
    // which is refused although both tokens are readable.
    const QList<Case> cases{
        {{}, "No official reclaim identifiers selected."},
        {{"simctl-device:all", "avdmanager:-rf", "nothing"}, "No official reclaim identifiers selected."},
        {{"simctl-device:" + kUdid, "avdmanager:Pixel"}, "Could not find avdmanager (install Android SDK cmdline-tools)."},
        {{"huawei-emu:Mate"}, "Could not find DevEco Emulator CLI."},
        {{"login-item:Old", "simctl-runtime:R1"},
         "Select either emulator reclaim or orphan login/background items — not both."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(perform(c.tokens, actions), UninstallerActionResult::failed(c.message)) << c.message.toStdString();
    // The same recorder served the whole loop, so empty lists here cover each case above.
    EXPECT_TRUE(actions.terminalRuns.isEmpty());
    EXPECT_TRUE(actions.backgroundRuns.isEmpty());

    const QStringList background{"login-item:Old", "launch-agent:/a.plist", "bogus"};
    EXPECT_EQ(perform(background, actions), UninstallerActionResult::completedInProcess("Moved a.plist to Trash"));
    // The remover gets the list as it was selected, "bogus" included; unreadable tokens are not
    // filtered out on this path.
    EXPECT_EQ(actions.backgroundRuns, QList<QStringList>({background}));
}
