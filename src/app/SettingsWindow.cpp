#include "app/SettingsWindow.h"

#include "design/QBEmptyState.h"
#include "reclaim/DesktopShell.h"
#include "views/shell/TermsAcceptanceStore.h"
#include "views/shell/TermsAcceptanceView.h"

#include <QStackedWidget>
#include <QVBoxLayout>

SettingsWindow::SettingsWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("settingsWindow"));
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
    settingsLayout->addWidget(new QBEmptyState(QStringLiteral("Settings"), QStringLiteral("gearshape"),
                                               QStringLiteral("Settings are not available yet."), std::nullopt,
                                               {}, settings));
    m_stack->addWidget(settings);
    layout->addWidget(m_stack);
    resize(620, 580);
    connect(&TermsAcceptanceStore::shared(), &TermsAcceptanceStore::hasAcceptedCurrentTermsChanged, this,
            &SettingsWindow::follow);
    follow();
}

bool SettingsWindow::showsGate() const { return m_stack->currentIndex() == 0; }

void SettingsWindow::follow()
{
    m_stack->setCurrentIndex(TermsAcceptanceStore::shared().hasAcceptedCurrentTerms() ? 1 : 0);
}
