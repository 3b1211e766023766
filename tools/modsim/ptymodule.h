#pragma once

#include "tools/modsim/modulesimulator.h"

#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

namespace modsim {

// A simulated module behind a pseudo-terminal: the tool opens slavePath()
// as its serial port; requests are answered on the master side.
class PtyModule : public QObject {
    Q_OBJECT
public:
    explicit PtyModule(ModuleSimulator* module, QObject* parent = nullptr);
    ~PtyModule() override;

    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Sends each reply in two parts with this gap in ms between them;
    // negative: in one piece.
    void setSplitGap(int gapMs) { m_splitGapMs = gapMs; }
    // Writes bytes as the module would, unasked.
    bool send(const QByteArray& bytes);

signals:
    void requestAnswered(const QByteArray& request, const QByteArray& reply);

private:
    void readMaster();
    void reply(const QByteArray& bytes);

    ModuleSimulator* m_module;
    FrameSplitter m_splitter;
    int m_master = -1;
    int m_slaveKeep = -1;
    QString m_slavePath;
    int m_splitGapMs = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_staleInput = nullptr;
};

}
