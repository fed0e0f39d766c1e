#pragma once
// A D-Bus session bus of the test's own (dbus-daemon), so code that talks on
// the session bus never reaches the desktop's.
#include <QProcess>
#include <QStandardPaths>
#include <QString>

class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        m_available = true;
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (m_process.waitForStarted() && m_process.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_process.readLine().trimmed());
    }
    ~PrivateSessionBus()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // Whether dbus-daemon is installed (else the test is skipped).
    bool available() const { return m_available; }
    // The bus's address; empty when the daemon did not start.
    QString address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
    bool m_available = false;
};
