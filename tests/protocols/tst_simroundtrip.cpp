// Every model the simulator plays, as a user meets it in the real window
// (rights level 255, the model chosen in the list) with a fresh simulator
// behind a pseudo-terminal: each group or row is read, then set again
// unchanged. Every press must be sent and accepted, every read row must show
// an option, and the simulator must keep what it held: its defaults are
// values the model's form can show.
#include "app/mainwindow.h"
#include "cloud/accountlogin.h"
#include "common/registry.h"
#include "formrows.h"
#include "platform/appsettings.h"
#include "ptywindow.h"
#include "testkit.h"
#include "tools/modsim/attributemodule.h"
#include "tools/modsim/countdownmodule.h"
#include "tools/modsim/gatewaysimulator.h"
#include "tools/modsim/modulesimulator.h"
#include "tools/modsim/ptymodule.h"
#include "tools/modsim/textmodule.h"
#include "tracecapture.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using modsim::AttributeModule;
using modsim::CountdownModule;
using modsim::GatewaySimulator;
using modsim::ModuleSimulator;
using modsim::TextModule;

namespace {
enum class Kind { Gateway, Module, Text, Attribute };

// Which of their own buttons the rows of the case's tab get pressed.
enum class RowPresses { None, Set, ReadThenSet };

const QStringList gatewayModels{"GW_D48", "GW_D48B"};
// RM0124B rows whose buttons the handler gives no command.
const QStringList advertisingRowsWithoutCommand{"pid", "add", "groupId"};

Kind kindOf(const QString& model)
{
    if (gatewayModels.contains(model))
        return Kind::Gateway;
    if (model == QLatin1String("RM0124B"))
        return Kind::Text;
    if (model == QLatin1String("RM0302"))
        return Kind::Attribute;
    return Kind::Module;
}

enum class Press { PushButton, RowRead, RowSet };

// The status reports of a press the device accepts.
QStringList acceptedReports(Kind kind, const QString& model, const QString& key, Press press)
{
    if (press == Press::RowRead)
        return {"2  ", "5  读取成功"};
    if (press == Press::RowSet || (key.startsWith(QLatin1String("set_")) && kind != Kind::Attribute))
        return {"2  ", "5  设置成功"};
    if (key == QLatin1String("config_mode")) // entering; RM1102 shows only the second text
        return model == QLatin1String("RM1102") ? QStringList{"2  ", "5  进入成功"}
                                                : QStringList{"2  ", "5  设置成功", "5  进入成功"};
    if (key == QLatin1String("set_params")) // RM0302: no started status, then the flag turns
        return {"5  设置成功", "5  进入成功"};
    // A read: the gateways name their success, the modules show "操作成功".
    return {"2  ", kind == Kind::Gateway ? "5  获取成功" : "5  "};
}

bool isEditorRow(const itemUnit_ts& row)
{
    return row.comboBox || row.spinBox || row.lineEdit;
}

QStringList moduleState(const ParamReply& s)
{
    return {QStringLiteral("version %1").arg(s.softVersion), QStringLiteral("down channel %1").arg(s.downChannel),
        QStringLiteral("channel %1").arg(s.channel), QStringLiteral("band %1").arg(s.freqBand),
        QStringLiteral("power %1").arg(s.rfPower), QStringLiteral("air rate %1").arg(s.rfBaudrate),
        QStringLiteral("uart rate %1").arg(s.uartBaudrate), QStringLiteral("output %1").arg(s.uartOutputMode),
        QStringLiteral("protocol %1").arg(s.rfProtocol), QStringLiteral("channel step %1").arg(s.channelStep),
        QStringLiteral("sync word %1").arg(s.syncWord), QStringLiteral("device id %1").arg(s.deviceId),
        QStringLiteral("target id %1").arg(s.targetId), QStringLiteral("group %1").arg(s.groupId)};
}
}

class TestSimRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void readThenSetUnchanged_data();
    void readThenSetUnchanged();

private:
    // A fresh simulator of the model behind the pty.
    void play(const QString& model);
    // Chooses the model in the window's list, as a user does.
    void choose(const QString& model);
    // Shows the tab holding button, clicks it and checks what it caused.
    void press(QPushButton* button, const QString& what, const QStringList& statuses, bool sends = true);

    MainWindow* window = nullptr;
    testkit::LocalHttpServer accounts;
    modsim::PtyModule::Framer framer;
    std::unique_ptr<modsim::PtyModule> pty;
    std::unique_ptr<GatewaySimulator> gateway;
    std::unique_ptr<ModuleSimulator> module;
    std::unique_ptr<CountdownModule> countdown;
    std::unique_ptr<TextModule> text;
    std::unique_ptr<AttributeModule> attribute;
    // The rows a read left blank, for the messages of the presses after it.
    QString readNote;
    // The played simulator's kept state, and its requests so far.
    std::function<QStringList()> deviceState;
    std::function<int()> requestCount;
};

void TestSimRoundTrip::initTestCase()
{
    // A remembered login whose role opens every row and tab of the forms.
    QVERIFY(accounts.listen());
    testkit::HttpReply ok;
    ok.body = R"({"code":200})";
    accounts.setReply("/user_infor/login", ok);
    testkit::HttpReply role;
    role.body = R"({"code":200,"message":[{"role":255}]})";
    accounts.setReply("/user_infor/get", role);
    {
        auto settings = openAppSettings();
        settings->setValue(QStringLiteral("api_baseUrl"), accounts.baseUrl());
        settings->setValue(QStringLiteral("login_flag"), QStringLiteral("OK"));
        settings->setValue(QStringLiteral("account_name"), QStringLiteral("root"));
        settings->sync();
    }

    ptywindow::installSeams();
    framer = modsim::PtyModule::lengthByteFrames();
    pty = std::make_unique<modsim::PtyModule>(
        [](const QByteArray&) { return QByteArray(); }, [this](QByteArray& pending) { return framer(pending); });
    QVERIFY(pty->isOpen());
    ptywindow::chooseSerialPort(pty->slavePath());
    window = new MainWindow;
    window->show();
    QCOMPARE(account_ui->user_clientLevel, 255);
    QVERIFY(ptywindow::openSerialPort());
}

void TestSimRoundTrip::init()
{
    readNote.clear();
    ptywindow::leaveConfigMode(window);
    tracecapture::start();
}

void TestSimRoundTrip::cleanup()
{
    tracecapture::stop();
    ptywindow::stopStatusCountdown(window);
}

void TestSimRoundTrip::cleanupTestCase()
{
    delete window;
    pty.reset();
}

void TestSimRoundTrip::play(const QString& model)
{
    switch (kindOf(model)) {
    case Kind::Gateway:
        gateway = std::make_unique<GatewaySimulator>(
            model == QLatin1String("GW_D48B") ? GatewayModel::GW_D48B : GatewayModel::GW_D48);
        framer = modsim::jsonObjectFrames();
        pty->setAnswer(gateway->answerer());
        deviceState = [this] {
            QStringList state;
            const QMap<QString, QJsonObject> groups = gateway->groups();
            for (auto it = groups.begin(); it != groups.end(); ++it)
                state << it.key() + ' ' + QString::fromUtf8(QJsonDocument(it.value()).toJson(QJsonDocument::Compact));
            state << "whitelist " + gateway->whitelist().join(',') << "roll id " + gateway->rollId()
                  << QStringLiteral("factory resets %1").arg(gateway->factoryResets())
                  << QStringLiteral("restarts %1").arg(gateway->restarts());
            return state;
        };
        requestCount = [this] { return gateway->requests().size(); };
        break;
    case Kind::Module: {
        const std::optional<modsim::ModelProfile> profile = modsim::profileFor(model);
        QVERIFY2(profile, qPrintable(model));
        module = std::make_unique<ModuleSimulator>(*profile);
        module->setRequireConfigMode(true);
        framer = modsim::PtyModule::lengthByteFrames();
        if (model == QLatin1String("RM1104_CD")) {
            countdown = std::make_unique<CountdownModule>(*module);
            pty->setAnswer(countdown->answerer());
            requestCount = [this] { return countdown->requests().size(); };
        } else {
            countdown.reset();
            pty->setAnswer(module->answerer());
            requestCount = [this] { return module->requests().size(); };
        }
        deviceState = [this] {
            QStringList state = moduleState(module->settings());
            state << QStringLiteral("roll id %1").arg(module->rollId());
            if (countdown) {
                for (const quint32 address : countdown->lightAddresses())
                    state << QStringLiteral("light address %1").arg(address);
            }
            return state;
        };
        break;
    }
    case Kind::Text:
        text = std::make_unique<TextModule>();
        framer = TextModule::frames();
        pty->setAnswer(text->answerer());
        deviceState = [this] {
            const TextModule::Settings& s = text->settings();
            return QStringList{QStringLiteral("uart %1").arg(s.uartBaud), QStringLiteral("power %1").arg(s.powerDbm),
                QStringLiteral("period %1").arg(s.advertisingPeriod),
                QStringLiteral("interval %1").arg(s.connectionIntervalMs), "name " + QString::fromUtf8(s.name),
                "mac " + QString::fromUtf8(s.mac), QStringLiteral("restarts %1").arg(text->restarts())};
        };
        requestCount = [this] { return text->requests().size(); };
        break;
    case Kind::Attribute:
        attribute = std::make_unique<AttributeModule>();
        framer = AttributeModule::frames();
        pty->setAnswer(attribute->answerer());
        deviceState = [this] {
            const AttributeModule::Settings& s = attribute->settings();
            return QStringList{QStringLiteral("air rate %1").arg(s.rfBaudIndex),
                QStringLiteral("channel %1").arg(s.channel), QStringLiteral("uart rate %1").arg(s.uartBaudIndex),
                QStringLiteral("parity %1").arg(s.parityIndex), QStringLiteral("power %1").arg(s.rfPowerIndex),
                QStringLiteral("restarts %1").arg(attribute->restarts())};
        };
        requestCount = [this] { return attribute->requests().size(); };
        break;
    }
}

void TestSimRoundTrip::choose(const QString& model)
{
    lineEdit_deviceFilter->clear();
    const QList<QListWidgetItem*> items = listWidget_list->findItems(model, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    listWidget_list->setCurrentItem(items.first());
    QCOMPARE(widget_currend, deviceModelList.at(formrows::positionOf(model)).formWidget);
}

void TestSimRoundTrip::press(QPushButton* button, const QString& what, const QStringList& statuses, bool sends)
{
    QVERIFY2(button && widget_currend->isAncestorOf(button), qPrintable(what + ": no button on the chosen page"));
    for (QTabWidget* tabs : widget_currend->findChildren<QTabWidget*>()) {
        for (int page = 0; page < tabs->count(); ++page) {
            if (tabs->widget(page)->isAncestorOf(button))
                tabs->setCurrentIndex(page);
        }
    }
    QVERIFY2(button->isVisible(), qPrintable(what + ": button not shown"));
    const int sentBefore = requestCount();
    tracecapture::traces.clear();
    button->click();
    QVERIFY2(tracecapture::statuses() == statuses,
        qPrintable(what + ": reported [" + tracecapture::statuses().join("|") + "], expected [" + statuses.join("|")
            + "]" + readNote));
    if (sends)
        QVERIFY2(requestCount() > sentBefore, qPrintable(what + ": nothing sent" + readNote));
    else
        QVERIFY2(requestCount() == sentBefore, qPrintable(what + ": sent something"));
}

void TestSimRoundTrip::readThenSetUnchanged_data()
{
    QTest::addColumn<QString>("model");
    // Pressed in this order: the read push buttons, the served rows' own Read
    // buttons (ReadThenSet), the setting push buttons, the rows' own Set
    // buttons (Set, ReadThenSet).
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<int>("rowPresses"); // RowPresses
    QTest::addColumn<int>("channel");    // "模组通道" for the radio tab; -1: none

    const struct {
        const char* tab;
        const char* group;
    } gatewayTabs[] = {{"基本参数", "base"}, {"串口参数", "uart"}, {"无线参数", "rf"}, {"以太网参数", "intNetData"},
        {"数据通道参数", "netData"}, {"配置通道参数", "netClientConfig"}, {"通道参数", "netMainConfig"}};
    for (const QString& model : gatewayModels) {
        for (const auto& tab : gatewayTabs) {
            const QString group = QString::fromLatin1(tab.group);
            const QStringList reads{"get_params_" + group};
            const QStringList sets{"set_params_" + group};
            const QByteArray name = model.toUtf8() + ' ' + tab.tab;
            if (group != QLatin1String("rf")) {
                QTest::newRow(name) << model << reads << sets << int(RowPresses::None) << -1;
                continue;
            }
            for (int channel = 0; channel < 3; ++channel)
                QTest::newRow(name + " 通道" + QByteArray::number(channel))
                    << model << reads << sets << int(RowPresses::None) << channel;
        }
    }
    for (const QString& model : modsim::modelCodes()) {
        QStringList reads{"config_mode", "get_params"};
        if (model == QLatin1String("RM1104_CD"))
            reads << "get_sensorParams";
        QTest::newRow(model.toUtf8()) << model << reads << QStringList() << int(RowPresses::Set) << -1;
    }
    QTest::newRow("RM0124B") << "RM0124B" << QStringList() << QStringList() << int(RowPresses::ReadThenSet) << -1;
    QTest::newRow("RM0302") << "RM0302" << QStringList{"get_params"} << QStringList{"set_params"}
                            << int(RowPresses::None) << -1;
}

void TestSimRoundTrip::readThenSetUnchanged()
{
    QFETCH(QString, model);
    QFETCH(QStringList, reads);
    QFETCH(QStringList, sets);
    QFETCH(int, rowPresses);
    QFETCH(int, channel);
    const int position = formrows::positionOf(model);
    QVERIFY2(position >= 0, qPrintable(model + " is not in the catalogue"));
    const Kind kind = kindOf(model);
    play(model);
    choose(model);
    if (QTest::currentTestFailed())
        return;
    QList<itemUnit_ts>& rows = deviceModelList[position].paramsList;
    const QStringList before = deviceState();

    // The rows the case's presses serve: those of the tab of its first button.
    const QString firstKey = !reads.isEmpty() ? reads.first() : QString();
    const itemUnit_ts* first = firstKey.isEmpty() ? nullptr : formrows::row(position, firstKey);
    const int tab = first ? first->tabIndex : 0;
    QList<itemUnit_ts*> served;
    for (itemUnit_ts& row : rows) {
        if (row.tabIndex != tab || !isEditorRow(row) || row.key == gatewayChannelRowKey())
            continue;
        // A gateway group's fields are the rows without buttons of their own.
        const bool ownButtons = row.hasSetButton || row.hasReadButton;
        if (kind == Kind::Gateway ? !ownButtons : kind == Kind::Attribute || ownButtons)
            served << &row;
    }
    QVERIFY2(!served.isEmpty(), qPrintable(model + ": no rows"));

    if (channel >= 0)
        formrows::row(position, gatewayChannelRowKey())->comboBox->setCurrentIndex(channel);

    const auto hasCommand = [kind](const itemUnit_ts& row) {
        return kind != Kind::Text || !advertisingRowsWithoutCommand.contains(row.key);
    };
    const auto pushButton = [position](const QString& key) {
        const itemUnit_ts* row = formrows::row(position, key);
        return row ? row->pushButton : nullptr;
    };
    for (const QString& key : reads) {
        press(pushButton(key), model + " " + key, acceptedReports(kind, model, key, Press::PushButton));
        if (QTest::currentTestFailed())
            return;
    }
    if (rowPresses == int(RowPresses::ReadThenSet)) {
        for (const itemUnit_ts* row : served) {
            const bool command = hasCommand(*row);
            press(formrows::readButtonOf(*row), model + " read " + row->key,
                command ? acceptedReports(kind, model, row->key, Press::RowRead) : QStringList(), command);
            if (QTest::currentTestFailed())
                return;
        }
    }
    if (kind == Kind::Module)
        QCOMPARE(label_softVersion->text(), QStringLiteral("1.0"));
    // Set unchanged all the same: what a blank row does to the setting shows too.
    QStringList blank;
    for (const itemUnit_ts* row : served) {
        if (row->comboBox && row->comboBox->currentIndex() < 0)
            blank << row->key + " (" + row->caption + ")";
    }
    readNote = blank.isEmpty() ? QString() : "; shown blank after the read: " + blank.join(", ");

    for (const QString& key : sets) {
        press(pushButton(key), model + " " + key, acceptedReports(kind, model, key, Press::PushButton));
        if (QTest::currentTestFailed())
            return;
    }
    if (rowPresses != int(RowPresses::None)) {
        for (const itemUnit_ts* row : served) {
            const bool command = hasCommand(*row);
            press(row->pushButton, model + " set " + row->key,
                command ? acceptedReports(kind, model, row->key, Press::RowSet) : QStringList(), command);
            if (QTest::currentTestFailed())
                return;
        }
    }
    QCOMPARE(deviceState(), before);
    QVERIFY2(blank.isEmpty(), qPrintable(model + readNote));
}

QTEST_MAIN(TestSimRoundTrip)
#include "tst_simroundtrip.moc"
