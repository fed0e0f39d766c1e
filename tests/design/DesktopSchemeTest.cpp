// The desktop's colour scheme through the settings portal, with a fake portal
// on a private session bus.
#include "design/QBAppearance.h"
#include "support/PrivateSessionBus.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>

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
    while (!condition() && timer.elapsed() < kHangGuardMs)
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
    PrivateSessionBus sessionBus;
    if (!sessionBus.available())
        GTEST_SKIP() << "no dbus-daemon";
    const QString address = sessionBus.address();
    ASSERT_FALSE(address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << address.toStdString();
    // The portal on a connection of its own, as another process would be.
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("fakePortal"));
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
}

#include "DesktopSchemeTest.moc"
