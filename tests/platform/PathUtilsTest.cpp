/*
 * Covers the path helpers: standardizing, joining and splitting paths, and telling whether one
 * path lies inside another. Tables pair each input with its expected result. The PathUtils tests
 * run with an isolated home because "~" expands through HOME; the other suites work on fixed text
 * and need no fixture.
 */
#include "platform/PathUtils.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using PathUtils = IsolatedTest;

TEST_F(PathUtils, StandardizePath)
{
    const QString home = env.home();
    // In an absolute path ".." removes the component before it and stops at the root:
    // "/a/b/../../.." loses b, then a, and stays "/". Only a component that is exactly "." or ".."
    // is special, so "..b" and "..." survive. "~" expands only as the whole first component. A
    // relative path that reduces to nothing becomes ".", while empty input stays empty.
    const QList<QPair<QString, QString>> cases = {
        {"", ""},
        {"/", "/"},
        {"//", "/"},
        {"/a/b", "/a/b"},
        {"/a/b/", "/a/b"},
        {"/a//b///c", "/a/b/c"},
        {"/a/./b/.", "/a/b"},
        {"/a/b/../c", "/a/c"},
        {"/a/b/../../..", "/"},
        {"/..", "/"},
        {"/a/..b/c", "/a/..b/c"},
        {"/a/.hidden/", "/a/.hidden"},
        // Paths already standard come back as they are; one flaw anywhere
        // (a last "." or "..", a doubled or a last "/") still counts.
        {"/", "/"},
        {"/a/b/.", "/a/b"},
        {"/a/b/..", "/a"},
        {"/a/.../b", "/a/.../b"},
        {"/a/b.", "/a/b."},
        {"/a/b/c//", "/a/b/c"},
        {"/.a/..b./c", "/.a/..b./c"},
        {"~", home},
        {"~/", home},
        {"~/Projects//app/./build/", home + "/Projects/app/build"},
        {"~/../other", env.root() + "/other"},
        {"~user/x", "~user/x"},
        {"/a/~/b", "/a/~/b"},
        // Relative paths keep their ".." (there is nothing to resolve it against).
        {"a/b/", "a/b"},
        {"./a/./b", "a/b"},
        {"a/../b", "a/../b"},
        {".", "."},
        {"./", "."},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(standardizePath(input), expected) << "input: " << input.toStdString();
}

TEST_F(PathUtils, HomeFolderFollowsHome)
{
    EXPECT_EQ(homeFolderPath(), env.home());
    // The new value spells the same folder with a doubled slash and a "sub/.." detour, so the
    // checks below pass only if HOME is read again and standardized.
    qputenv("HOME", QFile::encodeName(env.home() + "//sub/../"));
    EXPECT_EQ(homeFolderPath(), env.home());
    EXPECT_EQ(standardizePath("~/x"), env.home() + "/x");
}

TEST(PathComponents, JoinSplitAndExtension)
{
    // The joined path is standardized too: "/a/b" with "../c" climbs to "/a/c". A leading slash on
    // the component does not restart at the root, and an empty side adds no slash.
    const QList<std::tuple<QString, QString, QString>> joins = {
        {"/a", "b", "/a/b"},
        {"/a/", "/b/", "/a/b"},
        {"/a", "", "/a"},
        {"", "b/c", "b/c"},
        {"/", "b", "/b"},
        {"/a/b", "../c", "/a/c"},
    };
    for (const auto &[base, component, expected] : joins)
        EXPECT_EQ(appendingPath(base, component), expected) << base.toStdString() << " + " << component.toStdString();

    // A trailing slash does not produce an empty last component. The root is its own parent, so a
    // loop that climbs upwards must stop when the path no longer changes; a bare name has an empty
    // parent.
    const QList<std::tuple<QString, QString, QString>> splits = {
        // path, last component, parent
        {"/a/b/c", "c", "/a/b"},
        {"/a/b/c/", "c", "/a/b"},
        {"/a", "a", "/"},
        {"/", "/", "/"},
        {"name", "name", ""},
        {"dir/name", "name", "dir"},
    };
    for (const auto &[path, last, parent] : splits) {
        EXPECT_EQ(lastPathComponent(path), last) << path.toStdString();
        EXPECT_EQ(deletingLastPathComponent(path), parent) << path.toStdString();
    }

    // Only the last component counts, so the dot in "/a.d/noext" is ignored. A leading dot marks
    // no extension: ".bashrc" has none, but ".env.local" has "local".
    const QList<QPair<QString, QString>> extensions = {
        {"/a/archive.tar.gz", "gz"}, {"/a/App.app/", "app"}, {"/a/.bashrc", ""},
        {"/a/file.", ""},            {"/a/noext", ""},       {"/a.d/noext", ""},
        {"..", ""},                  {"/a/.env.local", "local"},
    };
    for (const auto &[path, extension] : extensions)
        EXPECT_EQ(pathExtension(path), extension) << path.toStdString();
}

TEST(PathMatch, SameOrInsideAndOverlap)
{
    struct Case {
        const char *path;
        const char *folder;
        bool inside;
    };
    // A match must end at a component boundary: "/a/bc" starts with the text "/a/b" but is not
    // inside it. The root holds any absolute path, while an empty folder does not hold "/a". Case
    // matters.
    const Case cases[] = {
        {"/a/b", "/a/b", true},
        {"/a/b/c", "/a/b", true},
        {"/a/b/c/d", "/a/b", true},
        {"/a/bc", "/a/b", false},
        {"/a/b.txt", "/a/b", false},
        {"/a", "/a/b", false},
        {"/A/b", "/a", false},
        {"/anything", "/", true},
        {"/", "/", true},
        {"/a", "", false},
        {"relative/x", "relative", true},
        {"relativex", "relative", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PathMatch::isSameOrInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
        // Overlap means inside in either direction, so both argument orders below must give the
        // same answer.
        const bool overlap = c.inside || PathMatch::isSameOrInside(c.folder, c.path);
        EXPECT_EQ(PathMatch::overlaps(c.path, c.folder), overlap) << c.path << " ~ " << c.folder;
        EXPECT_EQ(PathMatch::overlaps(c.folder, c.path), overlap) << c.folder << " ~ " << c.path;
    }
    EXPECT_TRUE(PathMatch::overlaps("/a", "/a/b"));
    EXPECT_FALSE(PathMatch::overlaps("/a/b", "/a/bc"));
}

TEST(PathMatch, CoveredByAnother)
{
    struct Case {
        QStringList paths;
        QList<bool> covered;
    };
    // The result has one flag per path, in input order. Among duplicates the first stays
    // uncovered, so "/x", "/x", "/y", "/x" gives false, true, false, true, and dropping the
    // covered ones keeps one copy. A parent covers its children even when it comes later. Empty
    // paths are not covered, even when repeated, and a relative folder does not cover an absolute
    // path.
    const Case cases[] = {
        {{}, {}},
        {{"/a/b", "/a/bc", "/a"}, {true, true, false}},
        {{"/a/b/c", "/a/b"}, {true, false}},
        {{"/x", "/x", "/y", "/x"}, {false, true, false, true}},
        {{"/", "/anything", "/"}, {false, true, true}},
        {{"/a/b.txt", "/a/b"}, {false, false}},
        {{"", "/a", "", "/a/x"}, {false, false, false, true}},
        {{"relative/x", "relative", "/relative/y"}, {true, false, false}},
        {{"relativex", "relative"}, {false, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PathMatch::coveredByAnother(c.paths), c.covered) << c.paths.join(u' ').toStdString();
}
