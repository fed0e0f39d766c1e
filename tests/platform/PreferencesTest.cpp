/*
 * Writes values through the setters of Preferences and checks that its getters answer the same,
 * first while QSettings still holds them in memory and then after parsing them back from the INI
 * file. The fixture's bothWays() runs one check in both states, so a value that loses its type as
 * text fails "from disk". A getter answers nothing when its key is absent or holds another kind of
 * value. The last test reads a file that Preferences did not write.
 */
#include "platform/Preferences.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// QSettings keeps what this process wrote, with its types, until the file
// changes on disk; a real restart reads everything back from the INI text.
// Moving the file's time makes the next read parse the file as a restart would.
void rereadAsAfterRestart()
{
    QFile file(Preferences::filePath());
    // ReadWrite leaves the stored text as it is, where WriteOnly would cut it to nothing. A failed
    // ASSERT leaves just this helper, and the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    ASSERT_TRUE(file.setFileTime(modified.addSecs(-10), QFileDevice::FileModificationTime));
}

class PreferencesFile : public IsolatedTest {
protected:
    // Each check runs on the cached value and again on the value read from disk.
    template <typename Check>
    void bothWays(Check check)
    {
        check("cached");
        // The cached check has to come first: after this the typed value in memory gives way to
        // what the text yields.
        rereadAsAfterRestart();
        check("from disk");
    }
};
} // namespace

TEST_F(PreferencesFile, LivesUnderXdgConfigHome)
{
    EXPECT_EQ(Preferences::filePath(), env.configHome() + "/Sweepstead/Sweepstead.conf");
    Preferences::setString("Terms.acceptedVersion", "3");
    EXPECT_TRUE(QFile::exists(env.configHome() + "/Sweepstead/Sweepstead.conf"));

    // filePath() has to follow the environment on each call; a path worked out once would fail the
    // two checks below.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Preferences::filePath(), env.home() + "/.config/Sweepstead/Sweepstead.conf");
    qputenv("XDG_CONFIG_HOME", "relative/config"); // not absolute: ignored, as XDG asks
    EXPECT_EQ(Preferences::filePath(), env.home() + "/.config/Sweepstead/Sweepstead.conf");
}

TEST_F(PreferencesFile, ValuesRoundTrip)
{
    // These include what means something in INI text or to QSettings: a leading @ marks an encoded
    // type, a bare comma splits a value into a list, and brackets open a section. Unescaped, they
    // would come back changed.
    const QList<QString> strings = {"", "plain", "@starts with at", "a, b", "x=y; z", "line\nbreak",
                                    QString::fromUtf8("Grüße – 😀"), "\"quoted\"", "back\\slash", "[General]"};
    for (const QString &s : strings) {
        Preferences::setString("Some.string", s);
        bothWays([&](const char *when) { EXPECT_EQ(Preferences::string("Some.string"), s) << when << ": " << s.toStdString(); });
    }

    // The explicit length keeps the zero byte in front; measured as a C string, that blob would be
    // empty. The last blob looks like the wrapper QSettings puts around byte arrays and has to
    // survive as content.
    const QList<QByteArray> blobs = {QByteArray(), QByteArray("\x00\xFF\x01\n", 4), QByteArray("[{\"json\":1}]"),
                                     QByteArray("@ByteArray(trick)")};
    for (const QByteArray &b : blobs) {
        Preferences::setData("FolderAccess.decisions", b);
        bothWays([&](const char *when) { EXPECT_EQ(Preferences::data("FolderAccess.decisions"), b) << when; });
    }

    for (qint64 n : {qint64(0), qint64(-5), qint64(1) << 40, std::numeric_limits<qint64>::max()}) {
        Preferences::setInteger("Analytics.scanCount", n);
        bothWays([&](const char *when) {
            EXPECT_EQ(Preferences::integer("Analytics.scanCount"), n) << when;
            // A number in the file is just digits, so the key also answers as text, and the cached
            // integer has to agree.
            EXPECT_EQ(Preferences::string("Analytics.scanCount"), QString::number(n)) << when;
        });
    }
    for (bool b : {true, false}) {
        Preferences::setBoolean("Analytics.scanStarted", b);
        bothWays([&](const char *when) { EXPECT_EQ(Preferences::boolean("Analytics.scanStarted"), b) << when; });
    }
}

TEST_F(PreferencesFile, StringListsOfEveryLengthRoundTrip)
{
    // QSettings writes an empty list as an invalid value and a list of one like a plain string, so
    // lengths 0 and 1 lose their type unless lists get a form of their own.
    const QList<QStringList> lists = {
        {},
        {""},
        {"one"},
        {"/home/me/Projects"},
        {"a", "b"},
        {"", ""},
        {"with, comma", "@at", "x=y", "quote\"s", "@sweepstead-list"},
    };
    for (const QStringList &list : lists) {
        Preferences::setStringList("sweepstead.ignoredPaths", list);
        bothWays([&](const char *when) {
            EXPECT_EQ(Preferences::stringList("sweepstead.ignoredPaths"), list) << when << ": " << list.join('|').toStdString();
        });
    }
}

TEST_F(PreferencesFile, MissingAndMistypedValuesAnswerNothing)
{
    const QString never = "Never.written";
    EXPECT_FALSE(Preferences::contains(never));
    EXPECT_FALSE(Preferences::string(never));
    EXPECT_FALSE(Preferences::data(never));
    EXPECT_FALSE(Preferences::integer(never));
    EXPECT_FALSE(Preferences::boolean(never));
    EXPECT_FALSE(Preferences::stringList(never));

    Preferences::setString("Text", "not a number");
    Preferences::setValue("Plain.list", QStringList{"a", "b"}); // not written as a string list of ours
    Preferences::setData("Bytes", "abc");
    Preferences::setStringList("List", {"1"});
    Preferences::setInteger("Number", 1);
    Preferences::setBoolean("Flag", true);
    // Nothing is converted across these kinds: 1 is not true, true is not 1, and the list {"1"} is
    // not the number 1.
    bothWays([](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(Preferences::data("Text"));
        EXPECT_FALSE(Preferences::integer("Text"));
        EXPECT_FALSE(Preferences::boolean("Text"));
        EXPECT_FALSE(Preferences::stringList("Text"));
        EXPECT_FALSE(Preferences::stringList("Plain.list"));
        EXPECT_FALSE(Preferences::string("Plain.list"));
        EXPECT_FALSE(Preferences::string("Bytes"));
        EXPECT_FALSE(Preferences::stringList("Bytes"));
        EXPECT_FALSE(Preferences::integer("Bytes"));
        EXPECT_FALSE(Preferences::data("List"));
        EXPECT_FALSE(Preferences::integer("List"));
        EXPECT_FALSE(Preferences::string("List"));
        EXPECT_FALSE(Preferences::boolean("Number"));
        EXPECT_FALSE(Preferences::data("Number"));
        EXPECT_FALSE(Preferences::integer("Flag"));
        EXPECT_FALSE(Preferences::stringList("Flag"));
    });

    Preferences::setString("Gone", "x");
    EXPECT_TRUE(Preferences::contains("Gone"));
    Preferences::remove("Gone");
    EXPECT_FALSE(Preferences::contains("Gone"));
    EXPECT_FALSE(Preferences::string("Gone"));
}

TEST_F(PreferencesFile, ReadsWhatAnotherWriterLeftInTheFile)
{
    QFile file(Preferences::filePath());
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nTerms.acceptedVersion=4\nAnalytics.enabled=true\n");
    file.close();
    // Text from another writer carries no type, so the one stored 4 has to answer both as an
    // integer and as a string.
    EXPECT_EQ(Preferences::integer("Terms.acceptedVersion"), 4);
    EXPECT_EQ(Preferences::string("Terms.acceptedVersion"), QString("4"));
    EXPECT_EQ(Preferences::boolean("Analytics.enabled"), true);
}
