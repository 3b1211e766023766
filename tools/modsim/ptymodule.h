#pragma once

#include "testkit.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QTimer;

namespace modsim {

// A simulated device behind a pseudo-terminal: the tool opens slavePath()
// as its serial port; each whole request is answered on the master side.
class PtyModule : public QObject {
    Q_OBJECT
public:
    // The device: one request in, its reply out (empty: silent).
    using Answer = std::function<QByteArray(const QByteArray& request)>;
    // Takes the next whole request out of the bytes received so far, or
    // nothing while it is incomplete.
    using Framer = std::function<std::optional<QByteArray>(QByteArray& pending)>;

    // Requests framed by their length byte, as configuration frames are.
    static Framer lengthByteFrames();

    explicit PtyModule(Answer answer, Framer framer = lengthByteFrames(), QObject* parent = nullptr);

    bool isOpen() const { return m_pty.isOpen(); }
    QString slavePath() const { return m_pty.slavePath(); }
    // Plays another device from the next request on.
    void setAnswer(Answer answer) { m_answer = std::move(answer); }

    // Sends each reply in two parts with this gap in ms between them (0: two
    // writes back to back); negative: in one piece.
    void setSplitGap(int gapMs) { m_splitGapMs = gapMs; }
    // Writes bytes as the device would, unasked.
    bool send(const QByteArray& bytes) { return m_pty.writeMaster(bytes); }

signals:
    void requestAnswered(const QByteArray& request, const QByteArray& reply);

private:
    void take(const QByteArray& bytes);
    void reply(const QByteArray& bytes);

    Answer m_answer;
    Framer m_framer;
    testkit::PtyPair m_pty;
    QByteArray m_pending;
    int m_splitGapMs = -1;
    QTimer* m_staleInput = nullptr;
};

}
