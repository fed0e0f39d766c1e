/*
 * Applies the support form's rules to the state held in the struct: whether it can be sent, which
 * files are attached, and the trimmed request built from it.
 */
#include "views/dialogs/support/SupportContactModel.h"

#include "platform/Preferences.h"

bool SupportContactModel::isPlausibleEmail(const QString &text)
{
    return !text.isEmpty() && text.contains(QLatin1Char('@')) && text.contains(QLatin1Char('.'));
}

bool SupportContactModel::canSend() const
{
    return !subject.trimmed().isEmpty() && !message.trimmed().isEmpty() && isPlausibleEmail(replyEmail.trimmed());
}

QString SupportContactModel::sendTitle() const
{
    return busy ? QStringLiteral("Opening Mail…") : QStringLiteral("Send via Mail");
}

bool SupportContactModel::supportAPIConfigured()
{
    return !Preferences::string(QStringLiteral("Support.apiURL")).value_or(QString()).trimmed().isEmpty();
}

// Checks against the growing list, so repeats within one choice are dropped too: with a listed,
// choosing b, a, b gives a, b.
void SupportContactModel::addAttachments(const QList<QUrl> &chosen)
{
    for (const QUrl &url : chosen)
        if (!attachmentURLs.contains(url))
            attachmentURLs.append(url);
}

void SupportContactModel::removeAttachment(int position)
{
    if (position >= 0 && position < attachmentURLs.size())
        attachmentURLs.removeAt(position);
}

// Fills SupportRequest by position, so the order here must match its member order. It does not
// check canSend; the caller does that first.
SupportRequest SupportContactModel::request() const
{
    return {category, subject.trimmed(), message.trimmed(), replyEmail.trimmed(), attachmentURLs, technicalDetails};
}
