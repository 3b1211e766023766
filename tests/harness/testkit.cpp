/*
 * Supplies the harness's real peers and helpers: a set of loopback ports the program itself
 * opened, which the MQTT endpoint check consults; event-loop waits; a rerun of one test in a child
 * process under a file-size rlimit; a paused keyring daemon; captured Qt messages; a mosquitto
 * process; a pty pair; and a scripted HTTP server. Ports reach the shared set through
 * freeLoopbackPort and startOnPort, and MosquittoBroker gets its port from one of them, so its own
 * brokers pass the check. The file-size rerun has two halves: the parent passes the limit in an
 * environment variable and starts itself again, and underFileSizeLimit in the child reads that
 * variable once and applies it. Trace state is global and mutex-guarded because messages arrive
 * from other threads.
 */
#include "testkit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QSet>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace testkit {

// Port 0 lets the system choose; the port is reserved only while this server listens, and it is
// closed again so the broker can bind it. Returns 0 when listening fails.
quint16 freeLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    allowBrokerPort(port);
    return port;
}

// ---- broker endpoints ----

namespace {
// owned holds the allowed ports; refused keeps each rejected endpoint in order, repeats included.
struct BrokerEndpoints {
    QSet<quint16> owned;
    QStringList refused;
};

BrokerEndpoints& brokerEndpoints()
{
    // A function-local static is built on first use, so callers from other files' static
    // initialisers find it constructed.
    static BrokerEndpoints endpoints;
    return endpoints;
}
}

void allowBrokerPort(quint16 port)
{
    brokerEndpoints().owned.insert(port);
}

bool brokerEndpointAllowed(const QString& address, quint16 port)
{
    const bool loopback = address == QLatin1String("localhost") || QHostAddress(address).isLoopback();
    if (loopback && brokerEndpoints().owned.contains(port))
        return true;
    brokerEndpoints().refused.append(QStringLiteral("%1:%2").arg(address).arg(port));
    return false;
}

QStringList refusedBrokerEndpoints()
{
    return brokerEndpoints().refused;
}

// The first check lets an already true condition return without running the event loop; after that
// the condition runs only on timer ticks. The final call means the result reflects the state at
// exit, even when the deadline passed.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    if (condition())
        return true;
    QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(pollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    loop.exec();
    return condition();
}

// ---- file-size limit ----

namespace {
// Carries the limit from the parent to the child.
const char fileSizeLimitVariable[] = "BRIVON_TEST_FILE_SIZE_LIMIT";
}

// "function:tag" selects one function and data row on the QTest command line, e.g. function save
// with row big gives "save:big".
bool rerunUnderFileSizeLimit(qint64 limitBytes, QString* output, int timeoutMs)
{
    QString testCase = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        testCase += QLatin1Char(':') + QString::fromUtf8(QTest::currentDataTag());
    // Folders of its own, so that its settings and files leave this run's alone.
    QTemporaryDir world;
    // QTemporaryDir removes these folders when this function returns, after the child has been
    // waited for.
    QDir root(world.path());
    for (const char* folder : {"config", "data", "work"})
        root.mkdir(QString::fromLatin1(folder));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(fileSizeLimitVariable), QString::number(limitBytes));
    // Redirecting the XDG folders moves QSettings and QStandardPaths locations away from the
    // parent's.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(root.filePath(QStringLiteral("work")));
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Silent: the output holds just its failures.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-silent"), testCase});
    // If the child does not start or finish in time, it is killed and waited for, so it is gone
    // before its folders are removed.
    const bool ended = child.waitForStarted(10000) && child.waitForFinished(timeoutMs);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    if (output)
        *output = QString::fromUtf8(child.readAll());
    // QTest's exit code is its number of failures, so 0 here means the child passed.
    return ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

bool underFileSizeLimit()
{
    // Evaluated once per process. A missing, non-numeric or non-positive value means this is not a
    // limited child, and false is returned.
    static const bool applied = [] {
        bool ok = false;
        const qint64 limit = qEnvironmentVariable(fileSizeLimitVariable).toLongLong(&ok);
        if (!ok || limit <= 0)
            return false;
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits are equal, so the child cannot raise them again.
        const rlimit bound{rlim_t(limit), rlim_t(limit)};
        return ::setrlimit(RLIMIT_FSIZE, &bound) == 0;
    }();
    return applied;
}

// ---- keyring ----

KeyringStall::KeyringStall()
{
    // Asks the session bus for the PID of the owner of org.freedesktop.secrets; the literal reply
    // ends with that number. If dbus-send fails or there is no owner, m_pid stays 0 and isActive
    // is false.
    QProcess ask;
    ask.start(QStringLiteral("dbus-send"),
        {QStringLiteral("--session"), QStringLiteral("--print-reply=literal"),
            QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
            QStringLiteral("string:org.freedesktop.secrets")});
    if (!ask.waitForFinished(5000) || ask.exitCode() != 0)
        return;
    const QList<QByteArray> words = ask.readAllStandardOutput().simplified().split(' ');
    const qint64 pid = words.last().toLongLong();
    // m_pid is set only after SIGSTOP succeeded, so the destructor resumes only a process this
    // object stopped.
    if (pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0)
        m_pid = pid;
}

KeyringStall::~KeyringStall()
{
    if (m_pid > 0)
        ::kill(pid_t(m_pid), SIGCONT);
}

// ---- traces ----

namespace {
// The serial worker traces from its own thread.
QMutex recordedTracesMutex;
// Shared by every TraceRecorder, so only one may exist at a time.
QStringList recordedTraces;
QtMessageHandler handlerBeforeRecorder = nullptr;

// The inner block releases the mutex before the previous handler is called.
void recordTrace(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&recordedTracesMutex);
        recordedTraces << message;
    }
    if (handlerBeforeRecorder)
        handlerBeforeRecorder(type, context, message);
}
}

TraceRecorder::TraceRecorder()
{
    QMutexLocker lock(&recordedTracesMutex);
    recordedTraces.clear();
    // The handler this replaces is kept for chaining and for restoring; when it is null, messages
    // are only recorded.
    handlerBeforeRecorder = qInstallMessageHandler(recordTrace);
}

TraceRecorder::~TraceRecorder()
{
    // Restores the previous handler before forgetting it.
    qInstallMessageHandler(handlerBeforeRecorder);
    handlerBeforeRecorder = nullptr;
}

QStringList TraceRecorder::messages() const
{
    QMutexLocker lock(&recordedTracesMutex);
    return recordedTraces;
}

void TraceRecorder::clear()
{
    QMutexLocker lock(&recordedTracesMutex);
    recordedTraces.clear();
}

// ---- broker ----

MosquittoBroker::MosquittoBroker()
{
    // Auto-remove is off so the folder outlives this local object; the destructor removes it after
    // stopping the broker.
    QTemporaryDir dir;
    dir.setAutoRemove(false);
    m_dir = dir.path();
}

MosquittoBroker::~MosquittoBroker()
{
    stop();
    QDir(m_dir).removeRecursively();
}

void MosquittoBroker::setExtraConfig(const QString& lines)
{
    m_extra = lines;
}

bool MosquittoBroker::start(bool keepPort)
{
    // Stopping first lets start act as a restart; with keepPort, clients can reconnect to the same
    // address.
    stop();
    if (!keepPort || m_port == 0)
        m_port = freeLoopbackPort();
    const QString confPath = m_dir + QStringLiteral("/mosquitto.conf");
    QFile conf(confPath);
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text = "listener " + QByteArray::number(m_port) + " 127.0.0.1\n"
        "allow_anonymous true\n"
        "persistence false\n";
    // Keeps a broker started by root running as root.
    if (::geteuid() == 0)
        text += "user root\n";
    text += m_extra.toUtf8();
    conf.write(text);
    conf.close();

    // Empty when mosquitto is found neither at the fixed path nor on PATH, and start fails.
    const QString program = QFile::exists(QStringLiteral("/usr/sbin/mosquitto"))
        ? QStringLiteral("/usr/sbin/mosquitto")
        : QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    if (program.isEmpty())
        return false;
    m_process = std::make_unique<QProcess>();
    // The broker's stderr shows in the test output.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(program, {QStringLiteral("-c"), confPath});
    if (!m_process->waitForStarted(5000))
        return false;
    // Ready once it accepts a TCP connection.
    return waitUntil([this] {
        // An exited broker ends the wait early; the trailing state check then turns that into
        // failure.
        if (m_process->state() != QProcess::Running)
            return true;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        // Each probe waits 50 ms, polled every 20 ms, for up to 10 s.
        return probe.waitForConnected(50);
    }, 10000, 20) && m_process->state() == QProcess::Running;
}

// The port did not come from freeLoopbackPort, so it is allowed here; start(true) then keeps it
// unless it is 0.
bool MosquittoBroker::startOnPort(quint16 port)
{
    m_port = port;
    allowBrokerPort(port);
    return start(true);
}

// Sends terminate, then kill after 5 s. A second call returns early once m_process is reset.
void MosquittoBroker::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
}

bool MosquittoBroker::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

qint64 MosquittoBroker::pid() const
{
    return isRunning() ? m_process->processId() : 0;
}

// ---- pty ----

PtyPair::PtyPair()
{
    // If openpty fails, the descriptors stay -1, isOpen is false and no notifier is made.
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return;
    termios tio {};
    // Raw mode passes bytes unchanged: no echo, line editing or newline translation.
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // The master is non-blocking, so the read loop below ends when nothing is left instead of
    // blocking.
    m_master = master;
    // Kept open so the master side never sees a hang-up while the program
    // under test closes and reopens the port.
    m_slaveKeep = slave;
    m_slavePath = QString::fromLocal8Bit(name);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[4096];
        QByteArray chunk;
        // Drains everything readable and emits it as one chunk; a read of 0 or an error ends the
        // loop.
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0) {
                chunk.append(buffer, int(n));
                continue;
            }
            break;
        }
        if (!chunk.isEmpty()) {
            m_received.append(chunk);
            emit bytesReceived(chunk);
        }
    });
}

// The notifier goes before the descriptor closes, so it never watches a closed descriptor.
PtyPair::~PtyPair()
{
    delete m_notifier;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slaveKeep >= 0)
        ::close(m_slaveKeep);
}

// Repeats partial writes until all bytes are out; EAGAIN and EINTR are retried at once, and other
// errors return false. Empty input returns true.
bool PtyPair::writeMaster(const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

// deleteLater, not delete, because this may run inside the notifier's slot. m_master is set to -1,
// so isOpen turns false and the destructor skips the close.
void PtyPair::closeMaster()
{
    if (m_notifier) {
        // May be called from the notifier's own signal.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

bool PtyPair::waitForReceived(int n, int timeoutMs)
{
    // Counts all of m_received, so after clearReceived, waitForReceived(3) waits for three new
    // bytes.
    return waitUntil([this, n] { return m_received.size() >= n; }, timeoutMs);
}

// ---- http ----

LocalHttpServer::LocalHttpServer()
{
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection for each signal.
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

LocalHttpServer::~LocalHttpServer() = default;

// Port 0 lets the system choose; port() is 0 until this succeeds.
bool LocalHttpServer::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 LocalHttpServer::port() const
{
    return m_server->serverPort();
}

QString LocalHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LocalHttpServer::setReply(const QByteArray& path, const HttpReply& reply)
{
    m_replies.insert(path, reply);
}

void LocalHttpServer::setHandler(std::function<HttpReply(const HttpRequest&)> handler)
{
    m_handler = std::move(handler);
}

// The shared buffer collects one connection's bytes across readyRead calls until a whole request
// is there. The socket deletes itself when it disconnects.
void LocalHttpServer::serve(QTcpSocket* socket)
{
    socket->setParent(this);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // Headers end at the first blank line; until then this waits for more data.
        const int headerEnd = buffer->indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        HttpRequest request;
        const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
        // "GET /a?x=1 HTTP/1.1" gives method GET, path /a and query x=1.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        const int q = target.indexOf('?');
        request.path = q < 0 ? target : target.left(q);
        request.query = q < 0 ? QByteArray() : target.mid(q + 1);
        // Names are lower-cased; a repeated header keeps its last value.
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // A missing length counts as 0. With headers ending at 100 and length 10, 114 bytes are
        // needed.
        const int length = request.headers.value("content-length", "0").toInt();
        if (buffer->size() < headerEnd + 4 + length)
            return;
        request.body = buffer->mid(headerEnd + 4, length);
        // Clearing lets a second request on the connection start fresh; bytes past this body are
        // dropped.
        buffer->clear();
        m_requests.append(request);

        HttpReply reply;
        // A scripted path wins over the handler; with neither, the status is 404 with an empty
        // body.
        if (m_replies.contains(request.path))
            reply = m_replies.value(request.path);
        else if (m_handler)
            reply = m_handler(request);
        else
            reply.status = 404;
        // Nothing is written and the connection stays open.
        if (reply.stall)
            return;
        // The reason phrase is "Status" for every code; JSON is the type unless a content-type
        // header is given in any case.
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
        bool hasType = false;
        for (const auto& header : reply.headers) {
            out += header.first + ": " + header.second + "\r\n";
            hasType = hasType || header.first.toLower() == "content-type";
        }
        if (!hasType)
            out += "Content-Type: application/json\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        // Headers go at once; the timer, owned by the socket, sends one byte per tick and
        // disconnects on the tick after the last byte. Body "abc" at 10 ms sends bytes at 10, 20
        // and 30 ms and disconnects at 40 ms.
        if (reply.trickleMs > 0) {
            socket->write(out);
            auto* trickle = new QTimer(socket);
            auto sent = std::make_shared<int>(0);
            connect(trickle, &QTimer::timeout, socket, [socket, trickle, sent, body = reply.body] {
                if (*sent >= body.size()) {
                    trickle->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(body.mid((*sent)++, 1));
            });
            trickle->start(reply.trickleMs);
            return;
        }
        out += reply.body;
        socket->write(out);
        socket->disconnectFromHost();
    });
}

}

namespace testkit {

bool dropFileAccessOverride()
{
    // Version 3 uses two data words for 64 capability bits; pid 0 names the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // CAP_DAC_OVERRIDE is below 32, so it lives in the first word. Clearing it from permitted
    // means the thread cannot take it back.
    const quint32 bit = 1u << CAP_DAC_OVERRIDE;
    data[0].effective &= ~bit;
    data[0].permitted &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

QStringList logEntries(const QString& logText)
{
    // Keeps the text after the first occurrence of this marker in each line.
    static const QLatin1String prefixEnd(" - (set-65): ");
    QStringList entries;
    for (const QString& line : logText.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(prefixEnd);
        if (at >= 0)
            entries.append(line.mid(at + prefixEnd.size()));
    }
    return entries;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file whose content is exactly "<missing>" cannot be told apart from an unreadable one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Empty bytes truncate the file and return true.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}
