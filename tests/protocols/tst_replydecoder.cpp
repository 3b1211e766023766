// The reply decoder through the real window: the selected model decides the
// layout; outcomes on the status indicator, the log tab and the version label.
#include "app/mainwindow.h"
#include "common/logdisplay.h"
#include "common/registry.h"
#include "platform/messageboxes.h"
#include "platform/processexit.h"
#include "protocols/configframe.h"
#include "protocols/paramreply.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

#include "replybytes.h"
#include "tracecapture.h"

namespace {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Keeps the text after the first "): " on each log line, dropping its prefix; lines without it are
// skipped.
QStringList logMessages()
{
    QStringList messages;
    const QStringList lines = logDisplay_ui->plainTextEdit->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int at = line.indexOf(QLatin1String("): "));
        if (at >= 0)
            messages << line.mid(at + 3);
    }
    return messages;
}
}

class TestReplyDecoder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void decode_data();
    void decode();
    void wrongLengthFor110Traces();
    void rm0943ListsAndClamp();
    void filteredListUsesShownModel();
    void cleanupTestCase();

private:
    MainWindow* window = nullptr;
};

void TestReplyDecoder::initTestCase()
{
    // Process exit becomes a no-op, so no decoder path can end the test run.
    processExit::setExitFunction([](int) {});
    // Every message box is answered No without being shown.
    messageBoxes::setPresenter([](const messageBoxes::Request&) { return QMessageBox::No; });
    window = new MainWindow;
    // Calling it through the meta-object with an empty reply checks that decodeCmdProcess is
    // invokable that way.
    QVERIFY(QMetaObject::invokeMethod(window, "decodeCmdProcess", Q_ARG(QByteArray, QByteArray())));
}

// Before each case the log, the filter, the status (back to its started text) and the version
// label are reset, so each case sees only its own decode.
void TestReplyDecoder::init()
{
    logDisplay_ui->plainTextEdit->clear();
    lineEdit_deviceFilter->clear();
    window->proccessStatus(0, PROCESS_STATUS_SENT, QString());
    label_softVersion->setText(QStringLiteral("未知"));
    tracecapture::traces.clear();
}

void TestReplyDecoder::decode_data()
{
    // The list row selected before decoding; -1 means no selection.
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("status");   // empty: unchanged ("开始")
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("version");  // "未知": unchanged

    const QString started = QString();
    // The same acknowledgement bytes give nothing on row 2 but success on row 1; only a changed
    // last byte separates the wrong-CRC row.
    QTest::newRow("ack, RM1102_NEW not decoded") << 2 << hex("03550113") << started << QStringList() << "未知";
    QTest::newRow("ack, RM1102") << 1 << hex("03550113") << "操作成功" << QStringList{"收到应答"} << "未知";
    QTest::newRow("ack, wrong crc") << 1 << hex("03550114") << started << QStringList() << "未知";
    // A refusal code is decoded even though its CRC bytes are zero.
    QTest::newRow("nack without its crc") << 4 << hex("03EE0000") << "操作出错" << QStringList{"配置失败"} << "未知";
    // A reply sealed with a correct CRC but an unknown code changes nothing.
    QTest::newRow("other code") << 4 << sealFrame(0x33, hex("01")) << started << QStringList() << "未知";
    QTest::newRow("empty reply") << 1 << QByteArray() << started << QStringList() << "未知";
    QTest::newRow("no selection") << -1 << hex("03550113") << started << QStringList() << "未知";
    QTest::newRow("RM0706_NEW row is not decoded") << 8 << hex("03550113") << started << QStringList() << "未知";

    // paramBytes builds a reply of the layout with the listed index and value pairs set.
    const QByteArray std31 = paramBytes(ReplyLayout::Standard31,
        {{2, 0x12}, {11, 2}, {12, 10}, {13, 1}, {20, 20}, {21, 0x78}, {22, 0x56}, {23, 0x34}, {24, 0x12}, {29, 0x0A}});
    QTest::newRow("31 bytes, RM1104") << 4 << std31 << "操作成功"
                                      << QStringList{"cmd:36", "软件版本: V1.2", "下行信道: 2 -> 421320000Hz",
                                             "信道: 10 -> 422920000Hz", "频段: 433MHz", "无线发射功率: 未知(0)",
                                             "无线波特率: 未知(0)", "串口波特率: 未知(0)", "串口输出格式: 未知(0)",
                                             "协议模式: 未知(0)", "无线信道间隔: 200kHz", "设备ID: 12345678",
                                             "目标设备ID: 0", "分组ID: a"}
                                      << "1.2";
    // Row 15 expects 32 bytes, so the 31-byte reply is ignored.
    QTest::newRow("31 bytes while a 32-byte model is selected") << 15 << std31 << started << QStringList() << "未知";

    const QByteArray sync32 = paramBytes(ReplyLayout::Sync32, {{2, 0x05}, {12, 3}, {13, 9}, {17, 9}, {21, 0x7E}});
    QTest::newRow("32 bytes, RM0943, unknown band")
        << 15 << sync32 << "操作成功"
        << QStringList{"cmd:36", "软件版本: V5.", "信道: 3 -> 未知", "频段: 未知(9)"} << "5.";

    const QByteArray long110 = paramBytes(ReplyLayout::Long110, {{2, 0xAB}, {25, 0xAB}});
    QTest::newRow("110 bytes, RM1101") << 0 << long110 << "操作成功"
                                       << QStringList{"cmd:36", "软件版本: Va.b"} << "a.b";
    QTest::newRow("22 bytes, RM0706") << 7 << paramBytes(ReplyLayout::Short22, {{2, 0x21}}) << "操作成功"
                                      << QStringList{"cmd:36", "软件版本: V2.1"} << "2.1";
}

void TestReplyDecoder::decode()
{
    QFETCH(int, row);
    QFETCH(QByteArray, reply);
    QFETCH(QString, status);
    QFETCH(QStringList, log);
    QFETCH(QString, version);
    listWidget_list->setCurrentRow(row);
    window->decodeCmdProcess(reply);
    QCOMPARE(label_status->text(), status.isEmpty() ? QStringLiteral("开始") : status);
    const QStringList messages = logMessages();
    // Parameter replies: the leading lines given, and the layout's line count.
    if (log.size() > 1 && log.size() < 10) {
        QVERIFY(messages.size() >= log.size());
        QCOMPARE(messages.mid(0, log.size()), log);
        const std::optional<ReplyLayout> layout = decoderLayoutForModel(row);
        // Keyed by int(layout); a layout not listed gives 0.
        const QMap<int, int> lineCount{{22, 10}, {31, 14}, {32, 14}, {110, 11}};
        QCOMPARE(messages.size(), lineCount.value(int(*layout)));
    } else {
        QCOMPARE(messages, log);
    }
    QCOMPARE(label_softVersion->text(), version);
}

// Row 1 expects 110 bytes, so a 31-byte reply is rejected with a length trace and nothing is
// shown.
void TestReplyDecoder::wrongLengthFor110Traces()
{
    tracecapture::start();
    listWidget_list->setCurrentRow(1);
    window->decodeCmdProcess(paramBytes(ReplyLayout::Standard31, {}));
    tracecapture::stop();
    QVERIFY(tracecapture::traces.contains(QStringLiteral("currentRow=1")));
    QVERIFY(tracecapture::traces.contains(QStringLiteral("crc error src len=31 target len=110")));
    QCOMPARE(label_status->text(), QStringLiteral("开始"));
    QVERIFY(logMessages().isEmpty());
}

void TestReplyDecoder::rm0943ListsAndClamp()
{
    tracecapture::start();
    listWidget_list->setCurrentRow(15);
    window->decodeCmdProcess(paramBytes(ReplyLayout::Sync32,
        {{2, 0x12}, {12, 10}, {13, 1}, {14, 27}, {15, 6}, {16, 3}, {17, 9}, {19, 5}, {20, 20}, {21, 0xC4}}));
    tracecapture::stop();
    const QStringList expected{"cmd:36", "软件版本: V1.2", "信道: 10 -> 422920000Hz", "频段: 433MHz",
        "无线发射功率: 20dBm", "无线波特率: 37500", "串口波特率: 9600", "串口输出格式: 数据包+信号强度+地址",
        "协议模式: 点对点", "无线信道间隔: 200kHz", "设备ID: 0", "目标设备ID: 0", "分组ID: 0", "同步字: 0xc4"};
    QCOMPARE(logMessages(), expected);
    // The trace carries the raw output-mode value, while the log shows its caption.
    QVERIFY(tracecapture::traces.contains(QStringLiteral("uartOutputMode: 2")));
    QCOMPARE(tracecapture::traces.last(), QStringLiteral("同步字: 0xc4"));
    QCOMPARE(label_status->text(), QStringLiteral("操作成功"));
}

// The filtered list's row 0 is RM1104, while unfiltered row 0 expects a 110-byte reply; a decoded
// 31-byte reply therefore shows that the shown model was used.
void TestReplyDecoder::filteredListUsesShownModel()
{
    // With a filter the selected row is a row of the filtered list; the
    // decoder reads the model shown there.
    const QString name = registryView().at(4).modelName;
    QCOMPARE(name, QStringLiteral("RM1104"));
    lineEdit_deviceFilter->setText(name);
    listWidget_list->setCurrentRow(0);
    QCOMPARE(listWidget_list->currentItem()->text(), name);
    window->decodeCmdProcess(paramBytes(ReplyLayout::Standard31, {{2, 0x31}}));
    QCOMPARE(label_softVersion->text(), QStringLiteral("3.1"));
}

void TestReplyDecoder::cleanupTestCase()
{
    // Deletes the window created in initTestCase.
    delete window;
}

QTEST_MAIN(TestReplyDecoder)
#include "tst_replydecoder.moc"
