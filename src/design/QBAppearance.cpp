/*
 * Works out whether the application is light or dark and tracks the desktop's motion settings.
 * Values come from the settings portal on the session bus, first through asynchronous reads and
 * then through its change signal, and both paths end in setPortalScheme() or applyMotionSetting().
 * A forced scheme outranks the portal, and the portal outranks the palette. Listeners hear of
 * scheme and palette changes through changed(); the motion flags are stored without a signal.
 */
#include "design/QBAppearance.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QThread>

namespace {
const char *const portalService = "org.freedesktop.portal.Desktop";
const char *const portalPath = "/org/freedesktop/portal/desktop";
const char *const portalInterface = "org.freedesktop.portal.Settings";
const char *const appearanceNamespace = "org.freedesktop.appearance";
const char *const colorSchemeKey = "color-scheme";
const char *const reducedMotionKey = "reduced-motion";
const char *const desktopInterfaceNamespace = "org.gnome.desktop.interface";
const char *const animationsKey = "enable-animations";

// The portal wraps the value in one or two variants depending on the method.
QVariant unwrapVariant(QVariant value)
{
    // Peels one layer per turn and stops after three: a 1 wrapped in two variants takes two turns,
    // and a bare 1 takes none.
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>();
         ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}
uint unwrapPortalValue(const QVariant &value) { return unwrapVariant(value).toUInt(); }
} // namespace

QBAppearance &QBAppearance::instance()
{
    // Allocated once and never deleted, so no destructor runs after the application object has
    // gone.
    static QBAppearance *shared = new QBAppearance();
    return *shared;
}

QBAppearance::QBAppearance()
{
    // This runs once, so if the first instance() call comes before the application object exists,
    // the palette filter is never installed.
    if (qApp) {
        // The first call may come from a worker. Qt does not accept an event filter that lives in
        // another thread than the object it watches, so the move comes first.
        moveToThread(qApp->thread());
        qApp->installEventFilter(this);
    }
}

ColorScheme QBAppearance::scheme() const
{
    if (m_forced)
        return *m_forced;
    if (m_portal)
        return *m_portal;
    return schemeOfPalette(QGuiApplication::palette());
}

void QBAppearance::forceScheme(std::optional<ColorScheme> scheme)
{
    const ColorScheme before = this->scheme();
    m_forced = scheme;
    // Forcing a scheme signals even when the result stays the same; lifting the force signals only
    // when the effective scheme differs.
    if (before != this->scheme() || scheme)
        emit changed();
}

ColorScheme QBAppearance::schemeOfPalette(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    // A window darker than its text means dark; equal lightness counts as light.
    return window.lightnessF() < text.lightnessF() ? ColorScheme::dark : ColorScheme::light;
}

// Turns two settings with opposite meanings into one answer, "reduce motion": reduced-motion 1
// gives true, and so does enable-animations false. An invalid animations value gives false, and
// any other setting gives no answer, which leaves the stored flags alone.
std::optional<bool> QBAppearance::reducedMotionOfPortalSetting(const QString &ns, const QString &key,
                                                               const QVariant &value)
{
    const QVariant plain = unwrapVariant(value);
    if (ns == QLatin1String(appearanceNamespace) && key == QLatin1String(reducedMotionKey))
        return plain.toUInt() == 1;
    if (ns == QLatin1String(desktopInterfaceNamespace) && key == QLatin1String(animationsKey))
        return plain.isValid() && !plain.toBool();
    return std::nullopt;
}

std::optional<ColorScheme> QBAppearance::schemeOfPortalValue(uint value)
{
    if (value == 1)
        return ColorScheme::dark;
    if (value == 2)
        return ColorScheme::light;
    // 0 and unknown numbers express no preference, so scheme() falls through to the palette.
    return std::nullopt;
}

QPalette QBAppearance::standardPalette(ColorScheme scheme)
{
    // Each role's colour in the light and in the dark scheme.
    struct Tone {
        QPalette::ColorRole role;
        QColor light, dark;
    };
    const QColor lightText(0x1D, 0x1D, 0x1F), darkText(0xEC, 0xEC, 0xEE);
    const Tone tones[] = {
        {QPalette::Window, QColor(0xEF, 0xEF, 0xEF), QColor(0x2A, 0x2A, 0x2C)},
        {QPalette::WindowText, lightText, darkText},
        {QPalette::Base, Qt::white, QColor(0x1E, 0x1E, 0x20)},
        {QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5), QColor(0x26, 0x26, 0x28)},
        {QPalette::Text, lightText, darkText},
        {QPalette::Button, QColor(0xF7, 0xF7, 0xF7), QColor(0x3A, 0x3A, 0x3C)},
        {QPalette::ButtonText, lightText, darkText},
        {QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE8), QColor(0x3A, 0x3A, 0x3C)},
        {QPalette::ToolTipText, lightText, darkText},
        {QPalette::PlaceholderText, QColor(0, 0, 0, 0x60), QColor(255, 255, 255, 0x60)},
        {QPalette::Light, Qt::white, QColor(0x4A, 0x4A, 0x4C)},
        {QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3), QColor(0x3E, 0x3E, 0x40)},
        {QPalette::Mid, QColor(0xB8, 0xB8, 0xB8), QColor(0x30, 0x30, 0x32)},
        {QPalette::Dark, QColor(0x9F, 0x9F, 0x9F), QColor(0x18, 0x18, 0x1A)},
        {QPalette::Shadow, QColor(0x76, 0x76, 0x76), Qt::black},
        {QPalette::Link, QColor(0x17, 0x6E, 0x9E), QColor(0x5A, 0xB4, 0xE8)},
        {QPalette::LinkVisited, QColor(0x6B, 0x3F, 0x9E), QColor(0xB0, 0x8C, 0xE0)},
    };
    const bool light = scheme == ColorScheme::light;
    QPalette p;
    for (const Tone &tone : tones)
        p.setColor(tone.role, light ? tone.light : tone.dark);
    // Both schemes share the accent; dimmed text differs only in its base colour.
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x1A, 0x8F, 0x85));
    p.setColor(QPalette::HighlightedText, Qt::white);
    const QColor disabledText = light ? QColor(0, 0, 0, 0x55) : QColor(255, 255, 255, 0x55);
    // This has to follow the loop over the tones: setColor() without a group writes all groups and
    // would overwrite the disabled colours.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

void QBAppearance::followDesktop()
{
    if (m_following)
        return;
    // Set before the bus is checked, so a start without a session bus is not tried again.
    m_following = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The slot's argument types are looked up by name: register them first.
    qRegisterMetaType<QDBusVariant>();
    const bool listening = bus.connect(QString::fromLatin1(portalService), QString::fromLatin1(portalPath),
                QString::fromLatin1(portalInterface), QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QString,QString,QDBusVariant)));
    if (!listening)
        qWarning("Cannot listen to the desktop's colour-scheme changes");
    // Reading after subscribing means a change made in between still arrives through the signal.
    readPortalSetting(QString::fromLatin1(appearanceNamespace), QString::fromLatin1(colorSchemeKey));
    readPortalSetting(QString::fromLatin1(appearanceNamespace), QString::fromLatin1(reducedMotionKey));
    readPortalSetting(QString::fromLatin1(desktopInterfaceNamespace), QString::fromLatin1(animationsKey));
}

void QBAppearance::readPortalSetting(const QString &ns, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(portalService), QString::fromLatin1(portalPath),
                                                       QString::fromLatin1(portalInterface), QStringLiteral("Read"));
    call << ns << key;
    // Asynchronous, so a slow portal does not hold up the start; after two seconds the call ends
    // as an error.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, ns, key](QDBusPendingCallWatcher *w) {
        QDBusPendingReply<QVariant> reply = *w;
        // Deleted later because the watcher is still emitting this signal.
        w->deleteLater();
        if (reply.isError())
            return; // no portal or no such setting: the palette decides, motion stays on
        if (key == QLatin1String(colorSchemeKey))
            setPortalScheme(schemeOfPortalValue(unwrapPortalValue(reply.value())));
        else
            applyMotionSetting(ns, key, reply.value());
    });
}

void QBAppearance::onPortalSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
{
    // The signal fires for other settings as well; those fall through to applyMotionSetting(),
    // which drops them.
    if (ns == QLatin1String(appearanceNamespace) && key == QLatin1String(colorSchemeKey))
        setPortalScheme(schemeOfPortalValue(unwrapPortalValue(value.variant())));
    else
        applyMotionSetting(ns, key, value.variant());
}

void QBAppearance::applyMotionSetting(const QString &ns, const QString &key, const QVariant &value)
{
    const std::optional<bool> reduces = reducedMotionOfPortalSetting(ns, key, value);
    if (!reduces)
        return;
    // Two separate flags, so a change to one setting does not overwrite what the other said.
    if (key == QLatin1String(reducedMotionKey))
        m_reducedMotion = *reduces;
    else
        m_animationsOff = *reduces;
}

void QBAppearance::setPortalScheme(std::optional<ColorScheme> scheme)
{
    // Taken before m_portal changes, as scheme() depends on it. A new palette can also emit
    // changed() through the event filter, so listeners may hear of one switch twice.
    const ColorScheme before = this->scheme();
    m_portal = scheme;
    applyPortalPalette();
    if (before != this->scheme())
        emit changed();
}

void QBAppearance::applyPortalPalette()
{
    if (!m_portal || m_forced || !qApp)
        return;
    // A palette that already matches is kept, with the desktop theme's own colours. A dark portal
    // value over a light palette brings in the standard dark one.
    if (schemeOfPalette(QGuiApplication::palette()) != *m_portal)
        QApplication::setPalette(standardPalette(*m_portal));
}

bool QBAppearance::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object also sees events meant for other objects, hence the check
    // on the receiver. The event is only observed and goes on as usual.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        emit changed();
    return QObject::eventFilter(watched, event);
}
