#include "platform/Json.h"
#include "rules/FileSizer.h"
#include "rules/FileSystemPool.h"
#include "support/BusyPool.h"
#include "support/DeepFolderChain.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace FileSizer {
void PrintTo(const Measurement &m, std::ostream *os)
{
    *os << "(" << m.bytes << " bytes freed, " << m.fileCount << " files, " << m.share << " bytes share)";
}
} // namespace FileSizer

namespace {

// A tree without hard links: what removing it frees is its share.
FileSizer::Measurement unlinked(qint64 bytes, qint64 files) { return {bytes, files, bytes}; }

// Creates `count` files of `bytes` bytes in `folder`; returns their allocated total.
qint64 makeFiles(const QString &folder, int count, qint64 bytes, const QString &prefix = QStringLiteral("f"))
{
    QDir().mkpath(folder);
    const QByteArray data(bytes, 'x');
    qint64 total = 0;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QLatin1Char('/') + prefix + QString::number(i);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        if (bytes > 0) {
            EXPECT_EQ(::write(fd, data.constData(), size_t(bytes)), bytes);
        }
        ::close(fd);
        total += allocatedBytesOf(path);
    }
    return total;
}

void symlinkTo(const QString &target, const QString &link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

// Root reads every folder whatever its mode; without these two capabilities
// (on this thread only) a mode of 000 shuts it out like any other user.
class WithoutAccessOverride {
public:
    WithoutAccessOverride()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        ::syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &m_header, reduced);
    }
    ~WithoutAccessOverride() { ::syscall(SYS_capset, &m_header, m_saved); }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
};

class PoolSize {
public:
    explicit PoolSize(int threads) : m_saved(FileSystemPool::shared()->maxThreadCount())
    {
        FileSystemPool::shared()->setMaxThreadCount(threads);
    }
    ~PoolSize() { FileSystemPool::shared()->setMaxThreadCount(m_saved); }

private:
    int m_saved;
};

QStringList readdirOrder(const QString &folder)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    while (const dirent *d = ::readdir(dir)) {
        const QString name = QFile::decodeName(d->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

int openDescriptorCount() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

qint64 mtimeMs(const QString &path)
{
    struct stat st;
    ::lstat(QFile::encodeName(path).constData(), &st);
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

} // namespace

class FileSizerTest : public IsolatedTest {
protected:
    // A tree with every kind of entry the walk must judge; returns its expected
    // measurement.
    FileSizer::Measurement makeMixedTree(const QString &root)
    {
        qint64 bytes = 0;
        for (const auto &[relative, size] : std::vector<std::pair<QString, qint64>>{
                 {"a.bin", 10000}, {".hidden", 5000}, {"sub/b.bin", 70000}, {"sub/.dot/c", 1},
                 {"sub/deeper/empty", 0}, {".hiddenfolder/d", 9000}})
            bytes += allocatedBytesOf(env.makeFile(root.mid(env.root().size() + 1) + "/" + relative, size));
        // A second name of a.bin: each name carries half of its blocks, so
        // the file counts once, and removing the tree frees it whole.
        EXPECT_EQ(::link(QFile::encodeName(root + "/a.bin").constData(),
                         QFile::encodeName(root + "/sub/a-again.bin").constData()),
                  0);
        // Links, wherever they point, and a pipe add nothing.
        env.makeFile("outside/big", 300000);
        symlinkTo(env.path("outside"), root + "/linked-folder");
        symlinkTo(env.path("outside/big"), root + "/linked-file");
        symlinkTo(root + "/missing", root + "/dangling");
        EXPECT_EQ(::mkfifo(QFile::encodeName(root + "/pipe").constData(), 0600), 0);
        return unlinked(bytes, 7);
    }
};

TEST_F(FileSizerTest, MeasuresAllocatedBytesOfRegularFilesOnly)
{
    const QString root = env.makeFolder("tree");
    const FileSizer::Measurement expected = makeMixedTree(root);
    EXPECT_EQ(FileSizer::directorySize(root), expected);
    EXPECT_EQ(FileSizer::directorySize(root), expected);
}

TEST_F(FileSizerTest, PathsAreStandardisedAndNonFoldersMeasureNothing)
{
    const QString root = env.makeFolder("home/tree");
    const FileSizer::Measurement expected = makeMixedTree(root);
    EXPECT_EQ(FileSizer::directorySize(QStringLiteral("~/tree")), expected);
    EXPECT_EQ(FileSizer::directorySize(env.path("home/tree/sub/../")), expected);

    env.makeFolder("empty");
    env.makeFolder("only-folders/a/b");
    symlinkTo(root, env.path("only-folders/a/link"));
    symlinkTo(root, env.path("link-to-tree"));
    for (const char *relative : {"empty", "only-folders", "missing", "home/tree/a.bin", "link-to-tree"})
        EXPECT_EQ(FileSizer::directorySize(env.path(relative)), FileSizer::Measurement{}) << relative;
}

// Linux has no packages: a folder named like a macOS bundle is measured like
// any other, wherever it lies.
TEST_F(FileSizerTest, FoldersNamedLikePackagesAreMeasured)
{
    qint64 total = 0;
    for (const char *relative : {"loose", "Tool.app/bin/tool", "lib/Kit.FrameWork/Kit", "Docs.docset/index",
                                 "gems/.bundle/config", "Disk.sparsebundle/bands/0", "x.plugin/p", "a.pkg/b"})
        total += allocatedBytesOf(env.makeFile(QStringLiteral("tree/") + relative, 8192));
    EXPECT_EQ(FileSizer::directorySize(env.path("tree")), unlinked(total, 8));
    const QList<FileSizer::ChildRecord> children = FileSizer::listFolder(env.path("tree"));
    qint64 listed = 0;
    for (const FileSizer::ChildRecord &child : children)
        listed += child.size;
    EXPECT_EQ(listed, total);
}

// Each name of a file with n hard links carries 1/n of its blocks, so a
// store and the folders linked to it add up to the space the files take;
// removing some of them frees only the files whose every name goes.
TEST_F(FileSizerTest, HardLinkedFilesAreSharedAmongTheirNamesAndFreedWithTheirLastName)
{
    const QString store = env.makeFile("home/store/pkg", 3 * 409600);
    const qint64 blocks = allocatedBytesOf(store);
    for (const char *project : {"home/one/node_modules/pkg", "home/two/node_modules/pkg"}) {
        env.makeFolder(QString::fromLatin1(project).section('/', 0, -2));
        ASSERT_EQ(::link(QFile::encodeName(store).constData(), QFile::encodeName(env.path(project)).constData()), 0);
    }
    const qint64 own = allocatedBytesOf(env.makeFile("home/one/node_modules/own", 40960));
    // Both names of a file inside the measured tree: freed once with it.
    const QString twin = env.makeFile("home/one/twin-a", 8192);
    ASSERT_EQ(::link(QFile::encodeName(twin).constData(), QFile::encodeName(env.path("home/one/twin-b")).constData()), 0);
    const qint64 twinBlocks = allocatedBytesOf(twin);

    const struct {
        const char *folder;
        FileSizer::Measurement measured;
    } cases[] = {
        {"home/store", {0, 1, blocks / 3}},
        {"home/one", {own + twinBlocks, 4, blocks / 3 + own + twinBlocks}},
        {"home", {blocks + own + twinBlocks, 6, blocks + own + twinBlocks}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileSizer::directorySize(env.path(c.folder)), c.measured) << c.folder;
    EXPECT_EQ(FileSizer::childRecord(store)->size, 0);
    EXPECT_EQ(FileSizer::removalSize(store), 0);
    EXPECT_EQ(FileSizer::removalSize(env.path("home/one")), own + twinBlocks);
    const auto shareOf = [](const QList<FileSizer::ChildRecord> &records, const QString &name) {
        for (const FileSizer::ChildRecord &record : records)
            if (record.name == name)
                return record.size;
        return qint64(-1);
    };
    const auto listedShares = FileSizer::listFolder(
        env.path("home/store"), [](const QString &) { return std::optional<qint64>(0); }, FileSizer::Figure::share);
    EXPECT_EQ(shareOf(listedShares, "pkg"), blocks / 3);
    EXPECT_EQ(shareOf(FileSizer::listFolder(env.path("home/store")), "pkg"), 0);

    // What stays of a file that keeps a link outside is the whole file.
    EXPECT_EQ(FileSizer::hardLinkSplit({env.path("home/one/node_modules")}),
              (FileSizer::HardLinkSplit{own, blocks}));
    EXPECT_EQ(FileSizer::hardLinkSplit({env.path("home/one"), env.path("home/two")}),
              (FileSizer::HardLinkSplit{own + twinBlocks, blocks}));
    EXPECT_EQ(FileSizer::hardLinkSplit({env.path("home/one"), env.path("home/two"), env.path("home/store/pkg")}),
              (FileSizer::HardLinkSplit{own + twinBlocks + blocks, 0}));

    // Removed together, each item takes its part of what they free; a path
    // given twice or inside another given one goes with it.
    const FileSizer::RemovalSizes together = FileSizer::removalSizes(
        {env.path("home/one"), env.path("home/two"), store, env.path("home/one/own-missing"), env.path("home/two")});
    EXPECT_EQ(together.freed, (QList<qint64>{own + twinBlocks + blocks / 3, blocks / 3, blocks / 3, 0, 0}));
    EXPECT_EQ(together.share, (QList<qint64>{own + twinBlocks + blocks / 3, blocks / 3, blocks / 3, 0, 0}));
    EXPECT_EQ(together.totalFreed(), own + twinBlocks + blocks);
    EXPECT_EQ(together.shared, 0);
}

// Which items of a batch go with another one: a path given again, or inside
// another given path, by its folders and not by its text ("app" does not
// hold "app-data"); written with "..", "." or a trailing "/" it is the same.
TEST_F(FileSizerTest, AnItemGoesWithAnotherGivenItemOnlyWhenItIsThatItemOrInsideIt)
{
    const QString root = env.makeFolder("batch");
    const qint64 app = makeFiles(root + "/app", 2, 5000);
    const qint64 inner = makeFiles(root + "/app/inner", 1, 9000);
    const qint64 data = makeFiles(root + "/app-data", 3, 5000);
    const qint64 loose = makeFiles(root, 1, 5000, QStringLiteral("app.txt"));
    const struct {
        QStringList given;
        QList<qint64> freed;
    } cases[] = {
        {{"app", "app-data", "app.txt0"}, {app + inner, data, loose}},
        {{"app/inner", "app", "app-data"}, {0, app + inner, data}},
        {{"app", "app/inner", "app/./inner/", "app-data/../app"}, {app + inner, 0, 0, 0}},
        {{"app-data", "app-data", "app/inner", "app/inner/f0"}, {data, 0, inner, 0}},
        {{"app/inner/f0", "app/inner"}, {0, inner}},
        {{"missing", "app/inner"}, {0, inner}},
    };
    for (const auto &c : cases) {
        QStringList paths;
        for (const QString &name : c.given)
            paths.append(root + "/" + name);
        const FileSizer::RemovalSizes sizes = FileSizer::removalSizes(paths);
        EXPECT_EQ(sizes.freed, c.freed) << c.given.join(", ").toStdString();
    }
    // Thousands of items in one batch, some inside others.
    QStringList many;
    for (int i = 0; i < 3000; ++i)
        many.append(root + (i % 3 == 0 ? "/app" : i % 3 == 1 ? "/app/inner" : "/app-data"));
    const FileSizer::RemovalSizes sizes = FileSizer::removalSizes(many);
    EXPECT_EQ(sizes.totalFreed(), app + inner + data);
    EXPECT_EQ(sizes.freed.value(0), app + inner);
    EXPECT_EQ(sizes.freed.value(2), data);
}

TEST_F(FileSizerTest, UnreadableFoldersAreLeftOut)
{
    const QString root = env.makeFolder("tree");
    const qint64 readable = makeFiles(root + "/open", 3, 5000);
    makeFiles(root + "/closed", 3, 5000);
    makeFiles(root + "/closed/inner", 2, 5000);
    ::chmod(QFile::encodeName(root + "/closed").constData(), 0);
    FileSizer::Measurement measured;
    {
        BusyPool busy; // every thread of the walk is this one, without the override
        WithoutAccessOverride restricted;
        measured = FileSizer::directorySize(root);
    }
    ::chmod(QFile::encodeName(root + "/closed").constData(), 0755);
    EXPECT_EQ(measured, unlinked(readable, 3));
}

TEST_F(FileSizerTest, ProgressComesEvery2500FilesOnTheCallingThread)
{
    const QString few = env.makeFolder("few");
    const qint64 fewBytes = makeFiles(few, 2499, 1);
    int calls = 0;
    FileSizer::directorySize(few, [&](const ScanProgress &) { ++calls; });
    EXPECT_EQ(calls, 0);

    makeFiles(few, 1, 1, QStringLiteral("last"));
    QList<ScanProgress> reports;
    const auto exact = FileSizer::directorySize(few, [&](const ScanProgress &p) { reports.append(p); });
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].filesVisited, 2500);
    EXPECT_EQ(reports[0].bytesSeen, exact.bytes);
    EXPECT_GT(exact.bytes, fewBytes);
    EXPECT_EQ(reports[0].phase, QStringLiteral("Measuring few"));
    EXPECT_TRUE(reports[0].currentPath.startsWith(few + "/"));
    EXPECT_TRUE(QFileInfo::exists(reports[0].currentPath));

    // Spread over folders that helpers walk: still in order, on this thread.
    const QString many = env.makeFolder("many");
    qint64 total = 0;
    for (int i = 0; i < 8; ++i)
        total += makeFiles(many + "/part" + QString::number(i), 1000, 1);
    const auto caller = std::this_thread::get_id();
    reports.clear();
    bool otherThread = false;
    const auto measured = FileSizer::directorySize(many, [&](const ScanProgress &p) {
        otherThread |= std::this_thread::get_id() != caller;
        reports.append(p);
    });
    EXPECT_EQ(measured, unlinked(total, 8000));
    EXPECT_FALSE(otherThread);
    ASSERT_EQ(reports.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[i].filesVisited, 2500 * (i + 1));
        EXPECT_LE(reports[i].bytesSeen, total);
        EXPECT_EQ(reports[i].phase, QStringLiteral("Measuring many"));
        if (i > 0) {
            EXPECT_GT(reports[i].bytesSeen, reports[i - 1].bytesSeen);
        }
    }
}

TEST_F(FileSizerTest, CancellationIsObservedAtEntriesOnly)
{
    CancelToken cancelled;
    cancelled.cancel();
    env.makeFolder("empty");
    EXPECT_EQ(FileSizer::directorySize(env.path("empty"), {}, cancelled), FileSizer::Measurement{});
    EXPECT_EQ(FileSizer::directorySize(env.path("missing"), {}, cancelled), FileSizer::Measurement{});
    env.makeFile("one/file", 10);
    EXPECT_THROW(FileSizer::directorySize(env.path("one"), {}, cancelled), CancelledError);

    // Cancelled mid-walk by the first progress report: the walk stops and
    // reports nothing further.
    const QString big = env.makeFolder("big");
    for (int i = 0; i < 6; ++i)
        makeFiles(big + "/part" + QString::number(i), 1000, 0);
    {
        // This thread walks alone (every pool thread is taken), so the report
        // comes while entries remain and the next one it meets ends the walk.
        BusyPool busy;
        CancelToken token;
        int calls = 0;
        EXPECT_THROW(FileSizer::directorySize(big,
                                              [&](const ScanProgress &) {
                                                  ++calls;
                                                  token.cancel();
                                              },
                                              token),
                     CancelledError);
        EXPECT_EQ(calls, 1);
    }
    {
        // With helpers, the report reaches this thread whenever it gets to
        // it: the helpers may have met every entry by then. Either a walker
        // met an entry after the cancel and the walk throws, or none was
        // left and the totals are complete; no report follows the cancel.
        CancelToken token;
        int calls = 0;
        try {
            const FileSizer::Measurement measured = FileSizer::directorySize(big,
                                                                             [&](const ScanProgress &) {
                                                                                 ++calls;
                                                                                 token.cancel();
                                                                             },
                                                                             token);
            EXPECT_EQ(measured.fileCount, 6000);
        } catch (const CancelledError &) {
        }
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(FileSizerTest, ParallelWalksAgreeWithTheSequentialDefinition)
{
    // Wide and deep: many folders for helpers, and chains deeper than a
    // thread keeps streams open for.
    const QString root = env.makeFolder("tree");
    FileSizer::Measurement expected;
    for (int i = 0; i < 12; ++i) {
        expected.bytes += makeFiles(root + "/wide" + QString::number(i), 40, 3000);
        expected.fileCount += 40;
    }
    for (int branch = 0; branch < 3; ++branch) {
        QString folder = root + "/deep" + QString::number(branch);
        for (int level = 0; level < 70; ++level) {
            folder += "/level" + QString::number(level);
            expected.bytes += makeFiles(folder, 2, 100);
            expected.fileCount += 2;
        }
        // Named like a package deep down: a folder like any other.
        expected.bytes += makeFiles(folder + "/Leaf.app", 1, 100);
        expected.fileCount += 1;
    }
    expected.share = expected.bytes;
    for (int threads : {1, 2, 8}) {
        PoolSize size(threads);
        EXPECT_EQ(FileSizer::directorySize(root), expected) << threads;
    }
    {
        BusyPool busy;
        EXPECT_EQ(FileSizer::directorySize(root), expected);
    }
    // Walks running on every pool thread at once, each asking for helpers.
    QList<QFuture<FileSizer::Measurement>> walks;
    for (int i = 0; i < FileSystemPool::shared()->maxThreadCount() + 2; ++i)
        walks.append(QtConcurrent::run(FileSystemPool::shared(), [root] { return FileSizer::directorySize(root); }));
    for (QFuture<FileSizer::Measurement> &walk : walks)
        EXPECT_EQ(walk.result(), expected);
}

TEST_F(FileSizerTest, FilesDeeperThanThePathLengthLimitAreCounted)
{
    // 5,000 levels with a 4 KiB file every 250: most lie where no path may
    // name them whole, and there are more levels than a walk keeps open.
    const DeepFolderChain chain(env.makeFolder("deep"), 5000, 20, 4096);
    ASSERT_EQ(chain.fileCount(), 20);
    const FileSizer::Measurement expected = unlinked(chain.allocatedBytes(), 20);
    const int descriptors = openDescriptorCount();
    EXPECT_EQ(FileSizer::directorySize(chain.top()), expected) << "idle pool";
    {
        BusyPool busy;
        EXPECT_EQ(FileSizer::directorySize(chain.top()), expected) << "busy pool";
    }
    // Other tests' pool work may close descriptors meanwhile; the walk must leave none open.
    EXPECT_LE(openDescriptorCount(), descriptors);
}

TEST_F(FileSizerTest, FoldersClosedOnTheWayDownAreReopenedForTheirLaterEntries)
{
    // A comb: every level holds the next level and a side folder with a
    // file. Far more levels than a walk keeps open, so on the way back up
    // many levels are reopened to read their side folder.
    const qint64 expected = makeFolderComb(env, QStringLiteral("comb"), 300, 4096);
    {
        BusyPool busy; // one walker, so nothing is handed to helpers
        EXPECT_EQ(FileSizer::directorySize(env.path("comb")), unlinked(expected, 300));
    }
    EXPECT_EQ(FileSizer::directorySize(env.path("comb")), unlinked(expected, 300));
}

TEST_F(FileSizerTest, AllocatedSizeTakesTheFirstReportedValue)
{
    const QString file = env.makeFile("file", 5000);
    EXPECT_EQ(FileSizer::allocatedSize(file), allocatedBytesOf(file));
    EXPECT_EQ(FileSizer::allocatedSize(env.path("missing")), 0);
    using V = FileSizer::ResourceValues;
    EXPECT_EQ(FileSizer::allocatedSize(file, V{8192, 4096, 10}), 8192);
    EXPECT_EQ(FileSizer::allocatedSize(file, V{std::nullopt, 4096, 10}), 4096);
    EXPECT_EQ(FileSizer::allocatedSize(file, V{std::nullopt, std::nullopt, 10}), 10);
    EXPECT_EQ(FileSizer::allocatedSize(file, V{}), 0);
}

TEST_F(FileSizerTest, ChildrenListEveryEntryButLinks)
{
    const QString folder = env.makeFolder("folder");
    const QString file = env.makeFile("folder/file", 5000);
    const QString hidden = env.makeFile("folder/.hidden", 100);
    const qint64 subBytes = makeFiles(folder + "/sub", 2, 9000);
    const qint64 appBytes = allocatedBytesOf(env.makeFile("folder/Thing.app/Contents/x", 7000));
    symlinkTo(file, folder + "/link");

    const QList<FileSizer::ChildRecord> records = FileSizer::listFolder(folder);
    QStringList names;
    for (const auto &r : records)
        names.append(r.name);
    QStringList listed = readdirOrder(folder);
    listed.removeAll(QStringLiteral("link"));
    EXPECT_EQ(names, listed);
    for (const auto &r : records) {
        EXPECT_EQ(r.path, folder + "/" + r.name);
        EXPECT_EQ(r.modified.toMSecsSinceEpoch(), mtimeMs(r.path)) << r.name.toStdString();
    }
    auto sizeOf = [&](const QString &name) {
        for (const auto &r : records)
            if (r.name == name)
                return r.size;
        return qint64(-1);
    };
    EXPECT_EQ(sizeOf("file"), allocatedBytesOf(file));
    EXPECT_EQ(sizeOf(".hidden"), allocatedBytesOf(hidden));
    EXPECT_EQ(sizeOf("sub"), subBytes);
    EXPECT_EQ(sizeOf("Thing.app"), appBytes);

    EXPECT_TRUE(FileSizer::listFolder(env.path("missing")).isEmpty());
    EXPECT_FALSE(FileSizer::childRecord(folder + "/link").has_value());
    const auto gone = FileSizer::childRecord(folder + "/gone");
    ASSERT_TRUE(gone.has_value());
    EXPECT_EQ(*gone, (FileSizer::ChildRecord{"gone", folder + "/gone", 0, Json::distantPast()}));
    const auto picked = FileSizer::childRecords({folder + "/sub", folder + "/link", "~/../folder/file"});
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[0].size, subBytes);
    EXPECT_EQ(picked[1].path, file);
}

TEST_F(FileSizerTest, ChildrenAreMeasuredNowAndCancelledMeasurementsCountZero)
{
    const QString folder = env.makeFolder("folder");
    const qint64 fileBytes = allocatedBytesOf(env.makeFile("folder/file", 5000));
    const qint64 aBytes = makeFiles(folder + "/a", 3, 9000);
    auto sizes = [](const QList<FileSizer::ChildRecord> &records) {
        QMap<QString, qint64> out;
        for (const auto &r : records)
            out.insert(r.name, r.size);
        return out;
    };
    EXPECT_EQ(sizes(FileSizer::listFolder(folder)), (QMap<QString, qint64>{{"file", fileBytes}, {"a", aBytes}}));
    const qint64 grown = makeFiles(folder + "/a/deep/er", 1, 70000);
    EXPECT_EQ(sizes(FileSizer::listFolder(folder))["a"], aBytes + grown);

    CancelToken cancelled;
    cancelled.cancel();
    EXPECT_EQ(sizes(FileSizer::listFolder(folder, cancelled)), (QMap<QString, qint64>{{"file", fileBytes}, {"a", 0}}));
}

TEST_F(FileSizerTest, AnErrorThrownByTheProgressCallbackEndsTheWalk)
{
    const QString big = env.makeFolder("big");
    for (int i = 0; i < 6; ++i)
        makeFiles(big + "/part" + QString::number(i), 1000, 0);
    int calls = 0;
    EXPECT_THROW(FileSizer::directorySize(big,
                                          [&](const ScanProgress &) {
                                              ++calls;
                                              throw CancelledError();
                                          }),
                 CancelledError);
    EXPECT_EQ(calls, 1);
    // No helper of the walk is left waiting.
    EXPECT_TRUE(FileSystemPool::shared()->waitForDone(10000));
}
