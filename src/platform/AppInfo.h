#pragma once
#include <QString>
#include <QUrl>
#include <optional>

// Which application this is, from the constants of the build. A value the
// build did not set reads as "—".
namespace AppInfo {
QString build();
QString version();
QString displayName();
// The version the statistics and the terms record store: "0" without one.
QString versionOrZero();
// The maker's web site (an origin without a path) and the support address,
// both settings of the build.
QUrl siteAddress();
QString supportAddress();
// The site address with one path component appended ("terms", ...).
QUrl siteLink(const QString &component);

// Tests replace the build constants (an empty optional restores them).
struct Constants {
    std::optional<QString> build, version, displayName;
};
void setConstantsForTesting(const std::optional<Constants> &constants);
} // namespace AppInfo
