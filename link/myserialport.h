#pragma once

#include "link/serialworkerpass.h"

#include <QByteArray>
#include <QComboBox>
#include <QHBoxLayout>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QSerialPort;
class QSettings;

// The port chooser: tells its owner of a left press before the list opens,
// so the owner can refill the entries first.
class MyComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit MyComboBox(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

struct SerialPortEntry {
    QString portName;
    QString description;
};

enum portThreadEvent_te {
    PORT_EVENT_REOPEN = 0,
    PORT_EVENT_LOST = 1,
    PORT_EVENT_OPENED = 2,
    PORT_EVENT_CLOSED = 3,
};

constexpr int SPOS_SERIALPORT_ERROR_WRITE = 7;
// The accumulator of a line that never falls quiet keeps its newest bytes.
constexpr int serialAccumulatorCap = 64 * 1024;

// The serial port, its control row and the frame-gap worker thread.
class mySerialPort : public QThread {
    Q_OBJECT
public:
    explicit mySerialPort(QObject* parent);
    ~mySerialPort() override;

    // The ports present; the default lists QSerialPortInfo::availablePorts().
    // Called on the worker thread too: install it before the worker starts.
    using PortEnumerator = std::function<QList<SerialPortEntry>()>;
    // Whether one port is present, for the presence scan; an enumerator
    // installed without one answers from its own list.
    using PortProbe = std::function<bool(const QString& portName)>;
    static void setPortEnumerator(PortEnumerator enumerator, PortProbe probe = {});
    static QList<SerialPortEntry> availablePorts();
    // Whether availablePorts() holds the port; without an enumerator the
    // system is asked about this one port only.
    static bool isPortPresent(const QString& portName);
    // The ports the system lists, whatever enumerator is installed.
    static QList<SerialPortEntry> systemPorts();

    QHBoxLayout* getUi();
    void write(const char* data, qlonglong len);
    QByteArray getRecv(int timeout_ms);
    // Ends the worker loop and waits for the thread.
    void stopWorker();
    // Whether a stopWorker() has waited until the worker thread ended.
    bool isWorkerJoined() const { return workerJoined; }

    bool isPortOpen() const;

    QSerialPort* serialPort = nullptr;
    MyComboBox* comboBox_serialport = nullptr;
    QComboBox* comboBox_baut = nullptr;
    QComboBox* comboBox_parity = nullptr;
    QPushButton* pushButton_openport = nullptr;
    QPushButton* pushButton_closeport = nullptr;
    QLabel* label_portLed = nullptr;

signals:
    void threadCallBack(int status);
    void callBack(int status, QByteArray bytesArray);
    // A frame was handed over to the frame buffer (posted by the worker).
    void frameHandedOver();
    // The open port was closed because its device is gone.
    void portLost();

public slots:
    void uartPortCallBack();
    void threadCallBackHandler(int status);
    void pushButton_openport_clicked();
    void pushButton_closeport_clicked();
    void comboBox_baut_currentIndexChange(int index);
    void comboBox_parity_currentIndexChange(int index);
    void comboBox_serialport_currentIndexChange(int index);
    void comboBox_serialport_clicked();

protected:
    void run() override;

private:
    QString portNameFromBoxText() const;
    void fillPortBox();
    void restoreBoxText(QComboBox* box, const QString& key);
    // A caption and an editable chooser restored from the settings key.
    void addEditableGroup(const QString& caption, QComboBox* box, const QStringList& entries, const QString& key);
    // Closes (if open) and opens the port again after a change in the row.
    void reopenAfterChange(const std::function<void()>& applyChange);
    void publishOpenState();
    void publishSelectedName();
    void publishBaudRate();
    void applyParity();
    void applyPortName(const QString& name);
    // Closes the port when the lost notice is still about the open port;
    // whether it did.
    bool handlePortLost(const QString& portName);
    // A port error that means the device is gone closes the port, once.
    void portErrorOccurred(int error);
    void closeHungUpPort(const QString& portName);

    QByteArray uartRecvArray;
    QByteArray uartRecvFrame;
    bool noAutoReopen = false;
    bool portListRefreshing = false;
    QStringList baudRateList;
    QStringList parityTextList;
    quint8 parityTable[5] = {};
    QHBoxLayout* uiLayout = nullptr;
    std::unique_ptr<QSettings> settings;

    mutable QMutex linkMutex;
    QWaitCondition workerWake;
    QString selectedPortName;
    bool portIsOpen = false;
    qint32 portBaudRate = 0;
    bool stopRequested = false;
    // Set by stopWorker() from what wait() returned (GUI thread).
    bool workerJoined = false;
    // Set under linkMutex whenever the worker should run a pass at once.
    bool wakePending = false;
    // The worker's name for the open port; the scan looks for it while open.
    QString openPortName;
    // The name last set on the port, as chosen in the row (GUI thread).
    QString appliedPortName;
    // A close for a hung-up device is on its way (GUI thread).
    bool hangUpPending = false;
};

extern mySerialPort* mySerialPort_handle;
