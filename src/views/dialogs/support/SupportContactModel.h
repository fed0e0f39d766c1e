#pragma once
#include "views/dialogs/support/SupportRequest.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// The support form's state and its rules; the sheet renders it.
struct SupportContactModel {
    SupportCategory category = SupportCategory::question;
    QString subject;
    QString message;
    QString replyEmail;
    QList<QUrl> attachmentURLs;
    QMap<QString, QString> technicalDetails;
    bool busy = false;
    std::optional<QString> errorText;

    // Not empty, with an at sign and a full stop anywhere, in any order.
    static bool isPlausibleEmail(const QString &text);
    // Subject and message not blank, and a plausible reply address (trimmed).
    bool canSend() const;
    // The send button: enabled unless busy or the form cannot be sent.
    bool sendEnabled() const { return !busy && canSend(); }
    // "Send via Mail", or "Opening Mail…" while busy.
    QString sendTitle() const;
    // True when "Support.apiURL" holds more than blanks: the Mail note hides.
    static bool supportAPIConfigured();

    void fillTechnicalDetails() { technicalDetails = SupportRequest::defaultTechnicalDetails(); }
    // Appends each chosen file not yet listed, in the chooser's order.
    void addAttachments(const QList<QUrl> &chosen);
    void removeAttachment(int position);
    SupportRequest request() const;
};
