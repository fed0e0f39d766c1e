#pragma once
// Shared objects of the application shell reset for each test, a manual
// debounce, a fake clock, and a loopback HTTP server that records what it
// receives.
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/DelayedCalls.h"
#include "scan/ScanServiceTestSupport.h"
#include "support/TestEnvironment.h"
#include "views/shell/AppUpdateController.h"
#include "views/shell/InstallStatsStore.h"
#include "views/shell/InstallStatsUploader.h"
#include "views/shell/TermsAcceptanceStore.h"
#include "views/shell/WhatsNewStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>

inline void resetShellSingletons()
{
    AppUpdateController::resetSharedForTesting();
    InstallStatsUploader::resetSharedForTesting();
    InstallStatsStore::resetSharedForTesting();
    TermsAcceptanceStore::resetSharedForTesting();
    AppUpdateController::setFeedURLForTesting({});
    WhatsNewStore::setResourcePathForTesting({});
    AppInfo::setConstantsForTesting(std::nullopt);
}

class ShellTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        resetShellSingletons();
        DelayedCalls::setSharedForTesting(&delayed);
        Clock::setCurrentForTesting(&clock);
    }
    void TearDown() override
    {
        resetShellSingletons();
        DelayedCalls::setSharedForTesting(nullptr);
        Clock::setCurrentForTesting(nullptr);
    }

    ManualDelayedCalls delayed;
    FakeClock clock{QDateTime::fromMSecsSinceEpoch(1'800'000'000'000)};
};

// A one-request-per-connection HTTP server on 127.0.0.1.
class LoopbackHttpServer : public QObject {
public:
    struct Request {
        QByteArray method, path, body;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    };

    LoopbackHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    const QList<Request> &requests() const { return m_requests; }

    int status = 200;
    QByteArray responseBody = "{}";
    bool stall = false; // never answer

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        m_buffers.remove(socket);
        m_requests.append(request);
        if (stall)
            return;
        const QByteArray body = status == 204 ? QByteArray() : responseBody;
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: application/json\r\n"
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
};
