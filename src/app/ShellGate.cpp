/*
 * Moves the window's central widget into a stack behind the terms gate and turns the page when the
 * terms store changes. The start-up sequence has two triggers: follow() covers acceptance while
 * the window is visible, and the event filter covers a window shown with its content already in
 * front.
 */
#include "app/ShellGate.h"

#include "app/StartupSequence.h"
#include "design/QBColor.h"
#include "reclaim/DesktopShell.h"
#include "views/shell/InstallStatsStore.h"
#include "views/shell/TermsAcceptanceStore.h"
#include "views/shell/TermsAcceptanceView.h"
#include "views/window/MainWindow.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>

namespace {
// These are stack indices, so they must match the order of the addWidget() calls in the
// constructor.
enum Page { gatePage = 0, contentPage = 1 };
}

ShellGate::ShellGate(MainWindow &window) : QObject(&window), m_window(window)
{
    TermsAcceptanceStore &terms = TermsAcceptanceStore::shared();
    // Taking the widget out hands over its ownership; otherwise setCentralWidget() below would
    // delete the old content.
    QWidget *content = window.takeCentralWidget();
    m_stack = new QStackedWidget(&window);
    m_stack->setObjectName(QStringLiteral("shellStack"));
    QPalette tint = m_stack->palette();
    tint.setColor(QPalette::Highlight, QBColor::accent());
    tint.setColor(QPalette::Link, QBColor::accentDeep());
    m_stack->setPalette(tint);
    m_gate = new TermsAcceptanceView(terms, m_stack);
    m_stack->addWidget(m_gate);
    m_stack->addWidget(content);
    window.setCentralWidget(m_stack);
    connect(m_gate, &TermsAcceptanceView::quitRequested, this, &ShellGate::quitRequested);
    connect(m_gate, &TermsAcceptanceView::linkRequested, this,
            [](const QUrl &url) { DesktopShell::shared().openUrl(url); });
    connect(&terms, &TermsAcceptanceStore::hasAcceptedCurrentTermsChanged, this, &ShellGate::follow);
    window.installEventFilter(this);
    follow();
}

bool ShellGate::showsContent() const { return m_stack->currentIndex() == contentPage; }

void ShellGate::follow()
{
    const bool accepted = TermsAcceptanceStore::shared().hasAcceptedCurrentTerms();
    // Read before the page turns, so a repeated signal with the content already in front does not
    // run the sequence again. A hidden window is left to the event filter.
    const bool wasContent = showsContent();
    m_stack->setCurrentIndex(accepted ? contentPage : gatePage);
    for (QToolBar *bar : m_window.findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
        bar->setVisible(accepted);
    if (!accepted) {
        m_gate->setFocus();
        // Behind the gate only the local statistics exist.
        InstallStatsStore::shared();
    } else if (!wasContent && m_window.isVisible()) {
        StartupSequence::run(&m_window);
    }
}

bool ShellGate::eventFilter(QObject *watched, QEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and do not count as a new start.
    if (watched == &m_window && event->type() == QEvent::Show && !event->spontaneous() && showsContent()) {
        // After the window is on screen, so the sheet has a parent to sit on.
        QTimer::singleShot(0, this, [this] {
            // Checked again because the window may have been hidden, or the gate put back, before
            // the timer fired.
            if (m_window.isVisible() && showsContent())
                StartupSequence::run(&m_window);
        });
    }
    return QObject::eventFilter(watched, event);
}
