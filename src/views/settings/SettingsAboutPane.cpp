/*
 * Lays out the About tab in its constructor as two sections, the product with its version, update
 * check and links, and support with its contact button and mail link. Texts and addresses come
 * from SettingsAboutModel, and link clicks go out through the shared DesktopShell. The one piece
 * of state is a guarded pointer to the contact form, which keeps a second form from opening while
 * one exists.
 */
#include "views/settings/SettingsAboutPane.h"

#include "design/QBLinkButton.h"
#include "design/QBPanel.h"
#include "reclaim/DesktopShell.h"
#include "views/dialogs/support/SupportContactView.h"
#include "views/settings/SettingsAboutModel.h"
#include "views/settings/SettingsForm.h"
#include "views/shell/AppUpdateController.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The mail link comes through here too, so a mailto address is opened by the same call as a web
// page. The parent is also the connection's context, so the handler goes when the section does.
QBLinkButton *link(const QString &label, const QUrl &url, const QString &name, QWidget *parent)
{
    auto *button = new QBLinkButton(label, url, parent);
    button->setObjectName(name);
    QObject::connect(button, &QBLinkButton::linkActivated, parent,
                     [](const QUrl &target) { DesktopShell::shared().openUrl(target); });
    return button;
}
} // namespace

SettingsAboutPane::SettingsAboutPane(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsAboutPane"));
    QVBoxLayout *column = SettingsForm::makeScrollingColumn(this);

    auto *product = SettingsForm::section(QStringLiteral("Sweepstead"), this);
    auto *versionRow = new QFormLayout;
    QLabel *version = SettingsForm::secondary(SettingsAboutModel::versionText(), product);
    version->setObjectName(QStringLiteral("versionText"));
    // Lets the user select the version with the mouse and copy it, for instance into a support
    // message.
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    versionRow->addRow(QStringLiteral("Version"), version);
    product->contentLayout()->addLayout(versionRow);
    auto *check = new QPushButton(QStringLiteral("Check for Updates…"), product);
    check->setObjectName(QStringLiteral("checkForUpdates"));
    connect(check, &QPushButton::clicked, this, [] { AppUpdateController::shared().checkForUpdates(); });
    product->contentLayout()->addWidget(check, 0, Qt::AlignLeft);
    product->addContent(
        link(SettingsAboutModel::websiteLabel(), SettingsAboutModel::websiteURL(), QStringLiteral("websiteLink"), product));
    product->addContent(
        link(QStringLiteral("FAQ / product guide"), SettingsAboutModel::faqURL(), QStringLiteral("faqLink"), product));
    product->addContent(
        link(QStringLiteral("Terms of Service"), SettingsAboutModel::termsURL(), QStringLiteral("termsLink"), product));
    column->addWidget(product);

    auto *support = SettingsForm::section(QStringLiteral("Support"), this);
    support->addContent(SettingsForm::caption(
        QStringLiteral("Questions, bug reports and ideas are welcome; you can attach screenshots or logs. Version and "
                       "system details are included automatically."),
        support));
    auto *contact = new QPushButton(QStringLiteral("Contact Support…"), support);
    contact->setObjectName(QStringLiteral("contactSupport"));
    connect(contact, &QPushButton::clicked, this, [this] { showSupport(); });
    support->contentLayout()->addWidget(contact, 0, Qt::AlignLeft);
    support->addContent(
        link(SettingsAboutModel::emailLabel(), SettingsAboutModel::mailURL(), QStringLiteral("emailLink"), support));
    column->addWidget(support);
    column->addStretch(1);
}

// Returns the form already open, or creates one. The form deletes itself on close and QPointer
// then turns null, so the next call builds a fresh one instead of returning a dangling pointer.
SupportContactView *SettingsAboutPane::showSupport()
{
    if (m_support)
        return m_support; // already presented
    // Parented to the window, not to this tab, so that window modality blocks the window the tab
    // sits in.
    m_support = new SupportContactView(window());
    m_support->setAttribute(Qt::WA_DeleteOnClose);
    m_support->setWindowModality(Qt::WindowModal);
    // open() returns without waiting for the form to close, so the caller gets a live form.
    m_support->open();
    return m_support;
}
