#include "tools/modsim/ptymodule.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace modsim {

namespace {
// Bytes that form no whole frame within this time are dropped.
constexpr int staleInputMs = 200;
}

PtyModule::PtyModule(ModuleSimulator* module, QObject* parent)
    : QObject(parent)
    , m_module(module)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return;
    termios tio {};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    m_master = master;
    // Kept open so the master never sees a hang-up while the tool closes
    // and reopens the port.
    m_slaveKeep = slave;
    m_slavePath = QString::fromLocal8Bit(name);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyModule::readMaster);
    m_staleInput = new QTimer(this);
    m_staleInput->setSingleShot(true);
    m_staleInput->setInterval(staleInputMs);
    connect(m_staleInput, &QTimer::timeout, this, [this] { m_splitter.clear(); });
}

PtyModule::~PtyModule()
{
    delete m_notifier;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slaveKeep >= 0)
        ::close(m_slaveKeep);
}

bool PtyModule::send(const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

void PtyModule::readMaster()
{
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        m_splitter.append(QByteArray(buffer, int(n)));
    }
    while (const std::optional<QByteArray> request = m_splitter.next()) {
        const QByteArray answer = m_module->answer(*request);
        reply(answer);
        emit requestAnswered(*request, answer);
    }
    if (m_splitter.isEmpty())
        m_staleInput->stop();
    else
        m_staleInput->start();
}

void PtyModule::reply(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_splitGapMs < 0 || bytes.size() < 2) {
        send(bytes);
        return;
    }
    const int half = bytes.size() / 2;
    send(bytes.left(half));
    const QByteArray rest = bytes.mid(half);
    QTimer::singleShot(m_splitGapMs, this, [this, rest] { send(rest); });
}

}
