/*
 * Links a simulator to a pseudo-terminal. Received bytes collect in m_pending, the framer cuts
 * whole requests off its front, and each answer is written back, possibly in two halves, then
 * reported through requestAnswered.
 */
#include "tools/modsim/ptymodule.h"

#include <QTimer>

namespace modsim {

namespace {
// Bytes that form no whole request within this time are dropped.
constexpr int staleInputMs = 200;
}

PtyModule::Framer PtyModule::lengthByteFrames()
{
    return [](QByteArray& pending) -> std::optional<QByteArray> {
        if (pending.isEmpty())
            return std::nullopt;
        // The first byte counts the bytes after it, so 03 means a 4-byte frame.
        const int size = int(quint8(pending.at(0))) + 1;
        if (pending.size() < size)
            return std::nullopt;
        const QByteArray frame = pending.left(size);
        pending.remove(0, size);
        return frame;
    };
}

PtyModule::PtyModule(Answer answer, Framer framer, QObject* parent)
    : QObject(parent)
    , m_answer(std::move(answer))
    , m_framer(std::move(framer))
{
    connect(&m_pty, &testkit::PtyPair::bytesReceived, this, &PtyModule::take);
    m_staleInput = new QTimer(this);
    m_staleInput->setSingleShot(true);
    m_staleInput->setInterval(staleInputMs);
    connect(m_staleInput, &QTimer::timeout, this, [this] { m_pending.clear(); });
}

void PtyModule::take(const QByteArray& bytes)
{
    m_pty.clearReceived();
    m_pending.append(bytes);
    // One read holding several requests answers each of them, in order.
    while (const std::optional<QByteArray> request = m_framer(m_pending)) {
        const QByteArray answer = m_answer ? m_answer(*request) : QByteArray();
        reply(answer);
        emit requestAnswered(*request, answer);
    }
    // Leftover partial bytes are discarded 200 ms after the last read that left them.
    if (m_pending.isEmpty())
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
    // A 5-byte reply goes out as 2 bytes, then 3.
    const int half = bytes.size() / 2;
    send(bytes.left(half));
    const QByteArray rest = bytes.mid(half);
    if (m_splitGapMs == 0) {
        send(rest);
        return;
    }
    QTimer::singleShot(m_splitGapMs, this, [this, rest] { send(rest); });
}

}
