#pragma once
// The light or dark appearance the components draw in. It follows the
// desktop: the freedesktop settings portal's "color-scheme" when the portal
// answers, else the lightness of the application palette. Tests and the
// screenshot program force one scheme. The same portal says whether the
// desktop asks for reduced motion (QBMotion reads it).
#include <QDBusVariant>
#include <QObject>
#include <QPalette>
#include <optional>

enum class ColorScheme { light, dark };

class QBAppearance : public QObject
{
    Q_OBJECT
public:
    static QBAppearance &instance();

    ColorScheme scheme() const;
    bool isDark() const { return scheme() == ColorScheme::dark; }
    // The desktop asks for reduced motion (its "reduced-motion" setting, or
    // animations turned off); false when the portal does not say.
    bool prefersReducedMotion() const { return m_reducedMotion || m_animationsOff; }

    // Forces a scheme (nullopt follows the desktop again).
    void forceScheme(std::optional<ColorScheme> scheme);

    // Asks the settings portal once (asynchronously) and listens to its
    // change signal. When the portal's scheme and the application palette
    // disagree, the application palette is replaced with ours.
    void followDesktop();

    // The scheme a palette shows: dark when its window colour is dark.
    static ColorScheme schemeOfPalette(const QPalette &palette);
    // A complete palette of our own for either scheme (screenshots, tests, and
    // desktops whose palette does not follow their colour scheme).
    static QPalette standardPalette(ColorScheme scheme);
    // The portal's "color-scheme" value: 1 prefers dark, 2 prefers light,
    // anything else states no preference.
    static std::optional<ColorScheme> schemeOfPortalValue(uint value);
    // Whether a portal setting asks for reduced motion: "reduced-motion" of
    // the appearance namespace (1 reduces) or the desktop's
    // "enable-animations" (false reduces); nullopt for any other setting.
    static std::optional<bool> reducedMotionOfPortalSetting(const QString &ns, const QString &key,
                                                            const QVariant &value);

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onPortalSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value);

private:
    QBAppearance();
    void setPortalScheme(std::optional<ColorScheme> scheme);
    void applyPortalPalette();
    void readPortalSetting(const QString &ns, const QString &key);
    void applyMotionSetting(const QString &ns, const QString &key, const QVariant &value);
    std::optional<ColorScheme> m_forced;
    std::optional<ColorScheme> m_portal;
    bool m_following = false;
    bool m_reducedMotion = false;
    bool m_animationsOff = false;
};
