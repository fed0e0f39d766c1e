#include "app/UpdateNotice.h"

#include "design/QBText.h"
#include "reclaim/DesktopShell.h"
#include "views/shell/AppUpdateController.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace UpdateNotice {

void install(QWidget *window)
{
    QObject::connect(&AppUpdateController::shared(), &AppUpdateController::checkFinished, window,
                     [window](const AppUpdateController::Result &result) {
                         using Kind = AppUpdateController::Result::Kind;
                         if (!result.userInitiated && result.kind != Kind::newer)
                             return;
                         auto *box = new QMessageBox(window);
                         box->setObjectName(QStringLiteral("updateNotice"));
                         box->setAttribute(Qt::WA_DeleteOnClose);
                         box->setIcon(result.kind == Kind::failed ? QMessageBox::Warning : QMessageBox::Information);
                         box->setWindowTitle(QStringLiteral("Software Update"));
                         box->setText(result.kind == Kind::newer     ? QStringLiteral("A new version of Sweepstead is available.")
                                      : result.kind == Kind::upToDate ? QStringLiteral("You’re up to date.")
                                                                      : QStringLiteral("Update check failed."));
                         box->setInformativeText(result.message);
                         // The feed's words are shown as they are, never as markup or links.
                         QBText::plainMessageBox(box);
                         if (result.kind == Kind::newer && AppUpdateController::isDownloadPage(result.page)) {
                             QPushButton *open = box->addButton(QStringLiteral("Open Download Page"),
                                                                QMessageBox::AcceptRole);
                             box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
                             const QUrl page = result.page;
                             QObject::connect(open, &QPushButton::clicked, box,
                                              [page] { DesktopShell::shared().openUrl(page); });
                         } else {
                             box->addButton(QMessageBox::Ok);
                         }
                         box->open();
                     });
}

} // namespace UpdateNotice
