/*
 * Asks for a save path in a dialog that does not block the caller and hands the answer to `done`,
 * with no value when cancelled.
 */
#include "views/shared/SaveLocationProvider.h"

#include "platform/PathUtils.h"

#include <QDir>
#include <QFileDialog>

void DialogSaveLocationProvider::chooseSaveLocation(QWidget *parent, const Request &request, Completion done)
{
    auto *dialog = new QFileDialog(parent, request.title);
    dialog->setObjectName(QString::fromLatin1(dialogObjectName));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(request.nameFilter);
    // Added when the typed name has no suffix: "report" becomes "report.json" for "json".
    dialog->setDefaultSuffix(request.defaultSuffix);
    dialog->setDirectory(homeFolderPath());
    dialog->selectFile(request.suggestedName);

    // `finished` comes for accepting and cancelling alike, so one handler answers both.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty() && !files.first().isEmpty())
            done(files.first());
        else
            done(std::nullopt);
    });
    // Returns at once; the dialog deletes itself after closing.
    dialog->open();
}
