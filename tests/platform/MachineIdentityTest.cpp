/*
 * Checks how the machine's identity is obtained: hashed from the text of etc/machine-id, or
 * generated and kept in Preferences when that text is blank. Each test writes its own id file
 * through the fixture and then asks MachineIdentity. current() keeps its first answer for the
 * process, so a test that needs a second computation calls resetForTesting() before asking again.
 */
#include "platform/MachineIdentity.h"

#include "platform/Preferences.h"
#include "platform/SystemPaths.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Must equal the key MachineIdentity stores the fallback under, since the tests read and overwrite
// that entry directly.
const QString kFallbackKey = "Sweepstead.machineIdentityFallback";

class MachineIdentityTest : public IsolatedTest {
protected:
    // Moves the system root into the test's own folder, so that the id comes from writeMachineId()
    // and not from the host's /etc/machine-id.
    void SetUp() override { SystemPaths::setRoot(env.path("sysroot")); }
    void writeMachineId(const QByteArray &text) { env.writeText("sysroot/etc/machine-id", text); }
};
} // namespace

TEST_F(MachineIdentityTest, HardwareUuidComesFromTheMachineIdFile)
{
    EXPECT_EQ(SystemPaths::location(SystemPaths::MachineIdFile), env.path("sysroot/etc/machine-id"));
    EXPECT_FALSE(MachineIdentity::hardwareUUID()); // no file

    // Whitespace around the id is trimmed before hashing, so "  \tabc-123 \r\n" gives the hash of
    // "abc-123". Text that trims to nothing gives no value, rather than a hash of the empty
    // string.
    const QList<QPair<QByteArray, std::optional<QString>>> cases = {
        {"4c4c4544004e3510804bb4c04f4d5931\n", MachineIdentity::hashedIdentity("4c4c4544004e3510804bb4c04f4d5931")},
        {"  \tabc-123 \r\n", MachineIdentity::hashedIdentity("abc-123")},
        {"", std::nullopt},
        {" \n\t\n", std::nullopt},
    };
    // hardwareUUID() reads the file on each call, so the cases need no reset between them.
    for (const auto &[text, expected] : cases) {
        writeMachineId(text);
        EXPECT_EQ(MachineIdentity::hardwareUUID(), expected) << text.toStdString();
    }
}

TEST_F(MachineIdentityTest, TheMachineIdIsOnlyEverAnsweredHashed)
{
    const QByteArray raw = "4c4c4544004e3510804bb4c04f4d5931";
    writeMachineId(raw + "\n");
    const QString identity = MachineIdentity::current();
    // A lower-case UUID: HMAC-SHA256 under the application's key, first 128 bits.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                    .match(identity)
                    .hasMatch())
        << identity.toStdString();
    // The hyphens go first because the raw id has none; otherwise a raw id merely regrouped as a
    // UUID would slip through.
    EXPECT_FALSE(QString(identity).remove('-').contains(QString::fromLatin1(raw)));
    // Stable: a later process of the same machine answers the same.
    MachineIdentity::resetForTesting();
    // After the reset this is a fresh computation from the file, not the kept answer.
    EXPECT_EQ(MachineIdentity::current(), MachineIdentity::hashedIdentity(QString::fromLatin1(raw)));
    EXPECT_NE(MachineIdentity::hashedIdentity("other-machine"), MachineIdentity::current());
    // Not the plain (unkeyed) hash either.
    EXPECT_FALSE(QCryptographicHash::hash(raw, QCryptographicHash::Sha256).toHex().startsWith(
        identity.toLatin1()));
}

TEST_F(MachineIdentityTest, IdentityIsTheHardwareUuidKeptForTheProcess)
{
    writeMachineId("abc123\n");
    const QString identity = MachineIdentity::hashedIdentity("abc123");
    EXPECT_EQ(MachineIdentity::current(), identity);
    writeMachineId("changed\n");
    // The file has changed but nothing was reset, so the answer is still the hash of "abc123".
    EXPECT_EQ(MachineIdentity::current(), identity);
    // A usable machine id leaves no fallback behind in Preferences.
    EXPECT_FALSE(Preferences::contains(kFallbackKey));
}

TEST_F(MachineIdentityTest, FallbackIsStoredAndReused)
{
    // A lone newline trims to nothing, which sends current() to the fallback.
    writeMachineId("\n");
    const QString identity = MachineIdentity::current();
    EXPECT_TRUE(QRegularExpression("^fallback-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                    .match(identity)
                    .hasMatch())
        << identity.toStdString();
    EXPECT_EQ(Preferences::string(kFallbackKey), identity);
    EXPECT_EQ(MachineIdentity::fallbackID(), identity);
    MachineIdentity::resetForTesting();
    // A newly generated fallback would differ, so equality after the reset shows that the value
    // came back from Preferences.
    EXPECT_EQ(MachineIdentity::current(), identity);

    // An empty stored value counts as missing.
    Preferences::setString(kFallbackKey, "");
    // fallbackID() consults the stored value on each call, so no reset is needed here.
    const QString fresh = MachineIdentity::fallbackID();
    EXPECT_TRUE(fresh.startsWith("fallback-"));
    EXPECT_NE(fresh, identity);
    EXPECT_EQ(Preferences::string(kFallbackKey), fresh);
    // A stored value is used as it is.
    Preferences::setString(kFallbackKey, "fallback-from-before");
    EXPECT_EQ(MachineIdentity::fallbackID(), "fallback-from-before");
}

TEST_F(MachineIdentityTest, Matches)
{
    writeMachineId("machine-1\n");
    const QString home = env.home();
    EXPECT_EQ(MachineIdentity::homePath(), home);
    const QString id1 = MachineIdentity::hashedIdentity("machine-1");
    struct Case {
        QString machine, home;
        bool matches;
    };
    // Both parts must be non-empty and equal character for character. An upper-case id or a home
    // with a trailing slash fails, as neither side is normalized before comparing.
    const QList<Case> cases = {
        {id1, home, true},
        {"", home, false},
        {id1, "", false},
        {"", "", false},
        {"machine-1", home, false}, // a cache that holds the raw id is from before: rebuilt once
        {MachineIdentity::hashedIdentity("machine-2"), home, false},
        {id1.toUpper(), home, false},
        {id1, home + "/", false},
        {id1, env.root(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MachineIdentity::matches(c.machine, c.home), c.matches)
            << c.machine.toStdString() << " @ " << c.home.toStdString();
}
