#pragma once

// Real peers for the tests: a mosquitto broker on a free loopback port, a
// pseudo-terminal pair, a scripted HTTP server on loopback, and waits that
// block in an event loop until a condition holds or a deadline passes.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

namespace testkit {

// A TCP port on 127.0.0.1 that was free when asked for; the test program's
// MQTT clients may connect to it.
quint16 freeLoopbackPort();

// The test program's MQTT clients connect only to loopback ports it started
// a listener on (those of freeLoopbackPort() and those allowed here), never
// to a broker of the machine's own such as 127.0.0.1:1883: any other
// endpoint ends as a refused connect, and is recorded.
void allowBrokerPort(quint16 port);
bool brokerEndpointAllowed(const QString& address, quint16 port);
// The endpoints refused so far, as "address:port".
QStringList refusedBrokerEndpoints();

// Runs the event loop until condition() holds or timeoutMs passes; returns
// the last value of condition(). The condition is checked whenever an event
// was handled and at most every pollMs.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000, int pollMs = 5);

// Runs the current test function, with its current data row, once more in a
// child copy of this test program, in config, data and working folders of its
// own, whose files may grow to limitBytes only.
// SIGXFSZ is ignored there, so a write past the limit comes up short instead
// of ending the child. True when the child passed; *output gets its output.
bool rerunUnderFileSizeLimit(qint64 limitBytes, QString* output, int timeoutMs = 60000);
// True in such a child, where it has applied the limit.
bool underFileSizeLimit();

// The entries of a log tab's text, each without its "<time> - (set-65): "
// prefix; lines without the prefix (an entry's further lines) are left out.
QStringList logEntries(const QString& logText);

// Root writes to any file and into any folder; without CAP_DAC_OVERRIDE a
// read-only file or folder refuses root too. True when it is dropped.
bool dropFileAccessOverride();

// A file's bytes, or "<missing>" when it cannot be read.
QByteArray fileBytes(const QString& path);
// Writes bytes as the whole of a file; whether all of them were written.
bool writeFileBytes(const QString& path, const QByteArray& bytes);

// Stops the session's keyring daemon while it exists, so that the
// credential store answers late; the daemon goes on when it is destroyed.
class KeyringStall {
public:
    KeyringStall();
    ~KeyringStall();
    KeyringStall(const KeyringStall&) = delete;
    KeyringStall& operator=(const KeyringStall&) = delete;
    bool isActive() const { return m_pid > 0; }

private:
    qint64 m_pid = 0;
};

// Records the debug output written while it exists (and passes it on to
// the handler that was installed before). One at a time.
class TraceRecorder {
public:
    TraceRecorder();
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;
    QStringList messages() const;
    void clear();
};

// A mosquitto broker of the test's own, listening on 127.0.0.1:port().
class MosquittoBroker {
public:
    MosquittoBroker();
    ~MosquittoBroker();
    // Extra lines for the generated configuration (TLS listeners and such).
    void setExtraConfig(const QString& lines);
    // Starts the broker (on a new free port unless keepPort and it ran
    // before) and waits until it accepts connections.
    bool start(bool keepPort = false);
    // The same on the given port, which the test program then owns.
    bool startOnPort(quint16 port);
    void stop();
    bool isRunning() const;
    quint16 port() const { return m_port; }
    // The broker's process ID while it runs, else 0.
    qint64 pid() const;

private:
    QString m_dir;
    QString m_extra;
    quint16 m_port = 0;
    std::unique_ptr<QProcess> m_process;
};

// A pseudo-terminal pair: the program under test opens slavePath(); the
// test (or a simulated device) reads and writes the master side.
class PtyPair : public QObject {
    Q_OBJECT
public:
    PtyPair();
    ~PtyPair() override;
    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }
    // Writes to the master side (what the device sends).
    bool writeMaster(const QByteArray& bytes);
    // Bytes received on the master side so far (what the program sent).
    QByteArray received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    // Waits until at least n bytes have been received in total.
    bool waitForReceived(int n, int timeoutMs = 5000);
    // The device side hangs up: the master is closed, the slave path stays.
    void closeMaster();

signals:
    void bytesReceived(const QByteArray& bytes);

private:
    int m_master = -1;
    int m_slaveKeep = -1;
    QString m_slavePath;
    QByteArray m_received;
    QSocketNotifier* m_notifier = nullptr;
};

// One request as the HTTP server saw it.
struct HttpRequest {
    QByteArray method;
    QByteArray path;   // without the query
    QByteArray query;  // after "?", empty when none
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

// A scripted reply.
struct HttpReply {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The server accepts the request and then sends nothing.
    bool stall = false;
    // Above 0: the headers go at once, then the body one byte per interval.
    int trickleMs = 0;
};

// An HTTP/1.1 server on 127.0.0.1 with a free port; answers by path.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    LocalHttpServer();
    ~LocalHttpServer() override;
    bool listen();
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    void setReply(const QByteArray& path, const HttpReply& reply);
    // Called for paths without a scripted reply; 404 when unset.
    void setHandler(std::function<HttpReply(const HttpRequest&)> handler);
    QList<HttpRequest> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    void serve(QTcpSocket* socket);
    QTcpServer* m_server = nullptr;
    QMap<QByteArray, HttpReply> m_replies;
    std::function<HttpReply(const HttpRequest&)> m_handler;
    QList<HttpRequest> m_requests;
};

}

// Outside a file-size-limit child, runs the current test function there under
// limitBytes and returns with its verdict; inside, the function goes on.
#define TESTKIT_RUN_UNDER_FILE_SIZE_LIMIT(limitBytes)                                                                  \
    do {                                                                                                               \
        if (!testkit::underFileSizeLimit()) {                                                                          \
            QString childOutput;                                                                                       \
            QVERIFY2(testkit::rerunUnderFileSizeLimit((limitBytes), &childOutput), qPrintable(childOutput));           \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)
