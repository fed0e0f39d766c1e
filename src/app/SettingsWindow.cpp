/*
 * Puts the terms gate and the settings on two pages of one stack and lets the shared terms store
 * choose between them. The store's change signal leads to follow(), which turns the page in either
 * direction, so an open window goes back to the gate when acceptance no longer holds. A quit
 * request from the gate is only passed on as a signal.
 */
#include "app/SettingsWindow.h"

#include "design/QBDialogKeys.h"
#include "design/QBEmptyState.h"
#include "views/dialogs/FDAHelpView.h"
#include "views/settings/SettingsView.h"
#include "reclaim/DesktopShell.h"
#include "views/shell/TermsAcceptanceStore.h"
#include "views/shell/TermsAcceptanceView.h"

#include <QStackedWidget>
#include <QVBoxLayout>

SettingsWindow::SettingsWindow(ScanService &scan, QWidget *parent) : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("settingsWindow"));
    QBDialogKeys::enterFollowsFocus(this);
    setWindowTitle(QStringLiteral("Settings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    auto *gate = new TermsAcceptanceView(TermsAcceptanceStore::shared(), m_stack);
    connect(gate, &TermsAcceptanceView::quitRequested, this, &SettingsWindow::quitRequested);
    connect(gate, &TermsAcceptanceView::linkRequested, this,
            [](const QUrl &url) { DesktopShell::shared().openUrl(url); });
    m_stack->addWidget(gate);
    auto *settings = new QWidget(m_stack);
    settings->setObjectName(QStringLiteral("settingsContent"));
    auto *settingsLayout = new QVBoxLayout(settings);
    settingsLayout->setContentsMargins(0, 0, 0, 0);
    m_view = new SettingsView(scan, settings);
    settingsLayout->addWidget(m_view, 0, Qt::AlignCenter);
    connect(m_view, &SettingsView::fullDiskAccessHelpRequested, this, &SettingsWindow::showFullDiskAccessHelp);
    m_stack->addWidget(settings);
    layout->addWidget(m_stack);
    resize(620, 580);
    connect(&TermsAcceptanceStore::shared(), &TermsAcceptanceStore::hasAcceptedCurrentTermsChanged, this,
            &SettingsWindow::follow);
    // The signal reports later changes only, so the first page is chosen here, once both pages are
    // in the stack.
    follow();
}

// The gate is index 0 because the constructor adds it first; follow() relies on the same order.
bool SettingsWindow::showsGate() const { return m_stack->currentIndex() == 0; }

void SettingsWindow::follow()
{
    const bool accepted = TermsAcceptanceStore::shared().hasAcceptedCurrentTerms();
    m_stack->setCurrentIndex(accepted ? 1 : 0);
    // Only the settings page sets a size here; a return to the gate keeps the current one.
    if (accepted)
        resize(SettingsView::fixedWidth, SettingsView::fixedHeight);
}

void SettingsWindow::showFullDiskAccessHelp()
{
    // open() returns at once, so the sheet lives on the heap and deletes itself when closed.
    auto *sheet = new FDAHelpView(this);
    sheet->setObjectName(QStringLiteral("fullDiskAccessHelpSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}
