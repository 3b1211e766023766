// Measures the device links with the window built: serial round trips over a
// pseudo-terminal whose simulated device paces its reply at the baud rate,
// the MQTT round trip through a broker of its own, and the CPU the process
// takes while a command waits and while it is idle, with the bench's port list
// and with the system's. One "name: value unit" line per figure.
#include "app/mainwindow.h"
#include "link/commandtransport.h"
#include "link/mqttclient.h"
#include "link/mymqttconfig.h"
#include "link/myserialport.h"
#include "link/serialworkerpass.h"
#include "platform/appsettings.h"
#include "platform/processexit.h"
#include "testkit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// Builds a real MainWindow over a temporary home and times it against PacedDevice and a local
// broker. The order matters. The port enumerator and the settings are set before the window
// exists, and the port must be open before the serial runs. The gateway must be connected before
// remote operation is switched on. The device is silenced only after the round trips, so the CPU
// samples see an unanswered wait. commandSize and replySize tie PacedDevice's framing to the reply
// length a serial round trip accepts.
constexpr int commandSize = 4;
constexpr int replySize = 31;

// Counts CPU of every thread in the process, the device thread included, so the shares below cover
// the simulator as well as the window.
double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A device on a pseudo-terminal that answers every 4-byte command with 31
// bytes, one byte per character time (10 bits) at the configured rate.
class PacedDevice {
public:
    PacedDevice()
    {
        char name[256] = {};
        // On failure path stays empty, which main reports as no pseudo-terminal, and no thread
        // starts.
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        termios tio {};
        tcgetattr(slave, &tio);
        // Raw mode on the slave, so the line discipline neither echoes nor translates the bytes
        // the window sends.
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
        path = QString::fromLocal8Bit(name);
        worker = std::thread([this] { serve(); });
    }
    ~PacedDevice()
    {
        // serve sees stop within one 50 ms poll, so join waits about that plus any reply in
        // progress (31 bytes at 9600 baud take about 32 ms).
        stop = true;
        if (worker.joinable())
            worker.join();
        close(master);
        close(slave);
    }
    QString path;
    // Atomic because the main thread sets these while serve reads them on the worker.
    std::atomic<int> baud {9600};
    std::atomic<bool> silent {false};

private:
    void serve()
    {
        std::vector<char> pending;
        while (!stop) {
            pollfd p {master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            pending.insert(pending.end(), buffer, buffer + n);
            // Bytes are counted, not parsed: each full group of four is consumed and answered
            // once, a partial group waits for more, and while silent a group is consumed with no
            // answer.
            while (int(pending.size()) >= commandSize) {
                pending.erase(pending.begin(), pending.begin() + commandSize);
                if (!silent)
                    reply();
            }
        }
    }
    void reply()
    {
        // A character is 10 bits, so byteNs is 10e9/9600 ≈ 1041666 ns at 9600 baud and about 86805
        // ns at 115200.
        const long byteNs = long(10.0 * 1e9 / double(baud.load()));
        timespec at {};
        clock_gettime(CLOCK_MONOTONIC, &at);
        for (int i = 0; i < replySize; ++i) {
            // Deadlines advance from one start time with absolute sleeps, so lateness on one
            // wake-up does not add up over the 31 bytes.
            at.tv_nsec += byteNs;
            while (at.tv_nsec >= 1000000000L) {
                at.tv_nsec -= 1000000000L;
                ++at.tv_sec;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
            // The byte values only fill the reply; the bench checks its length, not its content.
            const char byte = char(0x40 + i);
            if (write(master, &byte, 1) != 1)
                return;
        }
    }
    int master = -1;
    int slave = -1;
    std::atomic<bool> stop {false};
    std::thread worker;
};

void waitMs(int ms)
{
    QEventLoop loop;
    // A nested event loop instead of a sleep, so the window's timers and port reads keep running
    // during the wait.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double medianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    // The upper median for an even count; an empty list gives 0, as when every reply was lost.
    return samples.empty() ? 0.0 : samples[samples.size() / 2];
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s: %.2f %s\n", name, value, unit);
    std::fflush(stdout);
}

void serialRoundTrip(PacedDevice& device, int baudIndex, qint32 baud)
{
    device.baud = baud;
    // The combo index must name the same rate as baud (3 with 9600, 7 with 115200 below); the 50
    // ms wait lets the event loop handle the change.
    mySerialPort_handle->comboBox_baut->setCurrentIndex(baudIndex);
    waitMs(50);
    const char command[commandSize] = {0x03, 0x1e, 0x00, 0x21};
    std::vector<double> samples;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        const QByteArray reply = sendCmdAndWait(command, commandSize, 1000);
        const double ms = double(t.nsecsElapsed()) / 1e6;

        // Only full 31-byte replies count; a cut or timed-out one is left out and reported below.
        if (reply.size() == replySize)
            samples.push_back(ms);

    }
    // At 9600 baud this is 31 × 10 × 1000 / 9600 ≈ 32.3 ms of line time.
    const double lineMs = replySize * 10.0 * 1000.0 / double(baud);
    // The expected floor adds the quiet-pass limit for this rate plus 2 ms; the ratio shows how
    // far the median stays above it.
    const double gapMs = SerialWorkerPass::quietPassLimit(baud) + 2;
    const double rtt = medianMs(samples);
    const QByteArray name = "serial round trip " + QByteArray::number(baud);
    print(name.constData(), rtt, "ms");
    print((name + " line time + gap").constData(), lineMs + gapMs, "ms");
    print((name + " ratio").constData(), rtt / (lineMs + gapMs), "x");
    if (int(samples.size()) < 20)
        print((name + " cut or lost replies").constData(), double(20 - int(samples.size())), "of 20");
}
}

int main(int argc, char** argv)
{
    // A world of its own: settings, keyring and display never touch the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    // Exit requests do nothing, so the window cannot end the bench before its figures are printed.
    processExit::setExitFunction([](int) {});

    PacedDevice device;
    testkit::MosquittoBroker broker;
    if (device.path.isEmpty() || !broker.start()) {
        std::fprintf(stderr, "link_bench: no pseudo-terminal or no mosquitto\n");
        return 1;
    }
    // Only the device is listed, described as bench, which matches the serial_com value written
    // below.
    mySerialPort::setPortEnumerator([&device] { return QList<SerialPortEntry>{{device.path, QStringLiteral("bench")}}; });
    {
        auto s = openAppSettings();
        s->setValue("serial_com", device.path + QStringLiteral(" bench"));
        s->setValue("serial_baudrate", "9600");
        s->setValue("mqtt_profileNameList", QStringList{"bench"});
        s->setValue("mqtt_profileName", "bench");
        s->setValue("bench_mqtt_brokerAddress", "127.0.0.1");
        s->setValue("bench_mqtt_port", QString::number(broker.port()));
        s->setValue("mqtt_gatewayIdList", QStringList{"bench1"});
        s->setValue("mqtt_gatewayId", "bench1");
        // Synced so the file holds these values before the window is built.
        s->sync();
    }
    auto* window = new MainWindow;
    // Opens the port through the window's own button; the bench stops if the port did not open.
    mySerialPort_handle->pushButton_openport->click();
    if (!mySerialPort_handle->isPortOpen()) {
        std::fprintf(stderr, "link_bench: the port did not open\n");
        return 1;
    }
    waitMs(100);

    serialRoundTrip(device, 3, 9600);
    serialRoundTrip(device, 7, 115200);

    // MQTT: a gateway client that answers each command at once.
    MqttClient gateway;
    // The gateway answers by republishing each payload unchanged on the push topic.
    QObject::connect(&gateway, &MqttClient::connected, [&] { gateway.subscribe("thing/bench1/gw/config/get", 0); });
    QObject::connect(&gateway, &MqttClient::messageReceived, [&](const QByteArray& payload, const QString&) {
        gateway.publish("thing/bench1/sv/config/push", payload, 0, false);
    });
    MqttClient::Options o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = broker.port();
    o.clientId = QStringLiteral("bench-gateway");
    gateway.connectToHost(o);
    // Waits up to 10 s for both the gateway and the window's MQTT link; a timeout is not treated
    // as an error here, and the checkbox test below catches it.
    testkit::waitUntil([&] { return gateway.state() == MqttClient::Connected && mqttConfig_ui->mqttConnected; }, 10000);
    waitMs(200);
    checkBox_remoteOperation->setChecked(true);
    // Checking the box is undone when the window has no MQTT connection, so isChecked tells
    // whether the link came up.
    if (checkBox_remoteOperation->isChecked()) {
        std::vector<double> samples;
        for (int i = 0; i < 50; ++i) {
            QElapsedTimer t;
            t.start();
            if (!sendCmdAndWait("\x01\x02\x03\x04", 4, 1000).isEmpty())
                samples.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        print("mqtt round trip", medianMs(samples), "ms");
    } else {
        std::fprintf(stderr, "link_bench: no MQTT connection\n");
    }
    checkBox_remoteOperation->setChecked(false);
    gateway.disconnectFromHost();

    // From here the device swallows commands, so the next wait runs to its full 1000 ms timeout.
    device.silent = true;
    {
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        t.start();
        sendCmdAndWait("\x01\x02\x03\x04", 4, 1000);
        // Share of one core: CPU seconds over wall seconds, times 100.
        print("wait cpu", 100.0 * (cpuSeconds() - cpu0) / (double(t.nsecsElapsed()) / 1e9), "%");
    }
    {
        waitMs(200);
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        t.start();
        waitMs(5000);
        print("idle cpu", 100.0 * (cpuSeconds() - cpu0) / (double(t.nsecsElapsed()) / 1e9), "%");
    }
    {
        // As users run it: the system's own port list, the port closed.
        mySerialPort_handle->pushButton_closeport->click();
        mySerialPort::setPortEnumerator({});
        // Refreshes the list from the system's ports, so their idle cost is part of the next
        // measurement.
        mySerialPort_handle->comboBox_serialport_clicked();
        waitMs(200);
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        t.start();
        waitMs(5000);
        print("idle cpu system ports", 100.0 * (cpuSeconds() - cpu0) / (double(t.nsecsElapsed()) / 1e9), "%");
    }
    delete window;
    return 0;
}
