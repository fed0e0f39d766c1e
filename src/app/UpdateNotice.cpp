#include "app/UpdateNotice.h"

#include "design/QBDialogKeys.h"
#include "design/QBFont.h"
#include "design/QBText.h"
#include "reclaim/DesktopShell.h"
#include "views/shell/AppUpdateController.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>

namespace {

// A message box makes itself as narrow as its longest unwrapped line and
// leaves the window manager about 50 pixels beside its title, so the alert
// came out cramped with its title cut. A row of nothing at an alert's width
// (wider with larger text, and wide enough for a bold title between the
// title bar's buttons) sets its least width, with an alert's margins.
void giveRoom(QMessageBox *box)
{
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (!grid)
        return;
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    const int width = std::max(QBFont::scaled(440), title.horizontalAdvance(box->windowTitle()) + 8 * title.height());
    grid->setContentsMargins(20, 20, 20, 16);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(1, 1);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

namespace UpdateNotice {

void install(QWidget *window)
{
    QObject::connect(&AppUpdateController::shared(), &AppUpdateController::checkFinished, window,
                [window](const AppUpdateController::Result &result) {
                    if (!result.userInitiated && result.kind != AppUpdateController::Result::Kind::newer)
                        return;
                    alert(window, result)->open();
                });
}

QMessageBox *alert(QWidget *window, const AppUpdateController::Result &result)
{
    using Kind = AppUpdateController::Result::Kind;
    auto *box = new QMessageBox(window);
    box->setObjectName(QStringLiteral("updateNotice"));
    QBDialogKeys::enterFollowsFocus(box);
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
    giveRoom(box);
    return box;
}

} // namespace UpdateNotice
