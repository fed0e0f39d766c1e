/*
 * The file lock decides who is first, and the session bus only carries the request to show the
 * window. The constructor settles the outcome, and a first instance must then call serve() before
 * it can be reached.
 */
#include "app/SingleInstance.h"

#include "platform/FileLock.h"

#include <QDBusMessage>
#include <QWidget>

namespace {
constexpr int kActivateTimeoutMs = 5000;
}

SingleInstance::SingleInstance(const QString &folder, const QDBusConnection &bus) : m_bus(bus)
{
    if (folder.isEmpty()) {
        qWarning("No private runtime folder: a second Sweepstead cannot be told apart");
        return;
    }
    m_lock = std::make_unique<FileLock>(folder + QStringLiteral("/instance.lock"));
    if (m_lock->isLocked())
        return;
    // Both answers are read before reset() destroys the lock object; a null m_lock is what makes
    // isAlone() false.
    const bool heldElsewhere = m_lock->isHeldElsewhere();
    const QString why = m_lock->error();
    m_lock.reset();
    if (!heldElsewhere) {
        qWarning("Cannot take the lock in %s (%s): starting without the single-instance guarantee",
                 qUtf8Printable(folder), qUtf8Printable(why));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath,
                                                       QStringLiteral("org.freedesktop.Application"),
                                                       QStringLiteral("Activate"));
    call << QVariantMap();
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kActivateTimeoutMs);
    // An error or no reply within five seconds counts as alreadyRunning.
    m_start = reply.type() == QDBusMessage::ReplyMessage ? Start::handedOver : Start::alreadyRunning;
}

SingleInstance::~SingleInstance()
{
    if (m_serving) {
        m_bus.unregisterObject(objectPath);
        m_bus.unregisterService(serviceName);
    }
}

void SingleInstance::serve(QWidget *window)
{
    m_window = window;
    if (m_start != Start::first || m_serving)
        return;
    // The object goes first, so whoever finds the service name also finds something that answers.
    // If the name is refused, the object is withdrawn again.
    m_serving = m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots)
        && m_bus.registerService(serviceName);
    if (!m_serving) {
        m_bus.unregisterObject(objectPath);
        qWarning("Sweepstead does not answer on the session bus: a second start cannot bring this window forward");
    }
}

void SingleInstance::Activate(const QVariantMap &)
{
    // Null before serve() and after the window is destroyed.
    if (!m_window)
        return;
    // Clears only the minimised flag, so a maximised window comes back maximised.
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
