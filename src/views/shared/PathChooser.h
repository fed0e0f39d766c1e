#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// The open panel behind "Add Folder…", "Add Path…" and "Add files…": a
// modal, non-native file dialog (native ones cannot offer files and folders
// together). Tests replace it so that no dialog opens.
struct PathChooserRequest {
    bool files = false;
    bool folders = true;
    QString prompt;             // the accept button's text
    QString message;            // the dialog's title
    QStringList nameFilters;    // for files; empty means any file
};

class PathChooser {
public:
    virtual ~PathChooser() = default;
    // The chosen paths in the dialog's order; none when it was cancelled.
    virtual std::optional<QStringList> choose(QWidget *parent, const PathChooserRequest &request);

    static PathChooser &shared();
    static void setSharedForTesting(PathChooser *chooser); // nullptr restores the real one
};
