#pragma once
#include <QString>
#include <QUrl>

// The About tab's texts and addresses, from the build's settings.
namespace SettingsAboutModel {
// "1.4.2 (142)"; a missing value reads "—".
QString versionText();
// "Website — " and the site's host.
QString websiteLabel();
QUrl websiteURL();
QUrl faqURL();
QUrl termsURL();
// "Email " and the support address.
QString emailLabel();
// "mailto:" followed by the support address.
QUrl mailURL();
} // namespace SettingsAboutModel
