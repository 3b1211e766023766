#pragma once

#include "testkit.h"
#include "tools/modsim/modulesimulator.h"

#include <QObject>
#include <QString>

class QTimer;

namespace modsim {

// A simulated module behind a pseudo-terminal: the tool opens slavePath()
// as its serial port; requests are answered on the master side.
class PtyModule : public QObject {
    Q_OBJECT
public:
    explicit PtyModule(ModuleSimulator* module, QObject* parent = nullptr);

    bool isOpen() const { return m_pty.isOpen(); }
    // Plays another module from the next request on.
    void setModule(ModuleSimulator* module) { m_module = module; }
    QString slavePath() const { return m_pty.slavePath(); }

    // Sends each reply in two parts with this gap in ms between them;
    // negative: in one piece.
    void setSplitGap(int gapMs) { m_splitGapMs = gapMs; }
    // Writes bytes as the module would, unasked.
    bool send(const QByteArray& bytes) { return m_pty.writeMaster(bytes); }

signals:
    void requestAnswered(const QByteArray& request, const QByteArray& reply);

private:
    void take(const QByteArray& bytes);
    void reply(const QByteArray& bytes);

    ModuleSimulator* m_module;
    testkit::PtyPair m_pty;
    FrameSplitter m_splitter;
    int m_splitGapMs = -1;
    QTimer* m_staleInput = nullptr;
};

}
