#pragma once

// A simulated device on a pseudo-terminal, listed to the serial worker through
// its port enumerator, serial workers opened on it, and a reader of the log
// tab's entries.

#include "common/logdisplay.h"
#include "link/myserialport.h"
#include "platform/appsettings.h"
#include "testkit.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>
#include <QWaitCondition>
#include <memory>

namespace linktest {

// The ports the worker sees; read under its own lock on the worker thread.
class PortList {
public:
    PortList()
    {
        mySerialPort::setPortEnumerator([this] {
            QMutexLocker lock(&mutex);
            ++listings;
            listed.wakeAll();
            return ports;
        });
    }
    ~PortList() { mySerialPort::setPortEnumerator({}); }
    void set(const QList<SerialPortEntry>& list)
    {
        QMutexLocker lock(&mutex);
        ports = list;
    }
    // Blocks the calling thread (its queued notices wait too) until the list
    // has been read n more times: the worker's presence scans, when the GUI
    // thread calls it. Each of them sees every set() made before the call,
    // and the notices of all but the last are queued by then.
    bool waitForScans(int n, int timeoutMs = 5000)
    {
        QMutexLocker lock(&mutex);
        const int target = listings + n;
        QDeadlineTimer deadline(timeoutMs);
        while (listings < target) {
            if (!listed.wait(&mutex, deadline))
                break;
        }
        return listings >= target;
    }

private:
    QMutex mutex;
    QWaitCondition listed;
    int listings = 0;
    QList<SerialPortEntry> ports;
};

// Answers every command with the next scripted replies; each reply is a list
// of chunks written with the given pause (ms) between them.
class SimulatedDevice : public QObject {
public:
    struct Chunk {
        int delayMs;
        QByteArray bytes;
    };
    SimulatedDevice()
    {
        connect(&pty, &testkit::PtyPair::bytesReceived, this, [this](const QByteArray&) {
            if (replies.isEmpty())
                return;
            int at = 0;
            for (const Chunk& chunk : replies.takeFirst()) {
                at += chunk.delayMs;
                const QByteArray bytes = chunk.bytes;
                QTimer::singleShot(at, Qt::PreciseTimer, this, [this, bytes] { pty.writeMaster(bytes); });
            }
        });
    }
    void answer(const QList<Chunk>& chunks) { replies.append(chunks); }
    QString entryText() const { return pty.slavePath() + QStringLiteral(" simulated device"); }
    SerialPortEntry entry() const { return {pty.slavePath(), QStringLiteral("simulated device")}; }

    testkit::PtyPair pty;
    QList<QList<Chunk>> replies;
};

// Per case: empty settings and a simulated device listed after a port that
// does not exist; workers opened on the device at a chosen rate.
class WorkerBench {
public:
    static void clearSettings()
    {
        auto s = openAppSettings();
        s->clear();
        s->sync();
    }

    static void storeSerial(const QString& com, const QString& baud, const QString& parity)
    {
        auto s = openAppSettings();
        s->setValue(QStringLiteral("serial_com"), com);
        s->setValue(QStringLiteral("serial_baudrate"), baud);
        s->setValue(QStringLiteral("serial_parity"), parity);
        s->sync();
    }

    // Whether the device's pseudo-terminal opened.
    bool setUpBench()
    {
        clearSettings();
        device = std::make_unique<SimulatedDevice>();
        ports = std::make_unique<PortList>();
        ports->set({{QStringLiteral("/dev/ttyS99"), QStringLiteral("other")}, device->entry()});
        return device->pty.isOpen();
    }
    void tearDownBench()
    {
        ports.reset();
        device.reset();
    }

    // A worker whose row selects the simulated device at the given rate, open.
    std::unique_ptr<mySerialPort> openWorker(const QString& baud)
    {
        storeSerial(device->entryText(), baud, QStringLiteral("No"));
        auto worker = std::make_unique<mySerialPort>(nullptr);
        worker->pushButton_openport->click();
        return worker;
    }

    std::unique_ptr<PortList> ports;
    std::unique_ptr<SimulatedDevice> device;
};

// The log tab's entries without their time prefix.
inline QStringList logMessages()
{
    return testkit::logEntries(logDisplay_ui->plainTextEdit->toPlainText());
}

}
