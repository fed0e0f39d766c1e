/*
 * Checks the list of ignored paths held by IgnoreStore and the Downloads test in PathMatch.
 * Entries are standardised when added or looked up, then matched by whole path components. add and
 * remove change the list in memory and save it only if something changed, while load returns the
 * stored list exactly as written. To see whether a save happened, tests overwrite the stored value
 * with kSentinel and check whether it survives.
 */
#include "model/IgnoreStore.h"
#include "platform/Json.h"
#include "platform/Preferences.h"
#include "support/TestEnvironment.h"

namespace {
const QString kKey = QStringLiteral("sweepstead.ignoredPaths");
const QByteArray kSentinel = "sentinel: any write replaces this";
} // namespace

class IgnoreStoreTest : public IsolatedTest {
protected:
    QString home() const { return env.home(); }
};

TEST_F(IgnoreStoreTest, EntriesCoverThemselvesAndWhatLiesInside)
{
    IgnoreStore store{{home() + "/Projects", "/"}};
    // Lookups are standardised first, so "~", a trailing slash and ".." all reach the entry.
    // "Projects2" begins with the same letters but is a sibling, so a bare text prefix must not
    // match.
    const QList<QPair<QString, bool>> cases = {
        {"~/Projects", true},
        {home() + "/Projects/", true},
        {home() + "/Projects/app/node_modules", true},
        {home() + "/Projects2", false},
        {home() + "/projects", false}, // letter case matters
        {home() + "/Other/../Projects/x", true},
        {"/", true},
        {"/usr", false}, // "/" covers only itself
        {home(), false},
    };
    for (const auto &[path, ignored] : cases)
        EXPECT_EQ(store.isIgnored(path), ignored) << path.toStdString();
    EXPECT_FALSE(IgnoreStore{}.isIgnored(home()));
}

TEST_F(IgnoreStoreTest, AddStandardisesSavesAndSkipsDuplicates)
{
    IgnoreStore store;
    store.add("~/Library/Caches/../Caches/App");
    EXPECT_EQ(store.paths, QStringList{home() + "/Library/Caches/App"});
    EXPECT_EQ(IgnoreStore::load(), store);

    // Replaces the saved value behind the store's back. The store still holds the path in memory,
    // so the next add finds a duplicate.
    Preferences::setData(kKey, kSentinel);
    store.add(home() + "/Library/Caches/App/");
    EXPECT_EQ(store.paths.size(), 1);
    EXPECT_EQ(Preferences::data(kKey), kSentinel); // the second add wrote nothing

    // A real addition writes the whole in-memory list, so both paths return although the sentinel
    // had replaced the first save.
    store.add("/b");
    EXPECT_EQ(IgnoreStore::load().paths, (QStringList{home() + "/Library/Caches/App", "/b"}));
}

TEST_F(IgnoreStoreTest, RemoveTakesEveryEqualEntryAndNothingInside)
{
    // Filling the list directly skips the duplicate check in add, which is how "/a" gets in twice.
    IgnoreStore{{"/a", "/a/inner", "/b", "/a"}}.save();
    IgnoreStore store = IgnoreStore::load();
    EXPECT_EQ(store.paths, (QStringList{"/a", "/a/inner", "/b", "/a"})); // stored order and duplicates kept

    Preferences::setData(kKey, kSentinel);
    store.remove("/elsewhere");
    EXPECT_EQ(Preferences::data(kKey), kSentinel); // nothing removed, nothing written

    // Removal compares for equality, unlike isIgnored: both "/a" entries go, but "/a/inner" stays.
    // The trailing slash is standardised away first.
    store.remove("/a/");
    EXPECT_EQ(store.paths, (QStringList{"/a/inner", "/b"}));
    EXPECT_EQ(IgnoreStore::load(), store);
}

TEST_F(IgnoreStoreTest, StoredFormIsADataValueHoldingThePathsObject)
{
    IgnoreStore{{"/x", "/y z"}}.save();
    const std::optional<QByteArray> bytes = Preferences::data(kKey);
    // The next line dereferences the optional, so a missing value must end the test here.
    ASSERT_TRUE(bytes);
    const QJsonObject object = Json::parseObject(*bytes);
    EXPECT_EQ(object.keys(), QStringList{"paths"});
    EXPECT_EQ(object.value("paths").toArray(), (QJsonArray{"/x", "/y z"}));
    EXPECT_FALSE(bytes->contains('\n'));

    IgnoreStore{}.save(); // clearing stores an empty list
    EXPECT_EQ(Json::parseObject(*Preferences::data(kKey)).value("paths").toArray(), QJsonArray{});
}

TEST_F(IgnoreStoreTest, LoadToleratesMissingAndDamagedValues)
{
    EXPECT_TRUE(IgnoreStore::load().paths.isEmpty());

    // One bad element spoils the whole list: ["/x",3] gives no paths at all, not just "/x". A bare
    // string or a top-level array is refused too.
    const QList<QByteArray> damaged = {"not json", R"({"other":["/x"]})", R"({"paths":["/x",3]})",
                                       R"({"paths":"/x"})", R"(["/x"])"};
    for (const QByteArray &bytes : damaged) {
        Preferences::setData(kKey, bytes);
        EXPECT_TRUE(IgnoreStore::load().paths.isEmpty()) << bytes.constData();
        EXPECT_EQ(Preferences::data(kKey), bytes); // left in place until the next save
    }

    // The JSON is valid, but it was stored under the text type, so load finds no data value.
    Preferences::setString(kKey, R"({"paths":["/x"]})"); // a text, not data
    EXPECT_TRUE(IgnoreStore::load().paths.isEmpty());

    // Unknown keys are ignored, and "~/raw/" is neither expanded nor trimmed, since load does not
    // standardise.
    Preferences::setData(kKey, R"({"paths":["~/raw/","/x"],"extra":1})");
    EXPECT_EQ(IgnoreStore::load().paths, (QStringList{"~/raw/", "/x"})); // as stored
}

TEST_F(IgnoreStoreTest, InDownloads)
{
    // The folder itself counts as inside. "Downloads2" is a sibling, and
    // "Downloads/../Documents/x" resolves to a place outside before it is compared.
    const QList<QPair<QString, bool>> cases = {
        {home() + "/Downloads", true},
        {"~/Downloads/", true},
        {home() + "/Downloads/setup.dmg", true},
        {home() + "/Downloads/a/b/c", true},
        {home() + "/Downloads2", false},
        {home() + "/Downloads/../Documents/x", false},
        {home(), false},
    };
    for (const auto &[path, inside] : cases)
        EXPECT_EQ(PathMatch::isInDownloads(path), inside) << path.toStdString();
}
