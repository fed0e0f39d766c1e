/*
 * Lays out plain, oversized, missing, linked and hostile files in an isolated folder and checks
 * what each reading call makes of them. The first test runs one table through read and check,
 * which must give the same status; the others cover a prefix limit, opening for a decoder without
 * changing access dates, and the stored-file calls that log a bad file once. Pipes must be
 * released after use: the fixture does it for the path "hostile", and the stored-file test for its
 * own paths.
 */
#include "platform/BoundedFile.h"

#include "support/AccessDates.h"
#include "support/HostileFiles.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {
using Status = BoundedFile::Result::Status;
using BoundedFile::Links;

// Kept small so that files on both sides of the bound are cheap to make.
constexpr BoundedFile::Limit kSmall{8192};

class BoundedFileTest : public IsolatedTest {
protected:
    // Runs also when an ASSERT has ended the test body early.
    void TearDown() override { releasePipeReaders(env.path("hostile")); }
};

TEST_F(BoundedFileTest, ReadsOnlyRegularFilesWithinTheLimitWithoutBlocking)
{
    // The bound is inclusive: 8192 bytes ("exact") is still read, 8193 ("large") is refused.
    const QString plain = env.writeText("plain", "content");
    env.makeFile("exact", kSmall.bytes);
    env.makeFile("large", kSmall.bytes + 1);
    env.makeFolder("folder");
    // The target is relative, so it is resolved from the folder that holds the link.
    ASSERT_EQ(::symlink("plain", QFile::encodeName(env.path("link-to-plain")).constData()), 0);

    // A row with `hostile` set has its file made just before it runs; the other rows name what was
    // laid out above, or nothing at all.
    struct Case {
        const char *name;
        std::optional<HostileFile> hostile;
        Links links;
        Status status;
    };
    // A path below a plain file counts as absent, just like a missing name. Following links
    // changes the verdict for the link to "plain" but not for the one to an endless device,
    // because what the link leads to must itself be a regular file.
    const QList<Case> cases = {
        {"plain", std::nullopt, Links::refuse, Status::ok},
        {"exact", std::nullopt, Links::refuse, Status::ok},
        {"large", std::nullopt, Links::refuse, Status::tooLarge},
        {"missing", std::nullopt, Links::refuse, Status::absent},
        {"plain/below", std::nullopt, Links::refuse, Status::absent},
        {"folder", std::nullopt, Links::refuse, Status::notRegularFile},
        {"link-to-plain", std::nullopt, Links::refuse, Status::notRegularFile},
        {"link-to-plain", std::nullopt, Links::follow, Status::ok},
        {"hostile", HostileFile::pipe, Links::refuse, Status::notRegularFile},
        {"hostile", HostileFile::linkToEndlessDevice, Links::refuse, Status::notRegularFile},
        {"hostile", HostileFile::linkToEndlessDevice, Links::follow, Status::notRegularFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.links == Links::follow ? " (links followed)" : ""));
        if (c.hostile) {
            // The hostile rows share one name, so the file of the row before has to go first.
            QFile::remove(env.path("hostile"));
            placeHostileFile(*c.hostile, env.path("hostile"), 0);
        }
        // Waiting on a pipe would never end (the test's time-out catches it).
        const BoundedFile::Result read = BoundedFile::read(env.path(c.name), kSmall, c.links);
        const BoundedFile::Result checked = BoundedFile::check(env.path(c.name), kSmall, c.links);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(checked.status, c.status);
        // An error text is there exactly when the status is not ok, so a caller may rely on
        // either.
        EXPECT_EQ(read.error.isEmpty(), c.status == Status::ok);
        if (c.status != Status::ok) {
            EXPECT_TRUE(read.bytes.isEmpty());
        }
    }
    EXPECT_EQ(BoundedFile::read(plain, kSmall).bytes, "content");
    EXPECT_EQ(BoundedFile::read(env.path("exact"), kSmall).bytes.size(), kSmall.bytes);
}

TEST_F(BoundedFileTest, APrefixLimitReadsTheStartOfALargerFile)
{
    // The file has 10004 bytes. With the second field of the limit set, the first 100 come back
    // with status ok, where kSmall answers tooLarge for a file over its bound.
    const QString path = env.writeText("long", QByteArray(10000, 'a') + "tail");
    const BoundedFile::Result start = BoundedFile::read(path, BoundedFile::Limit{100, true});
    ASSERT_TRUE(start.ok());
    EXPECT_EQ(start.bytes, QByteArray(100, 'a'));
}

TEST_F(BoundedFileTest, FilesOpenedForADecoderAreRegularAndKeepTheirAccessDates)
{
    // Where reads leave no trace, the check of access dates below would pass whatever the code
    // did.
    if (!AccessDates::readsAreRecorded(env.writeText("probe", "probe")))
        GTEST_SKIP() << "this file system does not record reads";
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(env.path("scan"), "PNG")); // no extension: the content tells
    const QString text = env.writeText("notes.txt", "plain words");
    // Done after the files are written and before the calls under test, so that a change found
    // below comes from those calls.
    AccessDates::age(env.path("scan"));
    AccessDates::age(text);

    QFile file;
    ASSERT_TRUE(BoundedFile::open(file, env.path("scan"), BoundedFile::kUserFile));
    // The hex escape ends before the P, which is no hex digit, so this is the byte 0x89 followed
    // by "PNG".
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
    file.close();
    EXPECT_EQ(BoundedFile::mimeType(env.path("scan")).name(), "image/png");
    EXPECT_EQ(BoundedFile::mimeType(text).name(), "text/plain");
    // An empty list means that neither the read through the opened file nor the look at the
    // content for the type left a new access date.
    EXPECT_EQ(AccessDates::touched({env.path("scan"), text}), QStringList());

    // Nothing but a regular file within the limit is opened, and at once.
    ASSERT_EQ(::symlink("scan", QFile::encodeName(env.path("link")).constData()), 0);
    placeHostileFile(HostileFile::pipe, env.path("hostile"), 0);
    EXPECT_FALSE(BoundedFile::open(file, env.path("link"), BoundedFile::kUserFile));
    EXPECT_FALSE(BoundedFile::open(file, env.path("hostile"), BoundedFile::kUserFile));
    // The picture is longer than its 8-byte signature and this limit asks for no prefix, so the
    // size alone refuses it.
    EXPECT_FALSE(BoundedFile::open(file, env.path("scan"), BoundedFile::Limit{8}));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(BoundedFile::mimeType(env.path("hostile")).name(), "application/octet-stream"); // by its name
}

TEST_F(BoundedFileTest, StoredFilesThatCannotBeUsedAreLeftInPlaceAndLoggedOnce)
{
    for (const HostileFile kind : allHostileFiles()) {
        SCOPED_TRACE(hostileFileName(kind));
        // Each kind gets a path of its own, which lets the log lines be counted per file.
        const QString path = env.path(QStringLiteral("stored-%1").arg(int(kind)));
        placeHostileFile(kind, path, kSmall.bytes * 4);
        const Footprint before = footprintOf(path);
        WarningLog log;
        // Three calls meet the same bad file and one log line results: the repeats stay silent,
        // whichever of the two functions asks.
        EXPECT_EQ(BoundedFile::readStored(path, kSmall), std::nullopt);
        EXPECT_FALSE(BoundedFile::storedFileSafeToOpen(path, kSmall));
        EXPECT_EQ(BoundedFile::readStored(path, kSmall), std::nullopt);
        EXPECT_EQ(log.linesMentioning(path).size(), 1);
        EXPECT_EQ(footprintOf(path), before);
        releasePipeReaders(path);
    }
    // Nothing there is no problem, and a good file is read.
    WarningLog log;
    // readStored gives nullopt for an absent file as well as for a refused one;
    // storedFileSafeToOpen tells the two apart, being true here and false above.
    EXPECT_TRUE(BoundedFile::storedFileSafeToOpen(env.path("absent"), kSmall));
    EXPECT_EQ(BoundedFile::readStored(env.path("absent"), kSmall), std::nullopt);
    EXPECT_EQ(BoundedFile::readStored(env.writeText("good", "{}"), kSmall), QByteArray("{}"));
    EXPECT_TRUE(log.linesMentioning(env.root()).isEmpty());
}

} // namespace
