#pragma once
#include <QDialog>

class QPushButton;

// The folder access help: what Sweepstead cannot read, why, and how the user
// grants access (FolderAccessHelp). Opened by the Help menu's command and by
// the folders pane of Settings. The privacy settings button shows only where
// the system has such a settings pane.
class FDAHelpView : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 440;
    static constexpr const char *privacySettingsAddress =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";

    explicit FDAHelpView(QWidget *parent = nullptr);

    // Opens the privacy settings at the Full Disk Access list; the sheet stays.
    static void openPrivacySettings();
    void close() { accept(); }

    QPushButton *closeButton() const { return m_close; }
    QPushButton *privacyButton() const { return m_privacy; }

private:
    QPushButton *m_close;
    QPushButton *m_privacy;
};
