// The module handler family on real editors in rows built here, without a
// device: presses that must send nothing, the no-reply path of the
// configuration-mode command and the one-command rule during a status pause.
#include "app/mainwindow.h"
#include "platform/messageboxes.h"
#include "platform/processexit.h"
#include "protocols/commandgate.h"
#include "testkit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include "tracecapture.h"

namespace {
using Handler = void (MainWindow::*)(int, QList<itemUnit_ts>*, QString, QWidget*);

// Model name to handler, used both to generate the data rows of refusedValues and to look the
// handler up again by name.
const QList<QPair<QString, Handler>> members = {
    {"RM1102", &MainWindow::configClick_RM1102},
    {"RM1102_NEW", &MainWindow::configClick_RM1102_NEW},
    {"RM1104", &MainWindow::configClick_RM1104},
    {"RM1104_CB", &MainWindow::configClick_RM1104_CB},
    {"RM1201", &MainWindow::configClick_RM1201},
    {"RM0403", &MainWindow::configClick_RM0403},
    {"RM0706_NEW", &MainWindow::configClick_RM0706_NEW},
    {"RM0605", &MainWindow::configClick_RM0605},
};

// Linear search by exact name; every name passed in comes from members through refusedValues_data.
Handler handlerOf(const QString& model)
{
    for (const auto& member : members) {
        if (member.first == model)
            return member.second;
    }
    return nullptr;
}
}

class TestModuleRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedValues_data();
    void refusedValues();
    void editorOfAnotherKind_data();
    void editorOfAnotherKind();
    void configModeWithoutReply();
    void secondPressIgnoredDuringPause();
    void cleanupTestCase();

private:
    // One window for all tests, created in initTestCase and deleted in cleanupTestCase; rows stays
    // empty and is only passed through to the handlers.
    MainWindow* window = nullptr;
    QList<itemUnit_ts> rows;
};

void TestModuleRows::initTestCase()
{
    // Exits become no-ops and every message box is answered No without being shown, so the
    // handlers' failure paths cannot end or block the run.
    processExit::setExitFunction([](int) {});
    messageBoxes::setPresenter([](const messageBoxes::Request&) { return QMessageBox::No; });
    window = new MainWindow;
}

// Resets the mode flags and status to ready so a previous test's state cannot leak in; capture
// runs per test and stops in cleanup.
void TestModuleRows::init()
{
    window->inConfigMode = false;
    window->configModeRequest = CONFIG_MODE_NONE;
    window->proccessStatus(0, PROCESS_STATUS_READY, QString());
    tracecapture::start();
}

void TestModuleRows::cleanup()
{
    tracecapture::stop();
}

// Each model gets four rows, and all but RM1102 get six more, so the eight models yield 8×4 + 7×6
// = 74 rows.
void TestModuleRows::refusedValues_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text"); // line edit text; "<none>": a drop-down without selection
    for (const auto& member : members) {
        const QByteArray m = member.first.toLatin1();
        QTest::newRow(m + " device id, letter beyond F") << member.first << "set_deviceId" << "12G45678";
        QTest::newRow(m + " device id, empty") << member.first << "set_deviceId" << "";
        QTest::newRow(m + " device id, nine digits") << member.first << "set_deviceId" << "100000000";
        QTest::newRow(m + " rf baud rate, no selection") << member.first << "set_rfBaudrate" << "<none>";
        if (member.first == QLatin1String("RM1102"))
            continue;
        QTest::newRow(m + " target id, blank") << member.first << "set_targetId" << " 1";
        QTest::newRow(m + " roll id, 0x prefix") << member.first << "set_rollId" << "0x1";
        QTest::newRow(m + " group 10") << member.first << "set_groupId" << "10";
        QTest::newRow(m + " group 1F") << member.first << "set_groupId" << "1F";
        QTest::newRow(m + " group, letter") << member.first << "set_groupId" << "g";
        QTest::newRow(m + " output mode, no selection") << member.first << "set_uartOutputMode" << "<none>";
    }
}

void TestModuleRows::refusedValues()
{
    QFETCH(QString, model);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QLineEdit edit;
    QComboBox list;
    list.addItems({"1200", "2400"});
    list.setCurrentIndex(-1);
    QWidget* editor = &edit;
    if (text == QLatin1String("<none>"))
        editor = &list;
    else
        edit.setText(text);
    (window->*handlerOf(model))(14, &rows, key, editor);
    // Refused before anything was sent: no started status, only the failure.
    QCOMPARE(tracecapture::statuses(), QStringList{"4  参数有误"});
    QCOMPARE(label_status->text(), QStringLiteral("参数有误"));
    // A countdown of 0 shows the refusal started no timed status.
    QCOMPARE(window->statusCountdown, 0);
}

void TestModuleRows::editorOfAnotherKind_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("editorKind");
    QTest::newRow("spin row, line edit") << "set_channel" << "line";
    QTest::newRow("list row, spin box") << "set_rfPower" << "spin";
    QTest::newRow("id row, drop-down") << "set_deviceId" << "list";
    QTest::newRow("group row, spin box") << "set_groupId" << "spin";
    QTest::newRow("id row, no editor") << "set_deviceId" << "none";
    QTest::newRow("channel step, no editor") << "set_channelStep" << "none";
}

void TestModuleRows::editorOfAnotherKind()
{
    QFETCH(QString, key);
    QFETCH(QString, editorKind);
    QLineEdit edit(QStringLiteral("1"));
    QSpinBox spin;
    QComboBox list;
    list.addItem(QStringLiteral("1200"));
    QWidget* editor = editorKind == QLatin1String("line") ? static_cast<QWidget*>(&edit)
        : editorKind == QLatin1String("spin")             ? static_cast<QWidget*>(&spin)
        : editorKind == QLatin1String("list")             ? static_cast<QWidget*>(&list)
                                                          : nullptr;
    // The handler must neither report a status nor change the label from its text after init; with
    // an editor present it must trace that nothing was sent.
    window->configClick_RM1104(5, &rows, key, editor);
    QVERIFY(tracecapture::statuses().isEmpty());
    QCOMPARE(label_status->text(), QStringLiteral("初始化完成"));
    if (editor)
        QVERIFY(!tracecapture::traces.filter(QStringLiteral("- nothing sent")).isEmpty());
}

// With no device attached the configuration-mode command gets no reply; the press must fail and
// return both mode fields to their idle values.
void TestModuleRows::configModeWithoutReply()
{
    window->configClick_RM1104(0, &rows, QStringLiteral("config_mode"), nullptr);
    QCOMPARE(tracecapture::statuses(), (QStringList{"2  ", "4  设置失败"}));
    QCOMPARE(label_status->text(), QStringLiteral("设置失败"));
    QVERIFY(!window->inConfigMode);
    QCOMPARE(int(window->configModeRequest), int(CONFIG_MODE_NONE));
}

void TestModuleRows::secondPressIgnoredDuringPause()
{
    // The failure report pauses 300 ms with the event loop running; a press
    // in that pause must not start a second command.
    QSpinBox channel;
    channel.setValue(16);
    bool pressed = false;
    // Fires at 100 ms, inside the 300 ms pause, while the first handler is still running the event
    // loop.
    QTimer::singleShot(100, this, [&] {
        pressed = true;
        window->configClick_RM0605(6, &rows, QStringLiteral("set_channel"), &channel);
    });
    window->configClick_RM1104(0, &rows, QStringLiteral("config_mode"), nullptr);
    // Proves the timer really fired during the first call, so the trace check below tests the
    // pause and not an empty run.
    QVERIFY(pressed);
    QCOMPARE(tracecapture::statuses(), (QStringList{"2  ", "4  设置失败"}));
    QVERIFY(!tracecapture::traces.filter(QStringLiteral("ignored RM0605 set_channel while RM1104 config_mode runs")).isEmpty());
    // The gate taken by the first command must be released once it finishes, even after a refused
    // second press.
    QVERIFY(!commandGate().isHeld());
}

void TestModuleRows::cleanupTestCase()
{
    delete window;
}

QTEST_MAIN(TestModuleRows)
#include "tst_modulerows.moc"
