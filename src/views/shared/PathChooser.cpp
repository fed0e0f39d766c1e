/*
 * Runs a modal file dialog set up from a request and returns the selected paths. The dialog
 * subclass decides whether a selection may close it, and shared() hands out a replacement chooser
 * while one is set.
 */
#include "views/shared/PathChooser.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
PathChooser *g_testChooser = nullptr;

// Accepts any existing selection, files and folders alike: the stock dialog
// in folder mode refuses a selected file.
class FilesAndFoldersDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override
    {
        const QStringList chosen = selectedFiles();
        // all_of is true for an empty list, hence the separate test.
        const bool allExist = !chosen.isEmpty() && std::all_of(chosen.begin(), chosen.end(), [](const QString &p) {
            return QFileInfo::exists(p);
        });
        // QDialog::accept() closes without the file-mode check; a missing path goes to
        // QFileDialog's own handling.
        if (allExist)
            QDialog::accept();
        else
            QFileDialog::accept();
    }
};
} // namespace

std::optional<QStringList> PathChooser::choose(QWidget *parent, const PathChooserRequest &request)
{
    FilesAndFoldersDialog dialog(parent, request.message, QDir::homePath());
    // The item views searched for below are child widgets of Qt's own dialog; a native one would
    // offer none to switch to multiple selection.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, request.prompt);
    if (request.folders) {
        dialog.setFileMode(QFileDialog::Directory);
        // Files are listed too when both kinds are asked for.
        dialog.setOption(QFileDialog::ShowDirsOnly, !request.files);
        // Several folders (and files) at once.
        for (auto *view : dialog.findChildren<QAbstractItemView *>())
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFiles);
        if (!request.nameFilters.isEmpty())
            dialog.setNameFilters(request.nameFilters);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFiles();
}

PathChooser &PathChooser::shared()
{
    static PathChooser real;
    return g_testChooser ? *g_testChooser : real;
}

void PathChooser::setSharedForTesting(PathChooser *chooser) { g_testChooser = chooser; }
