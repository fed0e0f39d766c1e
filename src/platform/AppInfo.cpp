/*
 * Supplies the application's name, version and addresses from build constants, with a replaceable
 * set of values that tests can put in front of the name, version and build number.
 */
#include "platform/AppInfo.h"

#include "AppBuildInfo.h"

namespace {
const QString kDash = QStringLiteral("\u2014");
std::optional<AppInfo::Constants> g_testConstants;

QString orDash(const char *value) { return *value ? QString::fromUtf8(value) : kDash; }
} // namespace

namespace AppInfo {

QString build()
{
    // While test constants are set, an absent build number reads as a dash and does not fall back
    // to the real build. The display name does fall back.
    if (g_testConstants)
        return g_testConstants->build.value_or(kDash);
    return orDash(SWEEPSTEAD_BUILD_NUMBER);
}

QString version()
{
    if (g_testConstants)
        return g_testConstants->version.value_or(kDash);
    return orDash(SWEEPSTEAD_BUILD_VERSION);
}

QString displayName()
{
    if (g_testConstants && g_testConstants->displayName)
        return *g_testConstants->displayName;
    return QStringLiteral("Sweepstead");
}

QString versionOrZero()
{
    if (g_testConstants)
        return g_testConstants->version.value_or(QStringLiteral("0"));
    return *SWEEPSTEAD_BUILD_VERSION ? QString::fromUtf8(SWEEPSTEAD_BUILD_VERSION) : QStringLiteral("0");
}

QUrl siteAddress() { return QUrl(QString::fromUtf8(SWEEPSTEAD_SITE_ADDRESS)); }

QString supportAddress() { return QString::fromUtf8(SWEEPSTEAD_SUPPORT_ADDRESS); }

QUrl siteLink(const QString &component)
{
    QString base = siteAddress().toString();
    // All trailing slashes are dropped, so exactly one separates the address from the component.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QLatin1Char('/') + component);
}

void setConstantsForTesting(const std::optional<Constants> &constants) { g_testConstants = constants; }

} // namespace AppInfo
