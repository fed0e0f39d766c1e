/*
 * Hands a support request to the user's mail program, trying xdg-email first and a mailto: link
 * second. `submit` prepares all the texts up front, starts the tool on a worker thread and then,
 * on the context's thread, decides whether the link is needed. An empty result means that one of
 * the two was opened, not that a mail was sent.
 */
#include "views/dialogs/support/MailtoSupportRepository.h"

#include "platform/AppInfo.h"
#include "platform/FutureThen.h"
#include "platform/SystemPaths.h"
#include "reclaim/DesktopShell.h"

#include <QFileInfo>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>

namespace MailtoSupportRepository {

QString couldNotOpenMailText()
{
    return QStringLiteral("Could not open Mail. Email ") + AppInfo::supportAddress() + QStringLiteral(" directly.");
}

QStringList xdgEmailArguments(const SupportRequest &request, const QString &address)
{
    // Each value is an argument of its own and no shell is involved, so spaces, quotes and line
    // breaks in the body need no escaping.
    QStringList arguments{QStringLiteral("--subject"), request.mailSubject(), QStringLiteral("--body"),
                          request.composeBody()};
    for (const QUrl &url : request.attachmentURLs)
        arguments << QStringLiteral("--attach") << url.toLocalFile();
    arguments << address;
    return arguments;
}

std::optional<QUrl> mailtoURL(const QString &address, const QString &subject, const QString &body)
{
    if (address.trimmed().isEmpty())
        return std::nullopt;
    // Encoding each value separately keeps its characters from being read as part of the link. A
    // subject "Q&A + more" becomes "Q%26A%20%2B%20more", whereas a bare "&" would end the subject
    // early.
    const QByteArray encoded = QByteArrayLiteral("mailto:") + QUrl::toPercentEncoding(address, "@")
                               + QByteArrayLiteral("?subject=") + QUrl::toPercentEncoding(subject)
                               + QByteArrayLiteral("&body=") + QUrl::toPercentEncoding(body);
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QFuture<std::optional<QString>> submit(const SupportRequest &request, QObject *context)
{
    // Everything is worked out before the worker starts and captured by value, because `request`
    // is a reference that may be gone by the time either lambda runs.
    const QString address = AppInfo::supportAddress();
    const QString tool = SystemPaths::tool(SystemPaths::XdgEmail);
    const QStringList arguments = xdgEmailArguments(request, address);
    const QString subject = request.mailSubject();
    const QString body = request.composeBody();
    // Started detached: some mail programs keep xdg-email waiting until
    // they quit, and a time-out must never end the user's mail program.
    return thenOn(QtConcurrent::run([tool, arguments] {
                      // A missing or non-executable tool gives false, which leads to the link just
                      // as a failed start does.
                      const QFileInfo info(tool);
                      return info.isFile() && info.isExecutable() && QProcess::startDetached(tool, arguments);
                  }),
                  context, [address, subject, body](bool started) -> std::optional<QString> {
                      // True tells only that the process was launched. How xdg-email ends is not
                      // known here, so a later failure of it does not bring up the link.
                      if (started)
                          return std::nullopt;
                      const std::optional<QUrl> link = mailtoURL(address, subject, body);
                      if (!link || !DesktopShell::shared().openUrl(*link))
                          return couldNotOpenMailText();
                      return std::nullopt;
                  });
}

} // namespace MailtoSupportRepository
