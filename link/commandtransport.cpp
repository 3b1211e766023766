/*
 * Sends command bytes to the device and returns one reply. sendAndWait logs a redacted copy, then
 * either publishes the raw bytes to the gateway's MQTT config topic and waits in a nested event
 * loop for mqttRecvArray to fill, or writes them to the serial port and reads with getRecv. The
 * installed remote check picks the path again for every command.
 */
#include "link/commandtransport.h"

#include "common/logdisplay.h"
#include "link/mymqttconfig.h"
#include "link/myserialport.h"
#include "link/secretredactor.h"

#include <QComboBox>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <climits>

namespace {
// Log output is dropped while logDisplay_ui is null.
void logLine(const QString& line)
{
    if (logDisplay_ui)
        logDisplay_ui->set(line);
}

QString hexLine(const char* direction, const QByteArray& shown)
{
    // Example: direction "T>>> " and the bytes 01 2A give "T>>> 2>>012a".
    return QStringLiteral("%1%2>>%3").arg(QLatin1String(direction)).arg(shown.size()).arg(QString::fromLatin1(shown.toHex()));
}

void logSent(const QByteArray& shown)
{
    logLine(hexLine("T>>> ", shown));
    // The text line stops at the first NUL byte, so a binary tail doesn't show; the byte count
    // still covers the whole command.
    const int zero = shown.indexOf('\0');
    const QString text = QString::fromUtf8(zero < 0 ? shown : shown.left(zero));
    logLine(QStringLiteral("T>>> %1>>").arg(shown.size()) + text);
}

std::function<bool()>& remoteOperationCheck()
{
    // One check shared by the whole process; empty until setRemoteOperationCheck installs one.
    static std::function<bool()> isOn;
    return isOn;
}

bool remoteMode()
{
    const std::function<bool()>& isOn = remoteOperationCheck();
    return isOn && isOn() && mqttConfig_ui;
}

QByteArray waitForRemoteReply(uint timeout_ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Anything already in the buffer is dropped, so only a reply that arrives after this point
    // counts.
    mqttConfig_ui->mqttRecvArray.clear();
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(mqttConfig_ui, &MyMqttConfig::replyCollected, &loop, &QEventLoop::quit);
    bool sessionLost = false;
    QObject::connect(mqttConfig_ui, &MyMqttConfig::sessionLost, &loop, [&loop, &sessionLost] {
        sessionLost = true;
        loop.quit();
    });
    for (;;) {
        if (quint64(elapsed.elapsed()) >= timeout_ms) {
            qDebug() << "--------------------------mySerialPort_handle->write  time out" << timeout_ms;
            return QByteArray();
        }
        if (!mqttConfig_ui->mqttRecvArray.isEmpty()) {
            const QByteArray reply = mqttConfig_ui->mqttRecvArray;
            mqttConfig_ui->mqttRecvArray.clear();
            return reply;
        }
        if (sessionLost) {
            qDebug() << "remote reply wait ended: the MQTT session ended";
            return QByteArray();
        }
        // Each pass waits only for the time still left; the nested loop wakes on a collected
        // reply, a lost session or the deadline, and the checks above then decide.
        deadline.start(int(qMin<quint64>(timeout_ms - quint64(elapsed.elapsed()), INT_MAX)));
        // Once the application quits, no event loop runs again: waiting on would spin.
        if (loop.exec() < 0) {
            qDebug() << "remote reply wait ended: the application is quitting";
            return QByteArray();
        }
    }
}

QByteArray sendAndWait(const QByteArray& bytes, uint timeout_ms, bool logReply, bool traceHex)
{
    // Only log output uses the redacted copy; the unredacted bytes go out on either path.
    const QByteArray shown = redactSecrets(bytes);
    logSent(shown);
    if (traceHex)
        qDebug() << "pubTopic11=" << timeout_ms << shown.toHex();
    else
        qDebug() << "pubTopic11=" << timeout_ms;

    if (remoteMode()) {
        qDebug() << "sendData=" << shown;
        const QString gatewayId = mqttConfig_ui->comboBox_mqtt_gatewayId->currentText();
        if (!gatewayIdIsValid(gatewayId)) {
            qDebug() << "gateway ID refused for the command topic:" << gatewayId;
            return QByteArray();
        }
        const QString topic = QStringLiteral("thing/%1/gw/config/get").arg(gatewayId);
        const int messageId = mqttConfig_ui->publish(topic, bytes, 0, false);
        qDebug() << "pubTopic=" << topic;
        // A failed publish ends the command only when the client is not connected; otherwise the
        // wait for a reply still runs.
        if (messageId < 0 && mqttConfig_ui->m_client->state() != MqttClient::Connected) {
            logLine(QStringLiteral("MQTT未连接：%1").arg(mqttConfig_ui->brokerAddress()));
            return QByteArray();
        }
        return waitForRemoteReply(timeout_ms);
    }

    qDebug() << "--------------------------mySerialPort_handle->write" << timeout_ms;
    if (!mySerialPort_handle)
        return QByteArray();
    mySerialPort_handle->write(bytes.constData(), bytes.size());
    // A zero timeout sends without reading any reply.
    if (timeout_ms == 0)
        return QByteArray();
    const QByteArray reply = mySerialPort_handle->getRecv(int(qMin<uint>(timeout_ms, INT_MAX)));
    if (logReply)
        logLine(hexLine("R<<< ", redactSecrets(reply)));
    return reply;
}
}

QByteArray sendCmdAndWait(const char* data, quint16 len, uint timeout_ms)
{
    return sendAndWait(QByteArray(data, len), timeout_ms, true, false);
}

QByteArray sendCmdStringAndWait(QString cmd, uint timeout_ms)
{
    // String commands go as UTF-8, keep their reply out of the log and show their hex in the debug
    // trace.
    return sendAndWait(cmd.toUtf8(), timeout_ms, false, true);
}

void setRemoteOperationCheck(std::function<bool()> isOn)
{
    remoteOperationCheck() = std::move(isOn);
}

QByteArray hexStr2ByteArray(QString& hex)
{
    hex.remove(QLatin1Char(' '));
    QByteArray bytes;
    // Example: "0A 1" becomes "0A1"; pair "0A" gives 0x0A and the lone "1" gives 0x01, so an odd
    // length keeps its last digit as one byte.
    for (int k = 0; 2 * k < hex.size(); ++k) {
        bool ok = false;
        const int value = hex.mid(2 * k, 2).toInt(&ok, 16);
        bytes.append(char(ok ? value & 0xFF : 0));
    }
    return bytes;
}

bool hexStr2ByteArrayChecked(const QString& hex, QByteArray* bytes)
{
    if (hex.isEmpty() || hex.size() % 2 != 0)
        return false;
    // QByteArray::fromHex skips characters it can't read, so the digits are checked here first.
    for (const QChar c : hex) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    }
    if (bytes)
        *bytes = QByteArray::fromHex(hex.toLatin1());
    return true;
}
