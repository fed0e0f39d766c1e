#include "rules/HardLinkLedger.h"

#include <gtest/gtest.h>

namespace {

// A file is booked, whole, at the lowest folder that holds every one of its
// links, once its last link is seen; before that it is open.
TEST(HardLinkLedger, BooksAFileAtTheLowestFolderHoldingAllItsLinks)
{
    const struct {
        const char *label;
        std::vector<std::string> folders; // where its links lie, in the order met
        qint64 links;
        const char *booked; // nullptr: still open
    } cases[] = {
        {"both links in one folder", {"/h/a", "/h/a"}, 2, "/h/a"},
        {"siblings", {"/h/a/x", "/h/a/y"}, 2, "/h/a"},
        {"a folder and its descendant", {"/h/a", "/h/a/b/c"}, 2, "/h/a"},
        {"a descendant first", {"/h/a/b/c", "/h/a"}, 2, "/h/a"},
        {"names sharing a prefix", {"/h/ab", "/h/a"}, 2, "/h"},
        {"three links, the last one higher", {"/h/p1/nm", "/h/p2/nm", "/h/store"}, 3, "/h"},
        {"only below the root", {"/x", "/y"}, 2, "/"},
        {"the root itself", {"/", "/x/y"}, 2, "/"},
        {"a link not seen", {"/h/a", "/h/b"}, 3, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        HardLinkLedger ledger;
        for (const std::string &folder : c.folders)
            ledger.add(folder, {{1, 42, 8192, c.links}});
        if (c.booked) {
            EXPECT_EQ(ledger.completeBytes(), 8192);
            ASSERT_EQ(ledger.completeByFolder().size(), 1u);
            EXPECT_EQ(ledger.completeByFolder().begin()->first, c.booked);
            EXPECT_EQ(ledger.openShare(), 0);
        } else {
            EXPECT_EQ(ledger.completeBytes(), 0);
            EXPECT_EQ(ledger.openShare(), 8192 / c.links * qint64(c.folders.size()));
            ASSERT_EQ(ledger.openFiles().size(), 1u);
            EXPECT_EQ(ledger.openFiles().front().second.seen, qint64(c.folders.size()));
        }
    }
}

// Ledgers of the threads of one walk join: a file whose links two of them
// saw is complete once they are merged, at the folder holding both.
TEST(HardLinkLedger, LedgersOfOneWalkMerge)
{
    HardLinkLedger first;
    HardLinkLedger second;
    first.add("/h/p1", {{1, 7, 4096, 2}, {1, 8, 4096, 3}});
    second.add("/h/p2/deep", {{1, 7, 4096, 2}});
    second.add({1, 9, 12288, 2}); // told without a folder
    second.add({1, 9, 12288, 2});
    first.merge(second);
    EXPECT_EQ(first.completeBytes(), 4096 + 12288);
    EXPECT_EQ(first.completeByFolder().at("/h"), 4096);
    EXPECT_EQ(first.completeByFolder().at(""), 12288);
    EXPECT_EQ(first.openShare(), 4096 / 3);
    EXPECT_TRUE(second.empty());
}

} // namespace
