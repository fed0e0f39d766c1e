/*
 * Turns a support message into text for a mail draft and defines the wording of its categories.
 * The list from all() sets the order in which categories are offered and is also what fromRaw()
 * searches, so a new category has to be added there as well as to both switches. The body and
 * subject use the display titles, not the raw values.
 */
#include "views/dialogs/support/SupportRequest.h"

#include "platform/AppInfo.h"

#include <QStringList>
#include <QSysInfo>

namespace SupportCategories {

// The list is built on the first call and shared after that, so the returned reference stays
// valid. The support form maps a combo box index straight to a position here.
const QList<SupportCategory> &all()
{
    static const QList<SupportCategory> cases{SupportCategory::question, SupportCategory::bug,
                                              SupportCategory::feature, SupportCategory::other};
    return cases;
}

// The value other, and any value outside the enum, reaches the final return.
QString rawValue(SupportCategory category)
{
    switch (category) {
    case SupportCategory::question: return QStringLiteral("question");
    case SupportCategory::bug: return QStringLiteral("bug");
    case SupportCategory::feature: return QStringLiteral("feature");
    case SupportCategory::other: break;
    }
    return QStringLiteral("other");
}

// Inverts rawValue() by trying each category. The match is exact and case-sensitive: "bug" gives
// bug, while "Bug" gives no value.
std::optional<SupportCategory> fromRaw(const QString &raw)
{
    for (SupportCategory category : all())
        if (rawValue(category) == raw)
            return category;
    return std::nullopt;
}

QString title(SupportCategory category)
{
    switch (category) {
    case SupportCategory::question: return QStringLiteral("Question");
    case SupportCategory::bug: return QStringLiteral("Bug report");
    case SupportCategory::feature: return QStringLiteral("Feature idea");
    case SupportCategory::other: break;
    }
    return QStringLiteral("Other");
}

} // namespace SupportCategories

// The map sorts by key, so the rows read App, Arch, System whatever the order written here.
QMap<QString, QString> SupportRequest::defaultTechnicalDetails()
{
    return {
        {QStringLiteral("App"), AppInfo::displayName() + QLatin1Char(' ') + AppInfo::version() + QStringLiteral(" (")
                                    + AppInfo::build() + QLatin1Char(')')},
        // The key keeps its name; its value is this system's own text.
        {QStringLiteral("System"), QSysInfo::prettyProductName()},
        {QStringLiteral("Arch"), QSysInfo::buildCpuArchitecture()},
    };
}

// Uses the texts as they are; trimming has been done by SupportContactModel::request(). The
// details and attachment blocks are left out when empty, and each begins with a blank line.
QString SupportRequest::composeBody() const
{
    QStringList lines{
        QStringLiteral("Category: ") + SupportCategories::title(category),
        QString(),
        QStringLiteral("Subject: ") + subject,
        QString(),
        message,
        QString(),
        QStringLiteral("---"),
        QStringLiteral("Reply-to: ") + replyEmail,
    };
    if (!technicalDetails.isEmpty()) {
        lines << QString() << QStringLiteral("Technical details:");
        for (auto it = technicalDetails.cbegin(); it != technicalDetails.cend(); ++it)
            lines << QStringLiteral("  ") + it.key() + QStringLiteral(": ") + it.value();
    }
    if (!attachmentURLs.isEmpty()) {
        // Lists file names without their folders, for example "Attachments selected: a.png,
        // b.log".
        QStringList names;
        for (const QUrl &url : attachmentURLs)
            names << url.fileName();
        lines << QString() << QStringLiteral("Attachments selected: ") + names.join(QStringLiteral(", "))
              << QStringLiteral("(If they are missing from this draft, please attach them before sending.)");
    }
    return lines.join(QLatin1Char('\n'));
}

QString SupportRequest::mailSubject() const
{
    return QStringLiteral("Sweepstead ") + SupportCategories::title(category) + QStringLiteral(": ") + subject;
}
