/*
 * Builds the About tab's texts and addresses anew from AppInfo on each call and keeps no state of
 * its own.
 */
#include "views/settings/SettingsAboutModel.h"

#include "platform/AppInfo.h"

namespace SettingsAboutModel {

QString versionText() { return AppInfo::version() + QStringLiteral(" (") + AppInfo::build() + QLatin1Char(')'); }

// Takes just the host, so the scheme and path of the site address stay out of the label.
QString websiteLabel() { return QStringLiteral("Website — ") + AppInfo::siteAddress().host(); }

QUrl websiteURL() { return AppInfo::siteAddress(); }

QUrl faqURL() { return AppInfo::siteLink(QStringLiteral("faq")); }

QUrl termsURL() { return AppInfo::siteLink(QStringLiteral("terms")); }

QString emailLabel() { return QStringLiteral("Email ") + AppInfo::supportAddress(); }

QUrl mailURL() { return QUrl(QStringLiteral("mailto:") + AppInfo::supportAddress()); }

} // namespace SettingsAboutModel
