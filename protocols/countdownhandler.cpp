/*
 * Carries out the RM1104_CD presses. countdownClick takes the shared command gate and hands the
 * press to runModuleCommands, and countdownCommand dispatches the module's own keys. The sensor
 * read and the light-address binding exchange configuration frames and wait for replies, while the
 * $SIGN and GAT send tools fire frames without waiting. The receive loops poll the serial port
 * until their button's caption changes, the main window closes or the port handle is gone. Presses
 * made while a loop holds the gate are filtered by admittedDuringLoop.
 */
#include "protocols/countdownhandler.h"

#include "common/findparamsitem.h"
#include "common/logdisplay.h"
#include "link/commandtransport.h"
#include "link/mymqttconfig.h"
#include "link/myserialport.h"
#include "platform/boardserial.h"
#include "protocols/commandgate.h"
#include "protocols/configframe.h"
#include "protocols/countdownframes.h"
#include "protocols/gatframe.h"
#include "protocols/handlercontext.h"
#include "protocols/handlerstatus.h"
#include "protocols/modulehandlers.h"
#include "protocols/signline.h"
#include "protocols/textscanner.h"

#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The sensor read waits 2000 ms for its reply; each serial read of a receive loop is given 10000
// ms.
constexpr uint sensorReplyWaitMs = 2000;
constexpr int boardFrameWaitMs = 10000;

// The receive buttons' captions double as the loop state: idle means no loop runs, running means
// one does, and changing the text is how a loop is told to stop.
const QString captionIdle = QStringLiteral("开始解析");
const QString captionRunning = QStringLiteral("退出解析");
const QString& textBadValue = handlerStatus::badValue;
const QString logIndent = QStringLiteral("   ");

const QString keyVisRecv = QStringLiteral("vis_recv");
const QString keyGatRecv = QStringLiteral("gat_recv");
const QString keyVisSend = QStringLiteral("vis_send");
const QString keyGatSend = QStringLiteral("gat_send");

void logLine(const QString& text)
{
    if (logDisplay_ui)
        logDisplay_ui->set(logIndent + text);
}

// Logs why a press sent nothing and marks the countdown status as failed with the bad-value text.
void refuse(HandlerContext& context, const QString& key, const char* why)
{
    qDebug().noquote() << "RM1104_CD" << key << why << "- nothing sent";
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_FAIL, textBadValue);
}

// Each lookup gives null when the row is missing or holds a different kind of editor.
QSpinBox* spinOf(QList<itemUnit_ts>* rows, const QString& key)
{
    itemUnit_ts* row = findParamsItem(rows, key);
    return row ? row->spinBox : nullptr;
}

QComboBox* listOf(QList<itemUnit_ts>* rows, const QString& key)
{
    itemUnit_ts* row = findParamsItem(rows, key);
    return row ? row->comboBox : nullptr;
}

QLineEdit* editOf(QList<itemUnit_ts>* rows, const QString& key)
{
    itemUnit_ts* row = findParamsItem(rows, key);
    return row ? row->lineEdit : nullptr;
}

// Passes a wait of 0 and drops the result; the length is clamped to 0xFFFF because the transport
// takes it as a 16-bit count.
void sendWithoutWait(const QByteArray& bytes)
{
    sendCmdAndWait(bytes.constData(), quint16(qMin(bytes.size(), 0xFFFF)), 0);
}

// Marks the status sent, then asks for the sensor parameters. A reply shorter than 141 bytes,
// failing the frame check or not decoding returns with the status left at sent. Only a decoded
// reply marks it OK and replaces the items of every combo row whose key contains
// set_lightAddrBuffer.
void runSensorRead(HandlerContext& context, QList<itemUnit_ts>* rows)
{
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_SENT, QString());
    const QByteArray frame = buildCommandFrame(CMD_GET_SENSOR_PARAMS, 0x01);
    const QByteArray reply = sendCmdAndWait(frame.constData(), quint16(frame.size()), sensorReplyWaitMs);
    qDebug().noquote() << "getArray" << reply.toHex(' ');
    if (!replyPassesCheck(reply, quint8(kSensorParamsReplyLength)))
        return;
    const std::optional<SensorAddresses> addresses = decodeSensorAddresses(reply);
    if (!addresses)
        return;
    context.proccessStatus(handlerStatus::countdownTicks, PROCESS_STATUS_OK, QString());
    const QStringList entries = sensorAddressEntries(*addresses);
    if (!rows)
        return;
    for (const itemUnit_ts& row : qAsConst(*rows)) {
        if (row.key.contains(QLatin1String("set_lightAddrBuffer")) && row.comboBox) {
            row.comboBox->clear();
            row.comboBox->addItems(entries);
        }
    }
}

// The pressed editor must be a QSpinBox holding the address. The module index comes from the
// set_moduleIndex row and only its low 8 bits are sent, so 260 goes out as 4. The exchange's
// verdict is reported through reportModuleVerdict.
void runLightAddrBinding(HandlerContext& context, QList<itemUnit_ts>* rows, QWidget* arg)
{
    const QString key = QStringLiteral("set_lightAddr");
    if (!arg)
        return;
    auto* address = qobject_cast<QSpinBox*>(arg);
    if (!address) {
        qDebug().noquote() << "RM1104_CD" << key << "editor is a" << arg->metaObject()->className() << "- nothing sent";
        return;
    }
    QSpinBox* moduleIndex = spinOf(rows, QStringLiteral("set_moduleIndex"));
    if (!moduleIndex)
        return refuse(context, key, "has no module index row");
    qDebug() << "params_item value" << moduleIndex->value() << address->value();
    const QByteArray frame = buildLightAddrFrame(quint8(moduleIndex->value() & 0xFF), quint32(address->value()));
    reportModuleVerdict(context, moduleExchange(context, frame));
}

// Needs all four vis_ rows; a list without a selection gives no letter, and the press is refused
// before anything is sent.
void sendSignLine(HandlerContext& context, QList<itemUnit_ts>* rows)
{
    QSpinBox* address = spinOf(rows, QStringLiteral("vis_lightAddr"));
    QComboBox* type = listOf(rows, QStringLiteral("vis_type"));
    QComboBox* colour = listOf(rows, QStringLiteral("vis_colorType"));
    QSpinBox* count = spinOf(rows, QStringLiteral("vis_downCount"));
    if (!address || !type || !colour || !count)
        return refuse(context, keyVisSend, "misses a row of its tab");
    const std::optional<char> typeLetter = signTypeLetter(type->currentIndex());
    const std::optional<char> colourLetter = signColourLetter(colour->currentIndex());
    if (!typeLetter || !colourLetter)
        return refuse(context, keyVisSend, "has a list without a selection");
    sendWithoutWait(buildSignLine(address->value(), *typeLetter, *colourLetter, count->value()));
}

// The captured packet, when one is typed.
struct TypedPacket {
    // False when the gat_getPacket row is missing or holds no packet; the form rows are used then.
    bool typed = false;
    std::optional<QByteArray> bytes; // nothing when the text is no hexadecimal data
};

TypedPacket typedPacket(QList<itemUnit_ts>* rows)
{
    QLineEdit* packet = editOf(rows, QStringLiteral("gat_getPacket"));
    if (!packet || !gatPacketTyped(packet->text()))
        return {};
    QByteArray bytes;
    if (!hexStr2ByteArrayChecked(gatPacketHexDigits(packet->text()), &bytes))
        return {true, std::nullopt};
    return {true, bytes};
}

// A typed packet wins over the form and goes out as its own bytes. A packet that is not
// hexadecimal is refused rather than falling back to the form.
void sendGatFrame(HandlerContext& context, QList<itemUnit_ts>* rows)
{
    const TypedPacket packet = typedPacket(rows);
    if (packet.typed) {
        if (!packet.bytes)
            return refuse(context, keyGatSend, "has a packet that is not hexadecimal data");
        return sendWithoutWait(*packet.bytes);
    }
    QComboBox* colour = listOf(rows, QStringLiteral("gat_colorType"));
    QComboBox* flash = listOf(rows, QStringLiteral("gat_type"));
    QSpinBox* address1 = spinOf(rows, QStringLiteral("gat_lightAddr1"));
    QSpinBox* address2 = spinOf(rows, QStringLiteral("gat_lightAddr2"));
    QSpinBox* count = spinOf(rows, QStringLiteral("gat_downCount"));
    if (!colour || !flash || !address1 || !address2 || !count)
        return refuse(context, keyGatSend, "misses a row of its tab");
    const std::optional<QByteArray> frame = buildGatFrame(
        colour->currentIndex(), flash->currentIndex(), address1->value(), address2->value(), count->value());
    if (!frame)
        return refuse(context, keyGatSend, "has a list without a selection");
    sendWithoutWait(*frame);
}

// Logs the raw text up to its first NUL, then the parsed $SIGN lines when the frame holds any.
void signFrameReceived(const QByteArray& frame)
{
    logLine(QString::fromUtf8(textBeforeNul(frame)));
    if (const std::optional<QString> text = parseSignLines(frame))
        logLine(*text);
}

// The topic is built from the gat_computeNumber text, which the GAT loop fills with the board
// serial number. When no topic can be formed, nothing is published and the log says why.
void republish(QList<itemUnit_ts>* rows, const QString& decoded)
{
    QLineEdit* computer = editOf(rows, QStringLiteral("gat_computeNumber"));
    const std::optional<QString> topic = gatRepublishTopic(computer ? computer->text() : QString());
    if (!topic) {
        logLine(QStringLiteral("电脑序列号含有 + # / 或空字符，未转发"));
        return;
    }
    if (mqttConfig_ui)
        mqttConfig_ui->publish(*topic, gatRepublishPayload(decoded), 0, false);
}

void gatFrameReceived(QList<itemUnit_ts>* rows, const QByteArray& frame)
{
    logLine(QString::fromLatin1(frame.toHex()));
    QSpinBox* filter = spinOf(rows, QStringLiteral("gat_lightAddr1"));
    // The gat_lightAddr1 value filters the decoded frames, or 0 when the row is missing; each text
    // is published before it is logged.
    for (const QString& text : decodeGatFrames(frame, filter ? filter->value() : 0)) {
        republish(rows, text);
        logLine(text);
    }
}

// Tells a receive loop that the main window has closed, so it ends instead
// of waiting on for board data nobody will see.
class WindowCloseWatch : public QObject {
public:
    explicit WindowCloseWatch(QObject* window)
        : m_window(window)
    {
        if (m_window)
            m_window->installEventFilter(this);
    }
    ~WindowCloseWatch() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }
    // Also true when no window was given or the window has been destroyed, since the QPointer then
    // reads null.
    bool closed() const { return m_closed || !m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Close)
            m_closed = true;
        // Returns false so the close event still reaches the window.
        return false;
    }

private:
    QPointer<QObject> m_window;
    bool m_closed = false;
};

// A press on a running loop's button only resets the caption and returns. The first press sets the
// running caption and shows the board serial number; for GAT it also copies the number into
// gat_computeNumber. It then reads frames until stopped.
void runReceiveLoop(HandlerContext& context, QList<itemUnit_ts>* rows, const QString& key)
{
    itemUnit_ts* buttonRow = findParamsItem(rows, key);
    if (!buttonRow || !buttonRow->pushButton) {
        qDebug().noquote() << "RM1104_CD" << key << "has no button row";
        return;
    }
    // Held as a QPointer because the button may be destroyed during a wait; the loop tests it
    // before each use.
    const QPointer<QPushButton> button = buttonRow->pushButton;
    if (button->text() != captionIdle) {
        // The running loop sees the caption after its current wait.
        button->setText(captionIdle);
        return;
    }
    button->setText(captionRunning);
    const bool gat = key == keyGatRecv;
    if (const std::optional<QString> number = readBoardSerialNumber()) {
        if (logDisplay_ui)
            logDisplay_ui->set(QStringLiteral("   deviceID:") + *number);
        if (gat) {
            if (QLineEdit* computer = editOf(rows, QStringLiteral("gat_computeNumber")))
                computer->setText(*number);
        }
    }
    const WindowCloseWatch watch(context.window());
    // The loop also ends once mySerialPort_handle is null.
    while (button && !watch.closed() && button->text() == captionRunning && mySerialPort_handle) {
        const QByteArray frame = mySerialPort_handle->getRecv(boardFrameWaitMs);
        // Stopped or closed during the wait: what came in is no longer wanted.
        if (!button || watch.closed() || button->text() != captionRunning)
            break;
        if (frame.isEmpty())
            continue;
        if (gat)
            gatFrameReceived(rows, frame);
        else
            signFrameReceived(frame);
    }
    qDebug().noquote() << "RM1104_CD" << key << (watch.closed() ? "loop ends: window closed" : "loop ends");
    // Restores the idle caption so the next press starts a new loop.
    if (button)
        button->setText(captionIdle);
}

// With a typed packet no loop runs: the packet is decoded once with filter 0 and printed to the
// console. Text that is not hexadecimal is reported in the log instead.
void runGatRecv(HandlerContext& context, QList<itemUnit_ts>* rows)
{
    const TypedPacket packet = typedPacket(rows);
    if (!packet.typed)
        return runReceiveLoop(context, rows, keyGatRecv);
    if (!packet.bytes) {
        if (logDisplay_ui)
            logDisplay_ui->set(QStringLiteral("GAT报文不是十六进制数据"));
        return;
    }
    for (const QString& text : decodeGatFrames(*packet.bytes, 0))
        context.displayConsole(text);
}

} // namespace

// Every key the press matches must be the running loop's key or one of the two send keys, and a
// press matching no key is refused. During a gat_recv loop, a vis_recv press matches vis_recv and
// is refused, while the gat_recv press gets through and stops the loop.
bool admittedDuringLoop(const QString& loopKey, const QString& objectname)
{
    const QStringList matched = matchedKeys(moduleTraits(ModuleModel::RM1104_CD).keys, objectname);
    if (matched.isEmpty())
        return false;
    for (const QString& key : matched) {
        if (key != loopKey && key != keyVisSend && key != keyGatSend)
            return false;
    }
    return true;
}

// Keys other than these six do nothing.
void countdownCommand(HandlerContext& context, const QString& key, QList<itemUnit_ts>* paramsList, QWidget* arg)
{
    if (key == QLatin1String("get_sensorParams"))
        runSensorRead(context, paramsList);
    else if (key == QLatin1String("set_lightAddr"))
        runLightAddrBinding(context, paramsList, arg);
    else if (key == keyVisSend)
        sendSignLine(context, paramsList);
    else if (key == keyGatSend)
        sendGatFrame(context, paramsList);
    else if (key == keyVisRecv)
        runReceiveLoop(context, paramsList, keyVisRecv);
    else if (key == keyGatRecv)
        runGatRecv(context, paramsList);
}

// A press refused by the gate does nothing. For a receive button, the pass admits later presses
// through admittedDuringLoop and stays in scope for the whole of runModuleCommands, so across the
// loop.
void countdownClick(HandlerContext& context, int index, QList<itemUnit_ts>* paramsList, const QString& objectname,
    QWidget* arg)
{
    CommandGate::Pass pass = commandGate().enter(QStringLiteral("RM1104_CD"), objectname);
    if (!pass)
        return;
    // The loop key comes from the button's object name by substring, so a name holding vis_recv
    // picks that loop.
    const QString loopKey = objectname.contains(keyVisRecv) ? keyVisRecv
        : objectname.contains(keyGatRecv)                  ? keyGatRecv
                                                           : QString();
    if (!loopKey.isEmpty())
        pass.admitWhileHeld([loopKey](const QString& press) { return admittedDuringLoop(loopKey, press); });
    runModuleCommands(context, moduleTraits(ModuleModel::RM1104_CD), index, paramsList, objectname, arg);
}

std::optional<QString> readBoardSerialNumber()
{
    const std::optional<QString> number = boardSerial::read();
    if (number)
        qDebug().noquote() << "SerialNumber:" << *number;
    else
        qDebug() << "No match found";
    return number;
}
