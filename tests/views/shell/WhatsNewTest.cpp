/*
 * Checks which release notes are offered at launch and when the running build is recorded as seen.
 * A test writes a JSON resource, sets the running build and the stored last-seen build, and then
 * asks WhatsNewStore for its bullets and its decision. The decision has a side effect: when there
 * is nothing to present, the store records the current build at once, but when the sheet is due,
 * the old value stays until the sheet is closed.
 */
#include "views/shell/ShellTestSupport.h"

#include "platform/Preferences.h"
#include "views/shell/WhatsNewView.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// The helpers set the three inputs of the decision: the notes file, the running build and the
// stored build.
class WhatsNewTest : public ShellTest {
protected:
    void resource(const QByteArray &json)
    {
        WhatsNewStore::setResourcePathForTesting(env.writeText("WhatsNew.json", json));
    }
    void running(const QString &build)
    {
        AppInfo::setConstantsForTesting(AppInfo::Constants{build, QString("2.0"), std::nullopt});
    }
    static QString lastSeen() { return Preferences::string(WhatsNewStore::lastSeenBuildKey).value_or("<none>"); }
};

// The keys mix numbers with text, and the bullets of 41 include padding and a blank entry, so one
// resource covers filtering by build, trimming and the dropping of blanks.
const QByteArray kNotes = R"({"bulletsByBuild": {
    "39": ["old"], "41": ["  one  ", " ", "two"], "42": ["three"], "43": ["future"],
    "x.y": ["dotted"], "abc": ["letters"]}, "pending": ["later"]})";
} // namespace

TEST_F(WhatsNewTest, WhatIsShownAtLaunchOverBuildsAndResources)
{
    // In the rows that are not shown, storedAfter is the current build; in the shown rows it
    // equals stored. The bullets are compared just for shown rows.
    struct Case {
        const char *name;
        QByteArray json; // empty: no resource file
        std::optional<QString> stored;
        QString current;
        bool shown;
        QStringList bullets; // what the sheet would show
        QString storedAfter;
    };
    // The range excludes the stored build and includes the current one. From 40 to 42, the notes
    // of 39 and 43 stay out, "  one  " is trimmed, " " is dropped, and one, two and three remain.
    // If either build is no number, just the current build's own key is used, as with "abc" or
    // "x.y". "+041" counts as 41, but "42 " with its space is skipped. A wrongly typed "pending"
    // discards the whole payload, even when the bullets are valid.
    const QList<Case> cases = {
        {"fresh install", kNotes, std::nullopt, "42", false, {"three"}, "42"},
        {"empty stored value", kNotes, QString(""), "42", false, {"three"}, "42"},
        {"same build", kNotes, QString("42"), "42", false, {"three"}, "42"},
        {"update 40 to 42", kNotes, QString("40"), "42", true, {"one", "two", "three"}, "40"},
        {"nothing new", R"({"bulletsByBuild": {"39": ["a"], "43": ["b"]}})", QString("40"), "42", false, {}, "42"},
        {"downgrade", kNotes, QString("50"), "42", false, {}, "42"},
        {"stored letters", kNotes, QString("abc"), "42", true, {"three"}, "abc"},
        {"dotted current build", kNotes, QString("41"), "x.y", true, {"dotted"}, "41"},
        {"signs and zeros", R"({"bulletsByBuild": {"+041": ["a"], "-3": ["b"], "42 ": ["c"]}})", QString("40"), "42",
         true, {"a"}, "40"},
        {"missing resource", {}, QString("40"), "42", false, {}, "42"},
        {"malformed JSON", "{", QString("40"), "42", false, {}, "42"},
        {"pending of another type", R"({"bulletsByBuild": {"42": ["a"]}, "pending": 3})", QString("40"), "42", false,
         {}, "42"},
        {"bullets of another type", R"({"bulletsByBuild": {"42": "a"}})", QString("40"), "42", false, {}, "42"},
        {"no bulletsByBuild", R"({"pending": []})", QString("40"), "42", false, {}, "42"},
        {"build beyond 64 bits", R"({"bulletsByBuild": {"99999999999999999999": ["a"]}})", QString("40"), "42",
         false, {}, "42"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty array means no resource at all, so the path points at a file that was never
        // written.
        if (c.json.isEmpty())
            WhatsNewStore::setResourcePathForTesting(env.path("absent.json"));
        else
            resource(c.json);
        running(c.current);
        if (c.stored)
            Preferences::setString(WhatsNewStore::lastSeenBuildKey, *c.stored);
        else
            Preferences::remove(WhatsNewStore::lastSeenBuildKey);
        // The bullets are read before the decision, because shouldPresentAtLaunch() may overwrite
        // the stored build they are counted from.
        const QStringList bullets = WhatsNewStore::bulletsToShow();
        EXPECT_EQ(WhatsNewStore::shouldPresentAtLaunch(), c.shown);
        EXPECT_EQ(lastSeen(), c.storedAfter);
        if (c.shown) {
            EXPECT_EQ(bullets, c.bullets);
        }
    }
}

TEST_F(WhatsNewTest, KeysWithTheSameValueAreAllIncluded)
{
    resource(R"({"bulletsByBuild": {"041": ["a"], "41": ["b"]}})");
    QStringList bullets = WhatsNewStore::bulletsSince("40", "41");
    // Both keys read as 41, so neither has a natural first place; sorting keeps the check free of
    // their order.
    bullets.sort();
    EXPECT_EQ(bullets, (QStringList{"a", "b"}));
}

TEST_F(WhatsNewTest, TheShippedNotesAreReadable)
{
    // Unlike the other tests, this one sets no resource path of its own.
    const auto payload = WhatsNewStore::loadPayload();
    ASSERT_TRUE(payload);
    EXPECT_FALSE(payload->bulletsByBuild.isEmpty());
    // A key that is no number would be left out of the range between two numbered builds, so a
    // mistyped one would hide its notes.
    for (const auto &[build, bullets] : payload->bulletsByBuild)
        EXPECT_TRUE(WhatsNewStore::buildNumber(build)) << build.toStdString();
}

TEST_F(WhatsNewTest, EveryWayOfClosingTheSheetRecordsTheBuild)
{
    resource(kNotes);
    running("42");
    // Two buttons and two keys close the sheet, and all four have to leave the same record behind.
    const QList<std::function<void(WhatsNewView &)>> closers = {
        [](WhatsNewView &v) { v.findChild<QPushButton *>("whatsNewContinue")->click(); },
        [](WhatsNewView &v) { v.findChild<QToolButton *>("whatsNewClose")->click(); },
        [](WhatsNewView &v) { QTest::keyClick(&v, Qt::Key_Escape); },
        [](WhatsNewView &v) { QTest::keyClick(&v, Qt::Key_Return); },
    };
    for (qsizetype i = 0; i < closers.size(); ++i) {
        // The previous pass stored 42, so the old build is put back to make the sheet due again.
        Preferences::setString(WhatsNewStore::lastSeenBuildKey, "40");
        WhatsNewView view;
        EXPECT_EQ(view.size(), QSize(440, 320));
        view.show();
        ASSERT_NE(view.findChild<QWidget *>("whatsNewBullet2"), nullptr);
        closers[i](view);
        EXPECT_FALSE(view.isVisible()) << i;
        EXPECT_EQ(lastSeen(), "42") << i;
        // With 42 now stored, the next launch is the "same build" case and stays quiet.
        EXPECT_FALSE(WhatsNewStore::shouldPresentAtLaunch());
    }
}
