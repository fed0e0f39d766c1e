#pragma once
#include "views/dialogs/support/SupportRequest.h"

#include <QFuture>
#include <QStringList>
#include <QUrl>
#include <optional>

class QObject;

// Opens a mail draft to the support address in the user's mail application:
// through xdg-email (which can attach files) when it is installed, else
// through a mailto: link without the attachments. The user sends the draft;
// nothing goes over the network from here.
namespace MailtoSupportRepository {

// "Could not open Mail. Email <address> directly."
QString couldNotOpenMailText();
// xdg-email's arguments: --subject, --body, one --attach per file, then the
// address.
QStringList xdgEmailArguments(const SupportRequest &request, const QString &address);
// "mailto:<address>?subject=…&body=…" with every value percent-encoded
// ("+" and "&" included); none when no valid address comes out.
std::optional<QUrl> mailtoURL(const QString &address, const QString &subject, const QString &body);

// Starts xdg-email off the GUI thread; if it is missing or cannot start,
// opens the mail link on `context`'s thread. Resolves to the error text on
// failure, to nothing on success.
QFuture<std::optional<QString>> submit(const SupportRequest &request, QObject *context);

} // namespace MailtoSupportRepository
