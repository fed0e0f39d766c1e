#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>

class FileLock;
class QWidget;

// One Sweepstead per user session: two would each hold the reclaim journal
// and the scan caches in memory and write over each other. The first start
// takes a lock in the private runtime folder (the system lets go of it when
// the process ends, however it ends) and answers on the session bus as
// org.freedesktop.Application; a later start finds the lock taken and asks
// the running one to bring its window to the front, or, when nobody
// answers, tells the user that it runs. A lock that cannot be taken for
// another reason (a read-only or missing runtime folder, something else in
// the lock file's place) is no other instance: the start goes on without
// the guarantee and the log says why.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    enum class Start { first, handedOver, alreadyRunning };

    static inline const QString serviceName = QStringLiteral("example.sweepstead.Sweepstead");
    static inline const QString objectPath = QStringLiteral("/example/sweepstead/Sweepstead");
    static inline const QString alreadyRunningText = QStringLiteral("Sweepstead is already running.");

    // Takes the lock in `folder`; when another instance holds it, asks that
    // one over `bus` to show its window. An empty folder (no private
    // runtime folder) cannot be locked: the start counts as the first.
    SingleInstance(const QString &folder, const QDBusConnection &bus);
    ~SingleInstance() override;

    Start start() const { return m_start; }
    // This start holds the lock: no other instance runs beside it.
    bool isAlone() const { return m_lock != nullptr; }
    // The first instance: from now on a later start brings `window` forward.
    void serve(QWidget *window);

public slots:
    // org.freedesktop.Application.Activate
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);

private:
    std::unique_ptr<FileLock> m_lock;
    QDBusConnection m_bus;
    QPointer<QWidget> m_window;
    Start m_start = Start::first;
    bool m_serving = false;
};
