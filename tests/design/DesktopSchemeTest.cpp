// The desktop's colour scheme through the settings portal, with a fake portal
// on a private session bus.
#include "design/QBAppearance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

namespace {
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint value = 1;
    uint reducedMotion = 1;
    int reads = 0; // of the colour scheme

public slots:
    QDBusVariant Read(const QString &ns, const QString &key)
    {
        // As the portal answers: a variant holding a variant.
        if (ns == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme")) {
            ++reads;
            return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
        }
        if (ns == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("reduced-motion"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(reducedMotion)));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(true))); // the desktop's animations are on
    }
};

bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

void announce(QDBusConnection &bus, uint value, const QString &key = QStringLiteral("color-scheme"))
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    signal << QStringLiteral("org.freedesktop.appearance") << key << QVariant::fromValue(QDBusVariant(value));
    bus.send(signal);
}
} // namespace

TEST(DesktopScheme, FollowsThePortalAndItsChanges)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QProcess process;
    process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(process.waitForReadyRead(5000));
    const QByteArray address = process.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << address.constData();
    // The portal on a connection of its own, as another process would be.
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("fakePortal"));
    ASSERT_TRUE(bus.isConnected());

    FakePortal portal;
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                   QDBusConnection::ExportAllSlots));

    const QPalette before = QApplication::palette();
    QApplication::setPalette(QBAppearance::standardPalette(ColorScheme::light));
    QBAppearance &appearance = QBAppearance::instance();
    appearance.followDesktop();
    // The portal prefers dark: the scheme follows, and so does a light palette.
    EXPECT_TRUE(waitFor([&] { return appearance.isDark(); }));
    EXPECT_EQ(portal.reads, 1);
    // It asks for reduced motion, then no longer does.
    EXPECT_TRUE(waitFor([&] { return appearance.prefersReducedMotion(); }));
    announce(bus, 0, QStringLiteral("reduced-motion"));
    EXPECT_TRUE(waitFor([&] { return !appearance.prefersReducedMotion(); }));
    EXPECT_EQ(QBAppearance::schemeOfPalette(QApplication::palette()), ColorScheme::dark);

    announce(bus, 2);
    EXPECT_TRUE(waitFor([&] { return !appearance.isDark(); }));
    EXPECT_EQ(QBAppearance::schemeOfPalette(QApplication::palette()), ColorScheme::light);

    // No preference: the palette decides again.
    announce(bus, 0);
    QApplication::setPalette(QBAppearance::standardPalette(ColorScheme::dark));
    EXPECT_TRUE(waitFor([&] { return appearance.isDark(); }));

    QApplication::setPalette(before);
    bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fakePortal"));
    process.kill();
    process.waitForFinished();
}

#include "DesktopSchemeTest.moc"
