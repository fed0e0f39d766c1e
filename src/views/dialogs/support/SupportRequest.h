#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

// The topic of a support message.
enum class SupportCategory { question, bug, feature, other };

namespace SupportCategories {
const QList<SupportCategory> &all();
QString rawValue(SupportCategory category);
std::optional<SupportCategory> fromRaw(const QString &raw);
QString title(SupportCategory category);
} // namespace SupportCategories

// What is sent: the texts trimmed, the attachments in list order, the
// technical details sorted by key.
struct SupportRequest {
    SupportCategory category = SupportCategory::question;
    QString subject;
    QString message;
    QString replyEmail;
    QList<QUrl> attachmentURLs;
    QMap<QString, QString> technicalDetails;

    // "App", "macOS" (the operating system's text) and "Arch".
    static QMap<QString, QString> defaultTechnicalDetails();
    // The mail body, lines joined by line feeds, no final line feed.
    QString composeBody() const;
    // "Sweepstead " + the category's title + ": " + the subject.
    QString mailSubject() const;
};
