// The advertising module (RM0124B) and RM0302 forms through the real window,
// its serial port and a simulated module on a pseudo-terminal: the exact
// text or frame of each press, how replies are judged, what reaches the
// form, and the configuration-mode flag.
#include "app/mainwindow.h"
#include "common/logdisplay.h"
#include "common/registry.h"
#include "link/myserialport.h"
#include "platform/appsettings.h"
#include "platform/messageboxes.h"
#include "platform/processexit.h"
#include "protocols/configframe.h"
#include "ptywindow.h"
#include "formrows.h"
#include "testkit.h"
#include "tracecapture.h"
#include "tools/modsim/attributemodule.h"
#include "tools/modsim/ptymodule.h"
#include "tools/modsim/textmodule.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using modsim::AttributeModule;
using modsim::TextModule;

using formrows::editorOf;
using formrows::readButtonOf;
using formrows::row;

namespace {
// Row position that row() uses to find the RM0124B form; every advertising-module test looks its
// rows up through it.
constexpr int advertisingPosition = 27;
// Row position of the RM0302 form, used the same way for all attribute-module rows.
constexpr int attributePosition = 10;

// Turns a hex digit string into raw bytes, so that expected binary frames can be written as hex
// text.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Wraps expected frames in a QList so that they compare directly with what module.requests()
// returns.
QList<QByteArray> frames(std::initializer_list<QByteArray> list)
{
    return QList<QByteArray>(list);
}

// The shown text of a row's editor.
QString shown(const itemUnit_ts& item)
{
    // Checks the combo box first, then the line edit, and only then falls back to the spin box, so
    // callers must pass a row that has one of the three editors.
    if (item.comboBox)
        return item.comboBox->currentText();
    if (item.lineEdit)
        return item.lineEdit->text();
    return QString::number(item.spinBox->value());
}

// Writes through the same editor that shown() reads. On the spin box path the text goes through
// toInt, so non-numeric text becomes 0.
void setShown(const itemUnit_ts& item, const QString& value)
{
    if (item.comboBox)
        item.comboBox->setCurrentText(value);
    else if (item.lineEdit)
        item.lineEdit->setText(value);
    else
        item.spinBox->setValue(value.toInt());
}
}

// Shares one window, one pseudo-terminal and one framer across all slots. Each slot first plays a
// new simulated module, then presses the form's buttons and checks the frames, statuses and editor
// contents.
class TestTextAttrWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // RM0124B
    void textCommands_data();
    void textCommands();
    void queriesFillForm();
    void replyJudgement_data();
    void replyJudgement();
    void controlCharactersSendNothing_data();
    void controlCharactersSendNothing();
    void carrierTestFrameCheck_data();
    void carrierTestFrameCheck();
    void parameterReadEndsInTimeout();
    void pressesWithoutCommand_data();
    void pressesWithoutCommand();

    // RM0302
    void attributeRequests_data();
    void attributeRequests();
    void attributeReadFillsForm_data();
    void attributeReadFillsForm();
    void attributeConfigModeSequence();
    void attributeActionsAndFlag_data();
    void attributeActionsAndFlag();
    void parityNotSentIsLogged();

private:
    // Replaces the text module and the framer, so that requests and settings start empty for the
    // slot that calls it.
    TextModule& playText();
    AttributeModule& playAttribute();
    // Clicks the row's read button when read is true and its main push button otherwise. The key
    // is passed to the failure message so a missing row or button can be identified.
    void press(int position, const QString& key, bool read = false);

    // Built once in initTestCase and deleted in cleanupTestCase; every slot acts on this same
    // window.
    MainWindow* window = nullptr;
    std::unique_ptr<TextModule> text;
    std::unique_ptr<AttributeModule> attribute;
    // The pseudo-terminal's framing lambda reads this member each time it is called. Assigning a
    // new framer therefore changes how incoming bytes are split into requests without recreating
    // the pseudo-terminal.
    modsim::PtyModule::Framer framer;
    std::unique_ptr<modsim::PtyModule> pty;
};

// The order matters: seams are installed first, the pseudo-terminal must be open before its slave
// path is chosen, and the window is built after that choice and opened only once it exists.
void TestTextAttrWindow::initTestCase()
{
    ptywindow::installSeams();
    framer = TextModule::frames();
    // The answer lambda returns empty bytes, so until a module is played every request goes
    // unanswered.
    pty = std::make_unique<modsim::PtyModule>(
        [](const QByteArray&) { return QByteArray(); },
        [this](QByteArray& pending) { return framer(pending); });
    QVERIFY(pty->isOpen());
    ptywindow::chooseSerialPort(pty->slavePath());
    window = new MainWindow;
    QVERIFY(ptywindow::openSerialPort());
    // Checks that both forms exist at their positions and have the editors later slots use: a
    // combo box for TPL and a push button for set_params.
    QVERIFY(row(advertisingPosition, "TPL") && row(advertisingPosition, "TPL")->comboBox);
    QVERIFY(row(attributePosition, "set_params") && row(attributePosition, "set_params")->pushButton);
}

void TestTextAttrWindow::init()
{
    // Each slot starts from the same configuration-mode state, and trace capture restarts, so
    // statuses() only sees what this slot produced.
    ptywindow::leaveConfigMode(window);
    tracecapture::start();
}

void TestTextAttrWindow::cleanup()
{
    // Stopping the status countdown keeps a timeout left from one slot from rewriting label_status
    // during the next.
    tracecapture::stop();
    ptywindow::stopStatusCountdown(window);
}

void TestTextAttrWindow::cleanupTestCase()
{
    // The window is deleted while the pseudo-terminal still exists; only after that is the
    // pseudo-terminal released.
    delete window;
    pty.reset();
}

TextModule& TestTextAttrWindow::playText()
{
    text = std::make_unique<TextModule>();
    framer = TextModule::frames();
    pty->setAnswer(text->answerer());
    return *text;
}

AttributeModule& TestTextAttrWindow::playAttribute()
{
    // Same pattern as playText: a fresh module and its own framer, with its answerer installed on
    // the shared pseudo-terminal.
    attribute = std::make_unique<AttributeModule>();
    framer = AttributeModule::frames();
    pty->setAnswer(attribute->answerer());
    return *attribute;
}

void TestTextAttrWindow::press(int position, const QString& key, bool read)
{
    itemUnit_ts* item = row(position, key);
    QVERIFY2(item, qPrintable(key));
    QPushButton* button = read ? readButtonOf(*item) : item->pushButton;
    QVERIFY2(button, qPrintable(key));
    // The slots check requests and statuses right after this returns, so each press is expected to
    // finish its exchange within the click.
    button->click();
}

// An empty value means the editor is left as it is, as for resets and queries. Status is the text
// expected on label_status, recorded after a started status.
void TestTextAttrWindow::textCommands_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("value"); // combo text or line edit text
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("status");
    QTest::newRow("uart rate 115200") << "uartBaudrate" << false << "115200" << QByteArray("TTM:BPS-115200\r\n") << "设置成功";
    QTest::newRow("uart rate 9600") << "uartBaudrate" << false << "9600" << QByteArray("TTM:BPS-9600\r\n") << "设置成功";
    // Positive powers carry a plus sign inside the parentheses, zero carries none, and negative
    // values keep their minus sign.
    QTest::newRow("power 10dbm, with its sign") << "TPL" << false << "10dbm" << QByteArray("TTM:TPL-(+10)\r\n") << "设置成功";
    QTest::newRow("power 6dbm") << "TPL" << false << "6dbm" << QByteArray("TTM:TPL-(+6)\r\n") << "设置成功";
    QTest::newRow("power 0dbm") << "TPL" << false << "0dbm" << QByteArray("TTM:TPL-(0)\r\n") << "设置成功";
    QTest::newRow("power -6dbm") << "TPL" << false << "-6dbm" << QByteArray("TTM:TPL-(-6)\r\n") << "设置成功";
    QTest::newRow("power -10dbm") << "TPL" << false << "-10dbm" << QByteArray("TTM:TPL-(-10)\r\n") << "设置成功";
    QTest::newRow("power -20dbm") << "TPL" << false << "-20dbm" << QByteArray("TTM:TPL-(-20)\r\n") << "设置成功";
    QTest::newRow("advertising period 2") << "adp" << false << "2" << QByteArray("TTM:ADP-(2)\r\n") << "设置成功";
    QTest::newRow("advertising period 50") << "adp" << false << "50" << QByteArray("TTM:ADP-(50)\r\n") << "设置成功";
    // The interval is sent bare, with an ms suffix and no parentheses, unlike ADP and TPL.
    QTest::newRow("connection interval 20") << "CIT" << false << "20" << QByteArray("TTM:CIT-20ms\r\n") << "设置成功";
    QTest::newRow("connection interval 2000") << "CIT" << false << "2000" << QByteArray("TTM:CIT-2000ms\r\n") << "设置成功";
    // A name is written with REN but queried with NAM (see the query rows below), and an inner
    // blank is sent as it stands.
    QTest::newRow("name with a blank, set with REN") << "deviceName" << false << "Sensor 01"
                                                      << QByteArray("TTM:REN-Sensor 01\r\n") << "设置成功";
    // The expected bytes are the UTF-8 encoding of the name.
    QTest::newRow("name in Chinese") << "deviceName" << false << QString::fromUtf8("传感器")
                                     << QString::fromUtf8("TTM:REN-传感器\r\n").toUtf8() << "设置成功";
    QTest::newRow("MAC") << "MAC" << false << "A1B2C3D4E5F6" << QByteArray("TTM:MAC-A1B2C3D4E5F6\r\n") << "设置成功";
    // Factory reset and restart send the same RST frame.
    QTest::newRow("factory reset restarts") << "resetFactory" << false << "" << QByteArray("TTM:RST-SYSTEMRESET\r\n")
                                            << "设置成功";
    QTest::newRow("restart") << "reset_device" << false << "" << QByteArray("TTM:RST-SYSTEMRESET\r\n") << "设置成功";
    QTest::newRow("query uart rate") << "uartBaudrate" << true << "" << QByteArray("TTM:BPS-?\r\n") << "读取成功";
    QTest::newRow("query power") << "TPL" << true << "" << QByteArray("TTM:TPL-?\r\n") << "读取成功";
    QTest::newRow("query period") << "adp" << true << "" << QByteArray("TTM:ADP-?\r\n") << "读取成功";
    QTest::newRow("query interval") << "CIT" << true << "" << QByteArray("TTM:CIT-?\r\n") << "读取成功";
    QTest::newRow("query name with NAM") << "deviceName" << true << "" << QByteArray("TTM:NAM-?\r\n") << "读取成功";
    QTest::newRow("query MAC") << "MAC" << true << "" << QByteArray("TTM:MAC-?\r\n") << "读取成功";
}

void TestTextAttrWindow::textCommands()
{
    QFETCH(QString, key);
    QFETCH(bool, read);
    QFETCH(QString, value);
    QFETCH(QByteArray, sent);
    QFETCH(QString, status);
    TextModule& module = playText();
    itemUnit_ts* item = row(advertisingPosition, key);
    QVERIFY(item);
    // Reading the editor back right after setting it makes a value missing from a combo box fail
    // here, rather than sending whatever was selected before.
    if (!value.isEmpty()) {
        setShown(*item, value);
        QCOMPARE(shown(*item), value);
    }
    // The flag is set beforehand so that the final check proves the press cleared it.
    window->inConfigMode = true;
    press(advertisingPosition, key, read);
    QCOMPARE(module.requests(), frames({sent}));
    // Code 2 with empty text is the started status; code 5 carries the success text.
    QCOMPARE(tracecapture::statuses(), (QStringList{"2  ", "5  " + status}));
    QCOMPARE(label_status->text(), status);
    // Every accepted text command leaves configuration mode.
    QVERIFY(!window->inConfigMode);
}

void TestTextAttrWindow::queriesFillForm()
{
    TextModule& module = playText();
    // These settings are what the module answers to the queries, so each read must land exactly
    // these values in the form.
    TextModule::Settings& s = module.settings();
    s.uartBaud = 38400;
    s.powerDbm = -6;
    s.advertisingPeriod = 15;
    s.connectionIntervalMs = 300;
    s.name = "Sensor 01";
    s.mac = "0A0B0C0D0E0F";
    const QStringList keys{"uartBaudrate", "TPL", "adp", "CIT", "deviceName", "MAC"};
    for (const QString& key : keys)
        press(advertisingPosition, key, true);
    // Six presses give six requests: one frame per query.
    QCOMPARE(module.requests().size(), keys.size());
    QCOMPARE(shown(*row(advertisingPosition, "uartBaudrate")), QStringLiteral("38400"));
    QCOMPARE(shown(*row(advertisingPosition, "TPL")), QStringLiteral("-6dbm"));
    // Beyond the text, the selected index is checked. For -6 dbm it is 3, and the +10 check below
    // expects 0.
    QCOMPARE(row(advertisingPosition, "TPL")->comboBox->currentIndex(), 3);
    QCOMPARE(shown(*row(advertisingPosition, "adp")), QStringLiteral("15"));
    QCOMPARE(shown(*row(advertisingPosition, "CIT")), QStringLiteral("300"));
    // A name with a blank reads back whole, so a later Set writes it unchanged.
    QCOMPARE(shown(*row(advertisingPosition, "deviceName")), QStringLiteral("Sensor 01"));
    QCOMPARE(shown(*row(advertisingPosition, "MAC")), QStringLiteral("0A0B0C0D0E0F"));
    // Pressing Set after the read sends the name back byte for byte, and the module stores it
    // unchanged.
    press(advertisingPosition, "deviceName");
    QCOMPARE(module.requests().last(), QByteArray("TTM:REN-Sensor 01\r\n"));
    QCOMPARE(module.settings().name, QByteArray("Sensor 01"));
    // The power read back selects by the power table: +10 is the first entry.
    module.settings().powerDbm = 10;
    press(advertisingPosition, "TPL", true);
    QCOMPARE(row(advertisingPosition, "TPL")->comboBox->currentIndex(), 0);
    // The window is shared by all slots, so edited rows are put back afterwards.
    setShown(*row(advertisingPosition, "TPL"), "0dbm");
    setShown(*row(advertisingPosition, "uartBaudrate"), "115200");
}

void TestTextAttrWindow::replyJudgement_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("before"); // the row's text before the press
    QTest::addColumn<QString>("after");  // and after it
    QTest::addColumn<QString>("status");
    // The reply is an 8-byte TTM:NAM- prefix plus 60 name bytes; only the first 49 name bytes may
    // reach the form.
    const QByteArray longName(60, 'n');
    const QString cutName(49, QLatin1Char('n'));
    // An acknowledgement is accepted only as exactly TTM:OK followed by CR LF. It fails without
    // the line end or when a second TTM:OK follows, but bytes after a NUL are ignored. A leading
    // NUL makes the reply fail as if it were empty.
    QTest::newRow("setting acknowledged") << "CIT" << false << QByteArray("TTM:OK\r\n") << "30" << "30" << "设置成功";
    QTest::newRow("TTM:OK without CR LF") << "CIT" << false << QByteArray("TTM:OK") << "30" << "30" << "设置失败";
    QTest::newRow("TTM:OK followed by more") << "CIT" << false << QByteArray("TTM:OK\r\nTTM:OK\r\n") << "30" << "30"
                                             << "设置失败";
    QTest::newRow("NUL before TTM:OK") << "CIT" << false << QByteArray("\0TTM:OK\r\n", 9) << "30" << "30" << "设置失败";
    QTest::newRow("TTM:OK then NUL") << "CIT" << false << QByteArray("TTM:OK\r\n\0x", 10) << "30" << "30" << "设置成功";
    QTest::newRow("setting unanswered") << "MAC" << false << QByteArray() << "A1" << "A1" << "设置失败";
    // A read needs the tag of the pressed command at the very start of the reply, so leading NUL
    // bytes, leading text or another command's tag all leave the row unchanged and fail.
    QTest::newRow("uart rate read") << "uartBaudrate" << true << QByteArray("TTM:BPS-9600\r\n") << "115200" << "9600"
                                    << "读取成功";
    QTest::newRow("NUL before the tag") << "uartBaudrate" << true << QByteArray("\0TTM:BPS-9600\r\n", 15) << "115200"
                                        << "115200" << "读取失败";
    QTest::newRow("tag not at the start") << "deviceName" << true << QByteArray("OK TTM:NAM-x\r\n") << "old" << "old"
                                          << "读取失败";
    QTest::newRow("tag of another command") << "uartBaudrate" << true << QByteArray("TTM:CIT-20ms\r\n") << "115200"
                                            << "115200" << "读取失败";
    QTest::newRow("name with a blank read whole") << "deviceName" << true << QByteArray("TTM:NAM-Sensor 01\r\n")
                                                  << "old" << "Sensor 01" << "读取成功";
    QTest::newRow("name cut at 49 bytes") << "deviceName" << true << "TTM:NAM-" + longName + "\r\n" << "old" << cutName
                                          << "读取成功";
    // Forty-eight n bytes plus a three-byte UTF-8 character: the 49th byte would split the
    // character, so the name stops at 48 bytes.
    QTest::newRow("name cut before a wide character")
        << "deviceName" << true << "TTM:NAM-" + QByteArray(48, 'n') + QString::fromUtf8("传").toUtf8() + "\r\n" << "old"
        << QString(48, QLatin1Char('n')) << "读取成功";
    QTest::newRow("MAC read") << "MAC" << true << QByteArray("TTM:MAC-A1B2C3D4E5F6\r\n") << "000000000000"
                              << "A1B2C3D4E5F6" << "读取成功";
    // 2147483648 is one more than the largest signed 32-bit value, so the read is refused and the
    // row keeps 115200.
    QTest::newRow("number overflows 32 bits") << "uartBaudrate" << true << QByteArray("TTM:BPS-2147483648\r\n")
                                              << "115200" << "115200" << "读取失败";
    QTest::newRow("no number after the prefix") << "CIT" << true << QByteArray("TTM:CIT-ms\r\n") << "30" << "30"
                                                << "读取失败";
    // The number is taken right after the prefix, so neither the ms suffix nor CR LF is needed for
    // a read to succeed.
    QTest::newRow("interval without ms") << "CIT" << true << QByteArray("TTM:CIT-50") << "30" << "50" << "读取成功";
    // A value that matches no entry in the row's option list fails the read and leaves the current
    // selection in place. The same holds for the period and power rows below.
    QTest::newRow("uart rate with no option") << "uartBaudrate" << true << QByteArray("TTM:BPS-4800\r\n") << "115200"
                                              << "115200" << "读取失败";
    QTest::newRow("period with no option") << "adp" << true << QByteArray("TTM:ADP-(3)\r\n") << "10" << "10"
                                           << "读取失败";
    QTest::newRow("power by the power table") << "TPL" << true << QByteArray("TTM:TPL-(-6)\r\n") << "0dbm" << "-6dbm"
                                              << "读取成功";
    QTest::newRow("power with no entry") << "TPL" << true << QByteArray("TTM:TPL-(7)\r\n") << "0dbm" << "0dbm"
                                         << "读取失败";
    QTest::newRow("query unanswered") << "adp" << true << QByteArray() << "10" << "10" << "读取失败";
}

void TestTextAttrWindow::replyJudgement()
{
    QFETCH(QString, key);
    QFETCH(bool, read);
    QFETCH(QByteArray, reply);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, status);
    TextModule& module = playText();
    // The scripted reply replaces the module's own answer for this press.
    module.setScriptedReply(reply);
    itemUnit_ts* item = row(advertisingPosition, key);
    setShown(*item, before);
    window->inConfigMode = true;
    press(advertisingPosition, key, read);
    // Exactly one frame is sent even when the reply is refused or missing.
    QCOMPARE(module.requests().size(), 1);
    // A status ending in 成功 counts as accepted and pairs with code 5; any other status pairs with
    // code 4.
    const bool accepted = status.endsWith(QStringLiteral("成功"));
    QCOMPARE(tracecapture::statuses(), (QStringList{"2  ", (accepted ? "5  " : "4  ") + status}));
    QCOMPARE(label_status->text(), status);
    QCOMPARE(shown(*item), after);
    // Only an accepted text command leaves configuration mode.
    QCOMPARE(window->inConfigMode, !accepted);
}

void TestTextAttrWindow::controlCharactersSendNothing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // A value containing CR, LF or a tab must not be sent at all, since CR LF inside the name
    // would let it append a whole second command.
    QTest::newRow("CR LF would start a second command") << "deviceName" << "x\r\nTTM:RST-SYSTEMRESET";
    QTest::newRow("line feed in the MAC") << "MAC" << "A1B2\n";
    QTest::newRow("tab in the name") << "deviceName" << "a\tb";
}

void TestTextAttrWindow::controlCharactersSendNothing()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    TextModule& module = playText();
    row(advertisingPosition, key)->lineEdit->setText(value);
    window->inConfigMode = true;
    press(advertisingPosition, key);
    // Nothing is sent, only a failure is recorded, with no started status before it, and
    // configuration mode stays set.
    QVERIFY(module.requests().isEmpty());
    QCOMPARE(tracecapture::statuses(), QStringList{"4  设置失败"});
    QCOMPARE(label_status->text(), QStringLiteral("设置失败"));
    QVERIFY(window->inConfigMode);
    // Clears the line edit so the control characters do not carry over into later presses of the
    // shared form.
    row(advertisingPosition, key)->lineEdit->clear();
}

void TestTextAttrWindow::carrierTestFrameCheck_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("statuses");
    // Only the two verdicts shown here produce an outcome; a frame sealed with any other verdict
    // is refused. A changed check byte, a changed length byte or a text reply gives no verdict, so
    // only the started status appears.
    QTest::newRow("accepted") << hex("03550113") << QStringList{"2  ", "5  设置成功"};
    QTest::newRow("refused") << hex("03EE00CC") << QStringList{"2  ", "4  设置失败"};
    QTest::newRow("flag bit skips the crc") << hex("03EE0000") << QStringList{"2  ", "4  设置失败"};
    QTest::newRow("other verdict with right crc") << sealFrame(0x00, QByteArray(1, '\x01')) << QStringList{"2  ", "4  设置失败"};
    QTest::newRow("wrong crc left to the countdown") << hex("03550114") << QStringList{"2  "};
    QTest::newRow("wrong length left to the countdown") << hex("04550113") << QStringList{"2  "};
    QTest::newRow("text reply left to the countdown") << QByteArray("TTM:OK\r\n") << QStringList{"2  "};
    QTest::newRow("no reply left to the countdown") << QByteArray() << QStringList{"2  "};
}

void TestTextAttrWindow::carrierTestFrameCheck()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, statuses);
    TextModule& module = playText();
    module.setScriptedReply(reply);
    window->inConfigMode = true;
    press(advertisingPosition, "test_carrywave");
    // The request frame is the same whatever the reply, since the reply is only judged after
    // sending.
    QCOMPARE(module.requests(), frames({hex("032301CF")}));
    QCOMPARE(tracecapture::statuses(), statuses);
    // With no verdict, the outcome is left to the running status countdown, which must still be
    // positive at this point.
    if (statuses.size() == 1)
        QVERIFY(window->statusCountdown > 0);
    // The carrier test leaves configuration mode as it was.
    QVERIFY(window->inConfigMode);
}

void TestTextAttrWindow::parameterReadEndsInTimeout()
{
    // Configuration mode was left in init, so this press sends its frame but never gets an outcome
    // from a reply.
    TextModule& module = playText();
    press(advertisingPosition, "params");
    QCOMPARE(module.requests(), frames({hex("032401A4")}));
    QCOMPARE(tracecapture::statuses(), QStringList{"2  "});
    // The countdown alone sets the label, to the text asking to enter configuration mode first.
    // The wait polls for up to 4000 ms.
    QVERIFY(testkit::waitUntil([] { return label_status->text() == QStringLiteral("请先进入配置模式"); }, 4000));
}

void TestTextAttrWindow::pressesWithoutCommand_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("read");
    // Each of these presses must send no frame, record no status and leave configuration mode set.
    QTest::newRow("config_mode") << "config_mode" << false;
    QTest::newRow("pid set") << "pid" << false;
    QTest::newRow("pid read") << "pid" << true;
    QTest::newRow("add set") << "add" << false;
    QTest::newRow("add read") << "add" << true;
    QTest::newRow("groupId set") << "groupId" << false;
    QTest::newRow("groupId read") << "groupId" << true;
}

void TestTextAttrWindow::pressesWithoutCommand()
{
    QFETCH(QString, key);
    QFETCH(bool, read);
    TextModule& module = playText();
    window->inConfigMode = true;
    press(advertisingPosition, key, read);
    QVERIFY(module.requests().isEmpty());
    QVERIFY(tracecapture::statuses().isEmpty());
    QVERIFY(window->inConfigMode);
}

void TestTextAttrWindow::attributeRequests_data()
{
    QTest::addColumn<int>("rfBaud");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("uartBaud");
    QTest::addColumn<int>("rfPower");
    QTest::addColumn<QByteArray>("frame");
    // Expected bytes after the header: the air rate index plus 0x80, the channel plus 128 modulo
    // 256, the uart index plus 0x88, the power index plus 0x80, and then the sum. Example: uart 3
    // gives 0x8B, and 5A+A5+80+80+8B+8F is 0x319, so the last byte is 0x19.
    QTest::newRow("worked setting") << 0 << 0 << 3 << 15 << hex("5AA580808B8F19");
    // Channel 128 plus 128 is 256, which wraps to 00. Channel 255 wraps to 7F the same way, with
    // the checksum recomputed each time.
    QTest::newRow("channel 128 gives 00") << 0 << 128 << 3 << 15 << hex("5AA580008B8F99");
    QTest::newRow("channel 255") << 5 << 255 << 3 << 0 << hex("5AA5857F8B800E");
    for (int uart = 0; uart <= 9; ++uart) {
        QByteArray frame = hex("5AA58080008F00");
        // Only the uart byte changes between these ten rows; byte 6 is then recomputed as the low
        // 8 bits of the sum of bytes 0 to 5.
        frame[4] = char(0x88 + uart);
        quint8 sum = 0;
        for (int i = 0; i < 6; ++i)
            sum = quint8(sum + quint8(frame.at(i)));
        frame[6] = char(sum);
        QTest::newRow(qPrintable(QStringLiteral("uart option %1").arg(uart))) << 0 << 0 << uart << 15 << frame;
    }
    // No selection is index -1, sent as FF before the offset is added. So FF+80 becomes 7F, and
    // the uart byte is 0x88-1, which is 0x87. The sum 5A+A5+7F+80+87+7F is 0x304, giving 04.
    QTest::newRow("no selection gives FF before the offset") << -1 << 0 << -1 << -1 << hex("5AA57F80877F04");
}

void TestTextAttrWindow::attributeRequests()
{
    QFETCH(int, rfBaud);
    QFETCH(int, channel);
    QFETCH(int, uartBaud);
    QFETCH(int, rfPower);
    QFETCH(QByteArray, frame);
    AttributeModule& module = playAttribute();
    row(attributePosition, "set_rfBaudrate")->comboBox->setCurrentIndex(rfBaud);
    row(attributePosition, "set_channel")->spinBox->setValue(channel);
    row(attributePosition, "set_uartBaudrate")->comboBox->setCurrentIndex(uartBaud);
    row(attributePosition, "set_rfPower")->comboBox->setCurrentIndex(rfPower);
    // Parity index 0 is the setting that logs nothing (see parityNotSentIsLogged), so only the
    // other rows shape the frame.
    row(attributePosition, "set_uartCheck")->comboBox->setCurrentIndex(0);
    press(attributePosition, "set_params");
    QCOMPARE(module.requests(), frames({frame}));
    // No started status for a setting: its outcome is reported at once.
    QCOMPARE(tracecapture::statuses(), (QStringList{"5  设置成功", "5  进入成功"}));
    // The module's stored indexes are compared only when a real selection was made. With -1 the
    // form has nothing to compare against.
    if (rfBaud >= 0) {
        QCOMPARE(int(module.settings().rfBaudIndex), rfBaud);
        QCOMPARE(int(module.settings().channel), channel);
        QCOMPARE(int(module.settings().uartBaudIndex), uartBaud);
        QCOMPARE(int(module.settings().rfPowerIndex), rfPower);
    }
    // Puts the shared form back to the selections the worked row uses.
    row(attributePosition, "set_rfBaudrate")->comboBox->setCurrentIndex(0);
    row(attributePosition, "set_uartBaudrate")->comboBox->setCurrentIndex(3);
    row(attributePosition, "set_rfPower")->comboBox->setCurrentIndex(15);
}

void TestTextAttrWindow::attributeReadFillsForm_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("rows"); // air rate, channel, uart, parity, power
    // These differ from every accepted row, so a refused reply is visible as a form left exactly
    // as it was set.
    const QList<int> unchanged{1, 9, 4, 0, 10};
    // Reply bytes after the header: the air rate index, then the channel with no offset (C8 reads
    // as 200), then one byte holding parity in its high nibble and uart in its low nibble (13
    // gives parity 1 and uart 3), then power. The last byte is the sum: 5A+A5+02+07+13+0F is
    // 0x12A, giving 2A.
    QTest::newRow("worked reply") << hex("5AA50207130F2A") << true << QList<int>{2, 7, 3, 1, 15};
    QTest::newRow("channel 200") << hex("5AA502C8130FEB") << true << QList<int>{2, 200, 3, 1, 15};
    QTest::newRow("eighth byte ignored") << hex("5AA50207130F2AFF") << true << QList<int>{2, 7, 3, 1, 15};
    // Only the sum is checked. With 00 00 in front, the sum falls to 0x2B, and that reply is
    // accepted.
    QTest::newRow("another header and command, right sum") << hex("00000207130F2B") << true << QList<int>{2, 7, 3, 1, 15};
    // Air rate 9 and parity nibble F are beyond their lists, so those combos end up with no
    // selection while the other rows still fill.
    QTest::newRow("index beyond the list leaves no selection") << hex("5AA50907F30F11") << true
                                                               << QList<int>{-1, 7, 3, -1, 15};
    QTest::newRow("wrong sum changes nothing") << hex("5AA50207130F2B") << false << unchanged;
    // Fewer than seven bytes, or no reply at all, is refused like a wrong sum.
    QTest::newRow("six bytes") << hex("5AA50207130F") << false << unchanged;
    QTest::newRow("no reply") << QByteArray() << false << unchanged;
}

void TestTextAttrWindow::attributeReadFillsForm()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, rows);
    AttributeModule& module = playAttribute();
    module.setScriptedReply(reply);
    row(attributePosition, "set_rfBaudrate")->comboBox->setCurrentIndex(1);
    row(attributePosition, "set_channel")->spinBox->setValue(9);
    row(attributePosition, "set_uartBaudrate")->comboBox->setCurrentIndex(4);
    row(attributePosition, "set_uartCheck")->comboBox->setCurrentIndex(0);
    row(attributePosition, "set_rfPower")->comboBox->setCurrentIndex(10);
    window->inConfigMode = true;
    press(attributePosition, "get_params");
    // The read request has a fixed frame, independent of what the form shows.
    QCOMPARE(module.requests(), frames({hex("5AA500000000FF")}));
    // A successful read records an empty code-5 status, while the label shows its own success
    // text; a refused read reports the setting failure text.
    QCOMPARE(tracecapture::statuses(), accepted ? QStringList({"2  ", "5  "}) : QStringList({"2  ", "4  设置失败"}));
    QCOMPARE(label_status->text(), accepted ? QStringLiteral("操作成功") : QStringLiteral("设置失败"));
    QCOMPARE(row(attributePosition, "set_rfBaudrate")->comboBox->currentIndex(), rows.at(0));
    QCOMPARE(row(attributePosition, "set_channel")->spinBox->value(), rows.at(1));
    QCOMPARE(row(attributePosition, "set_uartBaudrate")->comboBox->currentIndex(), rows.at(2));
    QCOMPARE(row(attributePosition, "set_uartCheck")->comboBox->currentIndex(), rows.at(3));
    QCOMPARE(row(attributePosition, "set_rfPower")->comboBox->currentIndex(), rows.at(4));
    // A read leaves configuration mode as it was.
    QVERIFY(window->inConfigMode);
    // Rows a read may change are put back for the later slots.
    row(attributePosition, "set_rfBaudrate")->comboBox->setCurrentIndex(0);
    row(attributePosition, "set_uartCheck")->comboBox->setCurrentIndex(0);
    row(attributePosition, "set_channel")->spinBox->setValue(0);
}

void TestTextAttrWindow::attributeConfigModeSequence()
{
    // On success, set_params toggles configuration mode: it enters when the flag is clear and
    // leaves when it is set, and the label names which one happened.
    AttributeModule& module = playAttribute();
    press(attributePosition, "set_params");
    QCOMPARE(label_status->text(), QStringLiteral("进入成功"));
    QVERIFY(window->inConfigMode);
    press(attributePosition, "set_params");
    QCOMPARE(label_status->text(), QStringLiteral("退出成功"));
    QVERIFY(!window->inConfigMode);
    press(attributePosition, "set_params");
    QVERIFY(window->inConfigMode);
    // A failed setting clears the flag, so the next success enters again.
    module.setFault(modsim::Fault::WrongCrc);
    // Traces are cleared so the next check sees only this press's statuses.
    tracecapture::traces.clear();
    // A wrong check byte fails the setting and clears the flag even though the window was in
    // configuration mode.
    press(attributePosition, "set_params");
    QCOMPARE(tracecapture::statuses(), QStringList{"4  设置失败"});
    QVERIFY(!window->inConfigMode);
    // With no reply the flag stays clear, so the next successful setting enters configuration mode
    // again instead of leaving it.
    module.setFault(modsim::Fault::NoReply);
    press(attributePosition, "set_params");
    QVERIFY(!window->inConfigMode);
    module.setFault(modsim::Fault::None);
    tracecapture::traces.clear();
    press(attributePosition, "set_params");
    QCOMPARE(tracecapture::statuses(), (QStringList{"5  设置成功", "5  进入成功"}));
    QVERIFY(window->inConfigMode);
    // Six presses give six requests: each press sends its frame whether or not the reply is good.
    QCOMPARE(module.requests().size(), 6);
}

void TestTextAttrWindow::attributeActionsAndFlag_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("flagAfter"); // starting in configuration mode
    // Every row starts in configuration mode. Only an accepted restart clears the flag; a factory
    // reset or carrier test keeps it set whether it succeeds or fails.
    QTest::newRow("restart accepted") << "reset_device" << hex("5AA80000000002") << false << false;
    QTest::newRow("restart with a wrong sum") << "reset_device" << hex("5AA80000000002") << true << true;
    QTest::newRow("factory reset accepted") << "set_factory" << hex("5AA90000000003") << false << true;
    QTest::newRow("factory reset unanswered") << "set_factory" << hex("5AA90000000003") << true << true;
    QTest::newRow("carrier test accepted") << "test_carrywave" << hex("5AA60000000000") << false << true;
    QTest::newRow("carrier test with a wrong sum") << "test_carrywave" << hex("5AA60000000000") << true << true;
}

void TestTextAttrWindow::attributeActionsAndFlag()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, frame);
    QFETCH(bool, fails);
    QFETCH(bool, flagAfter);
    AttributeModule& module = playAttribute();
    if (fails)
        module.setFault(key == QLatin1String("set_factory") ? modsim::Fault::NoReply : modsim::Fault::WrongCrc);
    window->inConfigMode = true;
    press(attributePosition, key);
    QCOMPARE(module.requests(), frames({frame}));
    // Unlike set_params, these actions record a started status before their outcome.
    QCOMPARE(tracecapture::statuses(), fails ? QStringList({"2  ", "4  设置失败"}) : QStringList({"2  ", "5  设置成功"}));
    QCOMPARE(window->inConfigMode, flagAfter);
}

void TestTextAttrWindow::parityNotSentIsLogged()
{
    AttributeModule& module = playAttribute();
    QPlainTextEdit* log = logDisplay_ui->plainTextEdit;
    // With parity index 0, no "not sent" line may appear in the log.
    row(attributePosition, "set_uartCheck")->comboBox->setCurrentIndex(0);
    press(attributePosition, "set_params");
    QVERIFY(!log->toPlainText().contains(QStringLiteral("未发送")));
    row(attributePosition, "set_uartCheck")->comboBox->setCurrentIndex(2);
    // Choosing parity index 2 changes nothing in the frame. The only trace of it is a log line
    // naming that parity as not sent.
    press(attributePosition, "set_params");
    // The bytes stay those of a setting without parity.
    QCOMPARE(module.requests().size(), 2);
    QCOMPARE(module.requests().at(1), module.requests().at(0));
    QVERIFY(log->toPlainText().contains(QStringLiteral("校验“偶校验”未发送")));
    // Restores parity index 0 so later setting frames are not logged.
    row(attributePosition, "set_uartCheck")->comboBox->setCurrentIndex(0);
}

// Builds the program's main, which runs every private slot above in order. The moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTextAttrWindow)
#include "tst_textattrwindow.moc"
