#pragma once
#include <QDialog>

// The What's New sheet: the release notes the user has not seen, in a fixed
// 440 x 320 frame. Closing it in any way (Escape, the close button,
// Continue) records the current build as seen.
class WhatsNewView : public QDialog {
    Q_OBJECT
public:
    explicit WhatsNewView(QWidget *parent = nullptr);

    void markSeenAndDismiss();

protected:
    void reject() override { markSeenAndDismiss(); }
};
