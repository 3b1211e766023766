#include "tools/modsim/ptymodule.h"

#include <QTimer>

namespace modsim {

namespace {
// Bytes that form no whole frame within this time are dropped.
constexpr int staleInputMs = 200;
}

PtyModule::PtyModule(ModuleSimulator* module, QObject* parent)
    : QObject(parent)
    , m_module(module)
{
    connect(&m_pty, &testkit::PtyPair::bytesReceived, this, &PtyModule::take);
    m_staleInput = new QTimer(this);
    m_staleInput->setSingleShot(true);
    m_staleInput->setInterval(staleInputMs);
    connect(m_staleInput, &QTimer::timeout, this, [this] { m_splitter.clear(); });
}

void PtyModule::take(const QByteArray& bytes)
{
    m_pty.clearReceived();
    m_splitter.append(bytes);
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
