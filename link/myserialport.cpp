/*
 * Runs a serial link across two threads. The GUI thread owns the QSerialPort and its widgets,
 * appends every read to uartRecvArray, and applies user changes by closing and reopening the port.
 * On the worker thread, run() uses SerialWorkerPass to cut the accumulated bytes into frames at a
 * quiet gap and to watch whether the port is still present. Both sides share the accumulator,
 * uartRecvFrame and the published port state under linkMutex, and any change the worker must see
 * sets wakePending and wakes workerWake. The worker answers only through queued calls and the
 * threadCallBack and frameHandedOver signals, which getRecv waits for in a local event loop.
 */
#include "link/myserialport.h"

#include "common/logdisplay.h"
#include "common/settingssave.h"
#include "platform/appsettings.h"
#include "platform/portpresence.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <chrono>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

mySerialPort* mySerialPort_handle = nullptr;

namespace {
const QString styleLedClosed = QStringLiteral("background-color:red;border-radius: 10px;");
const QString styleLedOpen = QStringLiteral("background-color:green;border-radius: 10px;");

// Guards both overrides; callers copy them under the lock and call the copies outside it, so a
// slow enumerator never holds the mutex and setPortEnumerator can swap them meanwhile.
QMutex enumeratorMutex;
mySerialPort::PortEnumerator& enumerator()
{
    static mySerialPort::PortEnumerator e;
    return e;
}
mySerialPort::PortProbe& probe()
{
    static mySerialPort::PortProbe p;
    return p;
}

QString timeText()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

// Box text is "<name> <description>", e.g. "COM3 USB Serial"; portNameFromBoxText cuts it back at
// the first blank.
QString entryText(const SerialPortEntry& port)
{
    return QStringLiteral("%1 %2").arg(port.portName, port.description);
}

// A read error on a line whose other end hung up repeats for ever.
bool lineHungUp(QSerialPort* port)
{
#ifdef Q_OS_UNIX
    // A zero timeout makes this a check of the line's current state that never blocks.
    pollfd line {int(port->handle()), POLLIN, 0};
    return ::poll(&line, 1, 0) == 1 && (line.revents & POLLHUP);
#else
    // Here a read error is never taken as the device going away; only a resource error is.
    Q_UNUSED(port);
    return false;
#endif
}
}

MyComboBox::MyComboBox(QWidget* parent)
    : QComboBox(parent)
{
}

void MyComboBox::mousePressEvent(QMouseEvent* event)
{
    // Emitted before the base handler opens the popup, so the clicked slot refills the list first;
    // only the left button counts.
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QComboBox::mousePressEvent(event);
}

void mySerialPort::setPortEnumerator(PortEnumerator e, PortProbe p)
{
    // Passing empty functions restores the system listing, since every caller tests its copy
    // before use.
    QMutexLocker lock(&enumeratorMutex);
    enumerator() = std::move(e);
    probe() = std::move(p);
}

QList<SerialPortEntry> mySerialPort::availablePorts()
{
    PortEnumerator e;
    {
        QMutexLocker lock(&enumeratorMutex);
        e = enumerator();
    }
    if (e)
        return e();
    return systemPorts();
}

bool mySerialPort::isPortPresent(const QString& portName)
{
    PortEnumerator e;
    PortProbe p;
    {
        QMutexLocker lock(&enumeratorMutex);
        e = enumerator();
        p = probe();
    }
    // Presence is decided by the probe if set, then by the system check when no enumerator is set,
    // and otherwise by searching the enumerator's list for the exact name.
    if (p)
        return p(portName);
    if (!e)
        return portPresence::systemListsPort(portName);
    const QList<SerialPortEntry> ports = e();
    return std::any_of(ports.begin(), ports.end(),
        [&portName](const SerialPortEntry& port) { return port.portName == portName; });
}

QList<SerialPortEntry> mySerialPort::systemPorts()
{
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), info.description()});
    return ports;
}

mySerialPort::mySerialPort(QObject* parent)
    : QThread(parent)
{
    baudRateList = QStringList{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "250000", "500000"};
    parityTextList = QStringList{"No", "Even", "Odd", "Space", "Mark"};
    // parityTable maps the parity box's index to QSerialPort's value in the order of
    // parityTextList, e.g. index 2, "Odd", to OddParity.
    const quint8 parities[5] = {QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity,
        QSerialPort::SpaceParity, QSerialPort::MarkParity};
    std::copy(std::begin(parities), std::end(parities), std::begin(parityTable));

    uiLayout = new QHBoxLayout;
    comboBox_serialport = new MyComboBox;
    comboBox_baut = new QComboBox;
    comboBox_parity = new QComboBox;
    pushButton_openport = new QPushButton(QStringLiteral("打开"));
    pushButton_openport->setObjectName(QStringLiteral("pushButton_openport"));
    pushButton_closeport = new QPushButton(QStringLiteral("关闭"));
    pushButton_closeport->setObjectName(QStringLiteral("pushButton_closeport"));
    label_portLed = new QLabel;
    settings = openAppSettings();

    auto* portGroup = new QHBoxLayout;
    portGroup->addWidget(new QLabel(QStringLiteral("串口选择")));
    comboBox_serialport->setObjectName(QStringLiteral("comboBox_serialport"));
    portGroup->addWidget(comboBox_serialport);
    uiLayout->addLayout(portGroup);
    fillPortBox();
    // The stored port is selected only while it is still listed; otherwise the box keeps the first
    // port found.
    const QString storedPort = settings->value(QStringLiteral("serial_com")).toString();
    if (!storedPort.isEmpty()) {
        const int index = comboBox_serialport->findText(storedPort, Qt::MatchExactly);
        if (index >= 0)
            comboBox_serialport->setCurrentIndex(index);
    }
    // Connected after the stored selections are restored, so startup closes and reopens nothing.
    connect(comboBox_serialport, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &mySerialPort::comboBox_serialport_currentIndexChange);
    connect(comboBox_serialport, &MyComboBox::clicked, this, &mySerialPort::comboBox_serialport_clicked);

    addEditableGroup(QStringLiteral("波特率"), comboBox_baut, baudRateList, QStringLiteral("serial_baudrate"));
    connect(comboBox_baut, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &mySerialPort::comboBox_baut_currentIndexChange);
    addEditableGroup(QStringLiteral("校验位"), comboBox_parity, parityTextList, QStringLiteral("serial_parity"));
    connect(comboBox_parity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &mySerialPort::comboBox_parity_currentIndexChange);

    connect(pushButton_openport, &QPushButton::clicked, this, &mySerialPort::pushButton_openport_clicked);
    connect(pushButton_closeport, &QPushButton::clicked, this, &mySerialPort::pushButton_closeport_clicked);
    uiLayout->addWidget(pushButton_openport);
    uiLayout->addWidget(pushButton_closeport);
    label_portLed->setFixedSize(20, 20);
    label_portLed->setStyleSheet(styleLedClosed);
    uiLayout->addWidget(label_portLed);

    serialPort = new QSerialPort(this);
    // Settings go onto the closed port; nothing here opens it.
    serialPort->setBaudRate(comboBox_baut->currentText().toInt());
    applyPortName(portNameFromBoxText());
    serialPort->setDataBits(QSerialPort::Data8);
    serialPort->setStopBits(QSerialPort::OneStop);
    applyParity();
    serialPort->setFlowControl(QSerialPort::NoFlowControl);
    {
        // Published before start(), so the worker's first pass sees the configured name and rate
        // and a closed port.
        QMutexLocker lock(&linkMutex);
        selectedPortName = portNameFromBoxText();
        portBaudRate = serialPort->baudRate();
        portIsOpen = false;
    }

    connect(serialPort, SIGNAL(readyRead()), this, SLOT(uartPortCallBack()));
    connect(serialPort, &QSerialPort::errorOccurred, this,
        [this](QSerialPort::SerialPortError error) { portErrorOccurred(int(error)); });
    // threadCallBack is emitted from run(), while this object belongs to the creating thread, so
    // the call is queued and the handler runs on the GUI thread.
    connect(this, &mySerialPort::threadCallBack, this, &mySerialPort::threadCallBackHandler);
    // Started last, once every shared member exists.
    start(QThread::InheritPriority);
}

mySerialPort::~mySerialPort()
{
    // Joins the worker before any member it reads is destroyed.
    qDebug() << "~mySerialPort";
    stopWorker();
}

QHBoxLayout* mySerialPort::getUi()
{
    return uiLayout;
}

bool mySerialPort::isPortOpen() const
{
    // Reads the port object, not the portIsOpen copy that the worker uses.
    return serialPort->isOpen();
}

QString mySerialPort::portNameFromBoxText() const
{
    // Text without a blank, such as a typed "ttyUSB0", is returned whole.
    const QString text = comboBox_serialport->currentText();
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

void mySerialPort::fillPortBox()
{
    // Clearing and adding items move the current index; the click handler's portListRefreshing
    // flag keeps that from reopening the port, and the constructor fills the box before connecting
    // any slot.
    comboBox_serialport->clear();
    for (const SerialPortEntry& port : availablePorts())
        comboBox_serialport->addItem(entryText(port));
}

void mySerialPort::addEditableGroup(const QString& caption, QComboBox* box, const QStringList& entries,
    const QString& key)
{
    auto* group = new QHBoxLayout;
    group->addWidget(new QLabel(caption));
    box->setEditable(true);
    box->addItems(entries);
    restoreBoxText(box, key);
    group->addWidget(box);
    uiLayout->addLayout(group);
}

void mySerialPort::restoreBoxText(QComboBox* box, const QString& key)
{
    // An absent key leaves the first entry selected; a stored value not in the list, such as a
    // typed baud "74880", is shown as edit text.
    const QVariant stored = settings->value(key);
    if (!stored.isValid())
        return;
    const QString text = stored.toString();
    const int index = box->findText(text, Qt::MatchExactly);
    if (index >= 0)
        box->setCurrentIndex(index);
    else
        box->setEditText(text);
}

void mySerialPort::applyParity()
{
    const int index = comboBox_parity->currentIndex();
    // A typed entry beyond the five known ones applies no parity.
    const quint8 parity = index >= 0 && index < 5 ? parityTable[index] : quint8(QSerialPort::NoParity);
    serialPort->setParity(QSerialPort::Parity(parity));
}

void mySerialPort::applyPortName(const QString& name)
{
    serialPort->setPortName(name);
    // The name the port was last configured with; loss notices are matched against it.
    appliedPortName = name;
}

void mySerialPort::publishOpenState()
{
    // Wakes the worker so its next pass notices the open-state change instead of waiting out an
    // idle sleep; openPortName is empty while closed.
    QMutexLocker lock(&linkMutex);
    portIsOpen = serialPort->isOpen();
    openPortName = portIsOpen ? appliedPortName : QString();
    wakePending = true;
    workerWake.wakeAll();
}

void mySerialPort::publishSelectedName()
{
    QMutexLocker lock(&linkMutex);
    selectedPortName = portNameFromBoxText();
}

void mySerialPort::publishBaudRate()
{
    QMutexLocker lock(&linkMutex);
    portBaudRate = serialPort->baudRate();
}

void mySerialPort::write(const char* data, qlonglong len)
{
    // A closed port sends nothing; listeners get SPOS_SERIALPORT_ERROR_WRITE with a copy of the
    // bytes accumulated so far.
    if (!serialPort->isOpen()) {
        QByteArray pending;
        {
            QMutexLocker lock(&linkMutex);
            pending = uartRecvArray;
        }
        emit callBack(SPOS_SERIALPORT_ERROR_WRITE, pending);
        return;
    }
    serialPort->write(data, len);
    // Blocks the calling thread for up to one second while the bytes go out.
    serialPort->waitForBytesWritten(1000);
}

QByteArray mySerialPort::getRecv(int timeout_ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    {
        // The previous frame is cleared first, so only a frame handed over during this call is
        // returned.
        QMutexLocker lock(&linkMutex);
        uartRecvFrame.clear();
    }
    const bool open = serialPort->isOpen();
    // With the port closed, no frame or loss signal is connected, so the call waits out its whole
    // timeout.
    if (!open) {
        QByteArray pending;
        {
            QMutexLocker lock(&linkMutex);
            pending = uartRecvArray;
        }
        emit callBack(SPOS_SERIALPORT_ERROR_WRITE, pending);
    } else {
        qDebug() << "mySerialPort" << timeText() << "------------";
    }

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool portGone = false;
    // These connections use the local loop as context and end when it is destroyed on return;
    // frameHandedOver arrives queued from the worker thread.
    if (open) {
        connect(this, &mySerialPort::frameHandedOver, &loop, &QEventLoop::quit);
        connect(this, &mySerialPort::portLost, &loop, [&loop, &portGone] {
            portGone = true;
            loop.quit();
        });
    }
    // Each round re-checks the frame and restarts the deadline with the time left: a 500 ms call
    // woken after 120 ms waits 380 ms more.
    while (elapsed.elapsed() < timeout_ms) {
        if (open) {
            QMutexLocker lock(&linkMutex);
            if (!uartRecvFrame.isEmpty())
                return uartRecvFrame;
        }
        if (portGone)
            break;
        deadline.start(int(timeout_ms - elapsed.elapsed()));
        // Once the application quits, no event loop runs again: waiting on would spin.
        if (loop.exec() < 0)
            break;
    }
    if (portGone)
        qDebug() << "mySerialPort" << timeText() << "port lost------------";
    else if (open)
        qDebug() << "mySerialPort" << timeText() << "time out------------";
    // After a timeout or a loss the frame is returned as it stands.
    QMutexLocker lock(&linkMutex);
    return uartRecvFrame;
}

void mySerialPort::stopWorker()
{
    {
        // Set under the mutex and followed by a wake, so a run() sleeping on workerWake sees it at
        // once; wait() has no time limit and returns only when run() has ended.
        QMutexLocker lock(&linkMutex);
        stopRequested = true;
        workerWake.wakeAll();
    }
    requestInterruption();
    workerJoined = wait();
}

void mySerialPort::uartPortCallBack()
{
    // Runs on the GUI thread for each readyRead. Bytes beyond serialAccumulatorCap are dropped
    // from the front, keeping the newest, and the worker is woken so its gap timing starts from
    // this arrival. The drop is logged after the mutex is released.
    const QByteArray bytes = serialPort->readAll();
    if (bytes.isEmpty())
        return;
    int dropped = 0;
    {
        QMutexLocker lock(&linkMutex);
        uartRecvArray.append(bytes);
        if (uartRecvArray.size() > serialAccumulatorCap) {
            dropped = uartRecvArray.size() - serialAccumulatorCap;
            uartRecvArray.remove(0, dropped);
        }
        wakePending = true;
        workerWake.wakeAll();
    }
    if (dropped > 0)
        qDebug() << "uartRecvArray full, oldest bytes dropped:" << dropped;
}

void mySerialPort::threadCallBackHandler(int status)
{
    switch (status) {
    // Puts the box's port name back on the closed port.
    case PORT_EVENT_REOPEN:
        // A notice posted before the user opened the port is stale.
        if (serialPort->isOpen())
            return;
        applyPortName(portNameFromBoxText());
        break;
    // Checked against the name the port is configured with now.
    case PORT_EVENT_LOST:
        handlePortLost(appliedPortName);
        break;
    case PORT_EVENT_OPENED:
        label_portLed->setStyleSheet(styleLedOpen);
        break;
    case PORT_EVENT_CLOSED:
        label_portLed->setStyleSheet(styleLedClosed);
        break;
    default:
        break;
    }
}

bool mySerialPort::handlePortLost(const QString& portName)
{
    // Acts only while the port is open under the given name, so a late notice about a port that
    // has since been closed or replaced does nothing. A true result means it closed the port;
    // portLost also ends a waiting getRecv.
    if (!serialPort->isOpen() || appliedPortName != portName)
        return false;
    qDebug() << "port lost, closing" << portName;
    serialPort->close();
    publishOpenState();
    emit portLost();
    return true;
}

void mySerialPort::portErrorOccurred(int error)
{
    // hangUpPending lets only one close be queued per hang-up, however many errors arrive before
    // it runs.
    if (hangUpPending || !serialPort->isOpen())
        return;
    // Only a resource error, or a read error on a line reporting hang-up, counts as the device
    // being gone; other errors are ignored here.
    const bool deviceGone = error == QSerialPort::ResourceError
        || (error == QSerialPort::ReadError && lineHungUp(serialPort));
    if (!deviceGone)
        return;
    hangUpPending = true;
    qDebug() << "serial port error" << error << "on" << appliedPortName;
    // Closing inside the port's own notice would delete its notifiers under it.
    QMetaObject::invokeMethod(this, [this, name = appliedPortName] { closeHungUpPort(name); }, Qt::QueuedConnection);
}

void mySerialPort::closeHungUpPort(const QString& portName)
{
    // Cleared first, so a later hang-up is handled again; the log tab is told only when this call
    // actually closed the port.
    hangUpPending = false;
    if (handlePortLost(portName) && logDisplay_ui)
        logDisplay_ui->set(QStringLiteral("串口%1已断开").arg(portName));
}

void mySerialPort::pushButton_openport_clicked()
{
    // Allows automatic reopening again. The open state is published even when opening fails, and
    // the port, baud and parity texts are saved only after a successful open.
    qDebug() << "pushButton_openport clicked";
    {
        QMutexLocker lock(&linkMutex);
        noAutoReopen = false;
    }
    if (!serialPort->isOpen())
        serialPort->open(QIODevice::ReadWrite);
    publishOpenState();
    if (!serialPort->isOpen())
        return;
    settings->setValue(QStringLiteral("serial_com"), comboBox_serialport->currentText());
    settings->setValue(QStringLiteral("serial_baudrate"), comboBox_baut->currentText());
    settings->setValue(QStringLiteral("serial_parity"), comboBox_parity->currentText());
    saveAppSettings(*settings);
}

void mySerialPort::pushButton_closeport_clicked()
{
    qDebug() << "pushButton_closeport clicked";
    serialPort->close();
    {
        QMutexLocker lock(&linkMutex);
        // Keeps the worker's supervision from reopening a port the user closed.
        noAutoReopen = true;
    }
    publishOpenState();
}

void mySerialPort::reopenAfterChange(const std::function<void()>& applyChange)
{
    // noAutoReopen is set before closing, so the worker does not treat the deliberate close as a
    // loss. The port is opened after the change whether or not it was open before, and automatic
    // reopening is allowed again at the end.
    if (serialPort->isOpen()) {
        {
            QMutexLocker lock(&linkMutex);
            noAutoReopen = true;
        }
        serialPort->close();
        publishOpenState();
    }
    // Applied to the closed port, so the open configures the line afresh.
    applyChange();
    serialPort->open(QIODevice::ReadWrite);
    publishOpenState();
    QMutexLocker lock(&linkMutex);
    noAutoReopen = false;
}

void mySerialPort::comboBox_baut_currentIndexChange(int index)
{
    qDebug() << "comboBox_baut currentIndexChange" << index;
    reopenAfterChange([this] {
        serialPort->setBaudRate(comboBox_baut->currentText().toInt());
        // Published so the worker's gap timing uses the new rate.
        publishBaudRate();
    });
}

void mySerialPort::comboBox_parity_currentIndexChange(int index)
{
    qDebug() << "comboBox_parity currentIndexChange" << index;
    reopenAfterChange([this] { applyParity(); });
}

void mySerialPort::comboBox_serialport_currentIndexChange(int index)
{
    // Index changes caused by refilling the list are only logged and never close or reopen the
    // port.
    if (portListRefreshing) {
        qDebug() << "comboBox_serialport currentIndexChange auto" << index;
        return;
    }
    reopenAfterChange([this] {
        applyPortName(portNameFromBoxText());
        publishSelectedName();
    });
    qDebug() << "comboBox_serialport currentIndexChange" << index << (serialPort->isOpen() ? "true" : "false");
}

void mySerialPort::comboBox_serialport_clicked()
{
    qDebug() << "comboBox_serialport clicked";
    // Refills on each click and keeps the selection by exact text. If the remembered port is gone,
    // the box falls back to the first port, and only the name the worker scans is updated; the
    // port keeps its applied name.
    portListRefreshing = true;
    const QString remembered = comboBox_serialport->currentText();
    fillPortBox();
    const int index = comboBox_serialport->findText(remembered, Qt::MatchExactly);
    if (index >= 0)
        comboBox_serialport->setCurrentIndex(index);
    portListRefreshing = false;
    publishSelectedName();
}

void mySerialPort::run()
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    SerialWorkerPass pass;
    // While bytes or changes are pending there is one pass per millisecond; when idle, the thread
    // sleeps until SerialWorkerPass has a pass due.
    const milliseconds passLength(1);
    // Turns a time point into a deadline; a past one becomes an immediate one.
    const auto deadlineAt = [](Clock::time_point t) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(t - Clock::now());
        return QDeadlineTimer(left.count() > 0 ? left : std::chrono::nanoseconds(0), Qt::PreciseTimer);
    };

    Clock::time_point nextPass = Clock::now() + passLength;
    // The mutex is held throughout, except while the port is probed and signals are emitted.
    QMutexLocker lock(&linkMutex);
    while (!stopRequested && !isInterruptionRequested()) {
        // Idle means no bytes waiting, no gap being timed, no open-state change the pass has not
        // seen, and no wake request.
        const bool idle = uartRecvArray.isEmpty() && pass.frameGapAtRest() && portIsOpen == pass.lastOpenState()
            && !wakePending;
        if (idle) {
            // Nothing to frame: sleep until the next scan or rename pass is due.
            const int due = pass.passesUntilDue();
            // With nextPass at t and three passes due, the sleep lasts until t + 2 ms unless
            // something wakes it.
            const Clock::time_point dueTime = nextPass + (due - 1) * passLength;
            while (!wakePending && !stopRequested && Clock::now() < dueTime)
                workerWake.wait(&linkMutex, deadlineAt(dueTime));
            const Clock::time_point now = Clock::now();
            // Counts passes whose time has come, capped at those due: waking at t + 7.4 ms with 50
            // due counts 8, skips 7 idle passes in bulk, runs one now and sets nextPass to the
            // current time.
            int passesGone = now < nextPass ? 1 : int((now - nextPass) / passLength) + 1;
            passesGone = std::min(passesGone, due);
            pass.skipIdlePasses(passesGone - 1);
            nextPass = std::max(nextPass + (passesGone - 1) * passLength, now);
        } else {
            // Arriving bytes start a pass at once, so the gap counts from them.
            while (!stopRequested && !wakePending && Clock::now() < nextPass)
                workerWake.wait(&linkMutex, deadlineAt(nextPass));
            nextPass = std::min(nextPass, Clock::now());
        }
        // Cleared after the wait, so wakes raised while the pass runs unlocked are kept for the
        // next round.
        wakePending = false;
        if (stopRequested)
            break;

        const int size = uartRecvArray.size();
        const qint32 baudRate = portBaudRate;
        // The pass decides from the byte count and baud rate whether the gap has ended; on
        // hand-over the whole accumulator becomes the frame and is emptied.
        const bool handOver = pass.frameGapPass(size, baudRate);
        if (handOver) {
            uartRecvFrame = uartRecvArray;
            uartRecvArray.clear();
        }
        const bool open = portIsOpen;
        const bool noReopen = noAutoReopen;
        // Presence is checked for the open port's name, or, while closed, for the name selected in
        // the box.
        const QString scanTarget = open ? openPortName : selectedPortName;
        // Released because the probe may list system ports, and the GUI thread needs the mutex to
        // append bytes meanwhile.
        lock.unlock();

        if (handOver) {
            const int limit = SerialWorkerPass::quietPassLimit(baudRate);
            // Sizes only: a reply cut by the gap may hold half a secret.
            qDebug() << limit << baudRate << (1000.0 / (baudRate > 0 ? baudRate : 9600) * 8.0 * 50.0)
                     << "run uartRecvArray:" << size;
            // Emitted after uartRecvFrame is set, so a getRecv woken by it finds the frame.
            emit frameHandedOver();
        }
        const SerialWorkerPass::Supervision s
            = pass.supervisionPass(open, noReopen, [&scanTarget] { return isPortPresent(scanTarget); });
        // The loss is handled on the GUI thread through a queued call that carries the scanned
        // name, so handlePortLost ignores it if another port has been applied in the meantime.
        if (s.postLost)
            QMetaObject::invokeMethod(this, [this, scanTarget] { handlePortLost(scanTarget); }, Qt::QueuedConnection);
        if (s.postReopen)
            emit threadCallBack(PORT_EVENT_REOPEN);
        if (s.indicatorEvent >= 0)
            emit threadCallBack(s.indicatorEvent);

        const Clock::time_point now = Clock::now();
        // When a stall leaves the loop 30 ms behind, the next pass is set to now + 1 ms instead of
        // running 30 passes back to back.
        nextPass += passLength;
        // After a stall (a slow port listing) pace on from now instead of racing.
        if (now - nextPass > 20 * passLength)
            nextPass = now + passLength;
        // Locked again before the loop condition reads stopRequested.
        lock.relock();
    }
}
