/*
 * Creates real files in a test folder, scans them with UnusedFileInventory and compares what is
 * listed: kinds, sizes, dates, order and the cut to a maximum count. Further tests follow the
 * progress reports, ignored paths and cancellation, and the last one asks for kinds by name
 * without a scan. Sizes are compared as allocated bytes, which is why files are written in steps
 * of 4096. Most scans use smallMinima(), so that one block is enough for a file to be listed.
 */
#include "inventories/UnusedFileInventory.h"

#include "PersonalFilesFixture.h"
#include "platform/Json.h"

#include <QDir>
#include <QMap>
#include <unistd.h>

namespace {

// Every kind listed from 4096 bytes on.
UnusedFileScanOptions smallMinima()
{
    // Only the size minima are changed; an age limit or result limit keeps its default unless a
    // test sets it afterwards.
    UnusedFileScanOptions options;
    options.minBytesDocument = options.minBytesPhoto = options.minBytesVideo = 4096;
    options.minBytesAudio = options.minBytesArchive = options.minBytesOther = 4096;
    return options;
}

// Collects progress calls in the order they arrive. The callback holds a pointer to this object,
// so the object must stay in place until the scan has returned.
struct Reports {
    QList<QPair<QString, QString>> calls;
    UnusedFileInventory::Progress callback()
    {
        return [this](const QString &phase, const QString &detail) { calls.append({phase, detail}); };
    }
};

using UnusedFileScan = PersonalFilesTest;

} // namespace

TEST_F(UnusedFileScan, ListsFilesByKindAndNeverEntersSkippedNamesOrPackages)
{
    const QMap<QString, UnusedFileKind> listed = {
        {"docs/report.PDF", UnusedFileKind::document}, {"docs/notes.txt", UnusedFileKind::document},
        {"docs/sheet.ots", UnusedFileKind::document},  {"docs/script.py", UnusedFileKind::document},
        {"docs/letter.odt", UnusedFileKind::document}, {"Pictures/a.jpg", UnusedFileKind::photo},
        {"Pictures/b.svg", UnusedFileKind::photo},     {"Movies/film.mkv", UnusedFileKind::video},
        {"Movies/clip.3gp", UnusedFileKind::video},    {"Music/song.flac", UnusedFileKind::audio},
        {"Music/voice.opus", UnusedFileKind::audio},   {"old/backup.tar", UnusedFileKind::archive},
        {"old/tool.jar", UnusedFileKind::archive},     {"old/data.bin", UnusedFileKind::other},
        {"old/README", UnusedFileKind::other},         {"old/drawing.odg", UnusedFileKind::other},
        // Only a folder that makes a package is passed over by that test.
        {"old/file.docset", UnusedFileKind::other},
    };
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        env.makeFile("home/" + it.key(), 4096);
    // Library and Talk.key are written as plain files here, so these names are passed over for
    // files as well as folders. Doc.PAGES shows that the case of a package ending does not matter.
    const QStringList skipped = {
        "Caches/big.pdf",       "deep/node_modules/x.pdf", "deep/.git/x.pdf",     ".hidden/x.pdf",
        ".x.pdf",               "Library",                 "deep/Library/x.pdf", "Thing.app/x.pdf",
        "My.photoslibrary/x.jpg", "Talk.key",              "Tool.framework/x.pdf", "Doc.PAGES/x.pdf",
        "Help.docset/x.pdf",    "deep/DerivedData/x.pdf",  ".Trash/x.pdf",
    };
    for (const QString &path : skipped)
        env.makeFile("home/" + path, 4096);
    // Both links lead to content that is listed under its real path. If the scan followed them,
    // link.pdf and linked-folder/notes.txt would appear as extra keys in the result.
    ASSERT_EQ(::symlink(QFile::encodeName(env.path("home/docs/notes.txt")).constData(),
                        QFile::encodeName(env.path("home/link.pdf")).constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(env.path("home/docs")).constData(),
                        QFile::encodeName(env.path("home/linked-folder")).constData()),
              0);

    QMap<QString, UnusedFileKind> found;
    for (const UnusedFile &file : UnusedFileInventory::scan({env.path("home")}, {}, smallMinima())) {
        EXPECT_EQ(file.id, file.path);
        EXPECT_EQ(file.size, allocatedBytesOf(file.path));
        // Relative paths match the keys of the table above. A skipped file that got through would
        // add a key and make the final comparison fail.
        found.insert(QDir(env.path("home")).relativeFilePath(file.path), file.kind);
    }
    EXPECT_EQ(found, listed);
}

TEST_F(UnusedFileScan, EachKindNeedsItsOwnMinimumAndZeroBytesNeverCount)
{
    UnusedFileScanOptions options = UnusedFilePreferences().scanOptions();
    // Scaled down to fixture sizes; one distinct minimum per kind.
    options.minBytesDocument = 8192;
    options.minBytesPhoto = 12288;
    options.minBytesVideo = 16384;
    options.minBytesAudio = 20480;
    options.minBytesArchive = 24576;
    options.minBytesOther = 28672;
    // Sizes rise from row to row, each 4096 above the one before, so a file one block short of its
    // own minimum still meets that of the previous kind.
    const QList<QPair<QString, qint64>> atMinimum = {{"a.pdf", 8192},  {"b.png", 12288}, {"c.mp4", 16384},
                                                    {"d.mp3", 20480}, {"e.zip", 24576}, {"f.dat", 28672}};
    QStringList expected;
    // Each name is written twice, at its minimum and one block below. For example, b.png is listed
    // with 12288 bytes but not with 8192, although 8192 would be enough for a document.
    for (const auto &[name, bytes] : atMinimum) {
        expected.append(env.makeFile("home/at/" + name, bytes));
        env.makeFile("home/below/" + name, bytes - 4096);
    }
    // A sparse file: a logical size far above every minimum, nothing allocated.
    QFile sparse(env.path("home/below/sparse.dat"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // The logical size becomes 1048576 without any data being written. A scan that went by logical
    // size would list this file, since its minimum is 28672.
    ASSERT_TRUE(sparse.resize(1 << 20));
    sparse.close();

    QStringList found;
    for (const UnusedFile &file : UnusedFileInventory::scan({env.path("home")}, {}, options))
        found.append(file.path);
    // Expected paths were added from smallest to largest, while the scan returns the opposite
    // order. Comparing lists instead of sets checks that order too.
    std::reverse(found.begin(), found.end()); // largest first
    EXPECT_EQ(found, expected);
}

TEST_F(UnusedFileScan, LastUseIsTheLaterDateAndAgesCountWholeDays)
{
    struct Case {
        const char *name;
        QDateTime accessed;
        QDateTime modified;
        QDateTime lastUsed;
        int ageDays;
    };
    const QDateTime now = noon();
    // Ages are rounded down and do not go below zero: 23 hours give 0 days, and a last use five
    // days ahead also gives 0.
    const QList<Case> cases = {
        {"read-later.txt", now.addDays(-10), now.addDays(-400), now.addDays(-10), 10},
        {"written-later.txt", now.addDays(-400), now.addDays(-3), now.addDays(-3), 3},
        {"almost-a-day.txt", now.addSecs(-23 * 3600), now.addDays(-30), now.addSecs(-23 * 3600), 0},
        {"future.txt", now.addDays(5), now.addDays(4), now.addDays(5), 0},
        {"ancient.txt", QDateTime(QDate(1971, 1, 1), QTime(12, 0), Qt::UTC),
         QDateTime(QDate(1970, 6, 1), QTime(12, 0), Qt::UTC), QDateTime(QDate(1971, 1, 1), QTime(12, 0), Qt::UTC),
         int(QDate(1971, 1, 1).daysTo(QDate(2026, 6, 15)))},
    };
    // The file is created while the arguments are evaluated, before its dates are set. Writing it
    // afterwards would replace the modification date.
    for (const Case &c : cases)
        setDates(env.makeFile(QStringLiteral("home/") + c.name, 4096), c.accessed, c.modified);

    const QList<UnusedFile> files = UnusedFileInventory::scan({env.path("home")}, {}, smallMinima());
    ASSERT_EQ(files.size(), cases.size());
    for (const Case &c : cases) {
        // The files are looked up by name because they all have the same size, so their order says
        // nothing about the rows.
        const auto it = std::find_if(files.begin(), files.end(),
                                     [&](const UnusedFile &f) { return f.path.endsWith(QLatin1String(c.name)); });
        // The test has to stop here when a file is missing, as the iterator is dereferenced next.
        ASSERT_NE(it, files.end()) << c.name;
        EXPECT_EQ(it->lastUsed, c.lastUsed) << c.name;
        EXPECT_EQ(it->ageDays, c.ageDays) << c.name;
    }
}

TEST_F(UnusedFileScan, AnAgeLimitListsOnlyFilesUsedBeforeTheCutOff)
{
    UnusedFileScanOptions options = smallMinima();
    options.maxAgeDays = 30;
    // Days are subtracted in local time, which keeps the time of day even if the clocks change in
    // between. The same step in UTC could then be an hour off.
    const QDateTime cutOff = noon().toLocalTime().addDays(-30);
    const QDateTime old = noon().addDays(-400);
    // The limit is strict: a last use exactly at the cut-off is not listed, one second earlier is.
    // The modification date is 400 days back in all three files, so the access date, being later,
    // decides.
    setDates(env.makeFile("home/at-cut-off.txt", 4096), cutOff, old);
    setDates(env.makeFile("home/just-before.txt", 4096), cutOff.addSecs(-1), old);
    setDates(env.makeFile("home/recent.txt", 4096), noon().addDays(-2), old);

    const QList<UnusedFile> files = UnusedFileInventory::scan({env.path("home")}, {}, options);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].path.endsWith("just-before.txt"));
}

TEST_F(UnusedFileScan, TheCutKeepsTheLargestAndAmongEqualSizesTheFirstFound)
{
    UnusedFileScanOptions options = UnusedFilePreferences().scanOptions();
    options = smallMinima();
    // There are 801 candidates for 800 places: 799 files of 8192 bytes and two of 4096, of which
    // one has to go.
    options.maxResults = 800;
    for (int i = 0; i < 799; ++i)
        env.makeFile(QStringLiteral("large/f%1.dat").arg(i), 8192);
    // The tied files lie in separate roots because the order of a listing within one folder is not
    // fixed, whereas the roots are passed in a known order.
    const QString first = env.makeFile("second-root/tie.dat", 4096);
    const QString second = env.makeFile("third-root/tie.dat", 4096);

    const QList<UnusedFile> files =
        UnusedFileInventory::scan({env.path("large"), env.path("second-root"), env.path("third-root")}, {}, options);
    ASSERT_EQ(files.size(), 800);
    EXPECT_EQ(files.last().path, first);
    // Index 798 is the last of the 799 larger files, so the tied file comes after all of them.
    EXPECT_EQ(files[798].size, 8192);
    EXPECT_FALSE(std::any_of(files.begin(), files.end(), [&](const UnusedFile &f) { return f.path == second; }));
}

TEST_F(UnusedFileScan, IgnoredRootsAndFilesAreLeftOutWithoutReports)
{
    env.makeFile("ignored-root/a.pdf", 4096);
    env.makeFile("root/kept.pdf", 4096);
    env.makeFile("root/skip/me.pdf", 4096);
    IgnoreStore ignored;
    // One ignored path is a scan root itself, the other a folder inside a root that is still
    // scanned.
    ignored.paths = {env.path("ignored-root"), env.path("root/skip")};

    Reports reports;
    const QList<UnusedFile> files =
        UnusedFileInventory::scan({env.path("ignored-root"), env.path("root")}, ignored, smallMinima(), reports.callback());
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].path, env.path("root/kept.pdf"));
    // A root is announced once when its scan starts. The ignored root must not be announced at
    // all, and with so few entries no interval report is added.
    EXPECT_EQ(reports.calls, (QList<QPair<QString, QString>>{{"Scanning personal files", env.path("root")}}));

    Reports none;
    EXPECT_TRUE(UnusedFileInventory::scan({}, {}, smallMinima(), none.callback()).isEmpty());
    EXPECT_TRUE(UnusedFileInventory::scan({env.path("ignored-root")}, ignored, smallMinima(), none.callback()).isEmpty());
    EXPECT_TRUE(none.calls.isEmpty());
}

TEST_F(UnusedFileScan, ReportsEveryTwoThousandEntriesAndStopsAtTheNextEntryWhenCancelled)
{
    // 1999 files and one folder holding one more: the folder's file is the
    // 2001st entry, the 2000th is whichever the listing yields then.
    for (int i = 0; i < 1999; ++i)
        env.makeFile(QStringLiteral("home/f%1").arg(i), 0);
    env.makeFile("home/sub/last.pdf", 4096);

    Reports reports;
    const QList<UnusedFile> files =
        UnusedFileInventory::scan({env.path("home")}, {}, smallMinima(), reports.callback());
    // The 1999 empty files count as entries but miss the 4096 minimum, so only last.pdf is listed.
    EXPECT_EQ(files.size(), 1);
    // The first call announces the root, the second comes at entry 2000 and names a path inside
    // it.
    ASSERT_EQ(reports.calls.size(), 2);
    EXPECT_EQ(reports.calls[1].first, "Scanning personal files");
    EXPECT_TRUE(reports.calls[1].second.startsWith(env.path("home") + "/"));

    CancelToken cancel;
    int calls = 0;
    // Cancelling in the second call, at entry 2000, leaves one more entry at which the scan can
    // notice it and throw.
    const auto cancelAtInterval = [&](const QString &, const QString &) {
        if (++calls == 2)
            cancel.cancel();
    };
    EXPECT_THROW(UnusedFileInventory::scan({env.path("home")}, {}, smallMinima(), cancelAtInterval, cancel),
                 CancelledError);
    cancel.cancel();
    // Here the token is cancelled before the scan begins, and the empty braces pass no progress
    // callback.
    EXPECT_THROW(UnusedFileInventory::scan({env.path("home")}, {}, smallMinima(), {}, cancel), CancelledError);
}

TEST(UnusedFileKinds, TheTableDecidesItsExtensionsAndTheMimeDatabaseTheRest)
{
    const QList<QPair<const char *, UnusedFileKind>> cases = {
        {"/a/x.PDF", UnusedFileKind::document},   {"/a/x.key", UnusedFileKind::document},
        {"/a/x.docx", UnusedFileKind::document},  {"/a/x.ods", UnusedFileKind::document},
        {"/a/x.epub", UnusedFileKind::document},  {"/a/x.xlsm", UnusedFileKind::document},
        {"/a/x.pptm", UnusedFileKind::document},  {"/a/x.json", UnusedFileKind::document},
        {"/a/x.HEIC", UnusedFileKind::photo},     {"/a/x.arw", UnusedFileKind::photo},
        {"/a/x.xcf", UnusedFileKind::photo},      {"/a/x.m2ts", UnusedFileKind::video},
        {"/a/x.mpeg", UnusedFileKind::video},     {"/a/x.alac", UnusedFileKind::audio},
        {"/a/x.mid", UnusedFileKind::audio},      {"/a/x.dmg", UnusedFileKind::archive},
        {"/a/x.tar.zst", UnusedFileKind::archive}, {"/a/x.cpio", UnusedFileKind::archive},
        {"/a/x.qqq", UnusedFileKind::other},      {"/a/noextension", UnusedFileKind::other},
        {"/a/.profile", UnusedFileKind::other},   {"/a/x.", UnusedFileKind::other},
    };
    // These paths are not created, so the kind has to come from the name alone. Names without a
    // known extension, such as x.qqq or noextension, give other instead of failing.
    for (const auto &[path, kind] : cases)
        EXPECT_EQ(UnusedFileInventory::kind(path), kind) << path;

    // kind() accepts "/a/x.PDF" as a document, but the same extension passed directly in upper
    // case is not found.
    EXPECT_EQ(UnusedFileInventory::kindForExtension("PDF"), UnusedFileKind::other); // callers lower-case
    EXPECT_EQ(UnusedFileInventory::kindForExtension(""), UnusedFileKind::other);
}
