#pragma once
#include "views/dialogs/support/SupportContactView.h"

#include <QPointer>
#include <QWidget>


// The "About" tab: version, the manual update check, the site's links and
// support (the contact form or a mail to the support address).
class SettingsAboutPane : public QWidget {
    Q_OBJECT
public:
    explicit SettingsAboutPane(QWidget *parent = nullptr);

    // Presents the contact form afresh, as a sheet of this window.
    SupportContactView *showSupport();
    SupportContactView *supportForm() const { return m_support; }

private:
    QPointer<SupportContactView> m_support;
};
