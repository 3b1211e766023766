// Every model the simulator plays, as a user meets it in the real window
// (rights level 255, the model chosen in the list) with a fresh simulator
// behind a pseudo-terminal: each group or row is read, then set again
// unchanged. Every press must be sent and accepted, every read row must show
// an option, and the simulator must keep what it held: its defaults are
// values the model's form can show. Then each row is set to another value
// its form offers and read back: the simulator must keep exactly the values
// set, and the read must show them.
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
// GW_D48B's device IP row: its own buttons open the ping console.
const char gatewayPingRowKey[] = "intNet_dia";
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

bool hasCommand(Kind kind, const itemUnit_ts& row)
{
    return kind != Kind::Text || !advertisingRowsWithoutCommand.contains(row.key);
}

// A simulator's kept state: what it keeps, by name.
using DeviceState = QMap<QString, QString>;

QStringList lines(const DeviceState& state)
{
    QStringList shown;
    for (auto it = state.begin(); it != state.end(); ++it)
        shown << it.key() + ": " + it.value();
    return shown;
}

DeviceState moduleState(const ParamReply& s)
{
    return {{"version", QString::number(s.softVersion)}, {"down channel", QString::number(s.downChannel)},
        {"channel", QString::number(s.channel)}, {"band", QString::number(s.freqBand)},
        {"power", QString::number(s.rfPower)}, {"air rate", QString::number(s.rfBaudrate)},
        {"uart rate", QString::number(s.uartBaudrate)}, {"output", QString::number(s.uartOutputMode)},
        {"protocol", QString::number(s.rfProtocol)}, {"channel step", QString::number(s.channelStep)},
        {"sync word", QString::number(s.syncWord)}, {"device id", QString::number(s.deviceId)},
        {"target id", QString::number(s.targetId)}, {"group", QString::number(s.groupId)}};
}

QString lightAddressSlot(int slot)
{
    return QStringLiteral("light address %1").arg(slot, 2, 10, QLatin1Char('0'));
}

// A row's editor value: a combo box's position, a spin box's value or a line edit's text.
struct EditorValue {
    int position = -1;
    int number = 0;
    QString text;
};

EditorValue valueOf(const itemUnit_ts& row)
{
    EditorValue value;
    if (row.comboBox)
        value.position = row.comboBox->currentIndex();
    else if (row.spinBox)
        value.number = row.spinBox->value();
    else if (row.lineEdit)
        value.text = row.lineEdit->text();
    return value;
}

void put(const itemUnit_ts& row, const EditorValue& value)
{
    if (row.comboBox)
        row.comboBox->setCurrentIndex(value.position);
    else if (row.spinBox)
        row.spinBox->setValue(value.number);
    else if (row.lineEdit)
        row.lineEdit->setText(value.text);
}

QString shown(const itemUnit_ts& row, const EditorValue& value)
{
    if (row.comboBox)
        return QStringLiteral("%1 \"%2\"").arg(value.position).arg(row.comboBox->itemText(value.position));
    if (row.spinBox)
        return QString::number(value.number);
    return '"' + value.text + '"';
}

// Texts a changed line edit gets, by the start of its key (a server row's key
// ends in its channel); each is sent as typed and read back unchanged.
const QList<QPair<QString, QString>> changedTexts{{"app_id", "12345678"}, {"intNet_dnia", "10.0.0.1"},
    {"intNet_dia", "10.0.0.5"}, {"intNet_dsm", "255.255.0.0"}, {"server_url", "broker.example.test"},
    {"server_ip_addr", "10.1.2.3"}, {"mqtt_user_name", "operator"}, {"mqtt_user_password", "changed-pw"},
    {"set_deviceId", "1A2B3C4D"}, {"set_targetId", "0000BEEF"}, {"set_groupId", "7"}, {"set_rollId", "12AB34CD"},
    {"deviceName", "BEACON7"}, {"MAC", "0123456789AB"}};

// Another value the row's editor offers: a combo box's next entry that is no
// placeholder, a spin box's value a step up (down at its maximum), a line
// edit's text from the table; nothing when there is none.
std::optional<EditorValue> anotherValue(const itemUnit_ts& row, const EditorValue& now)
{
    EditorValue other = now;
    if (row.comboBox) {
        const int count = row.comboBox->count();
        for (int step = 1; step <= count; ++step) {
            other.position = (now.position + step) % count;
            if (other.position != now.position && row.comboBox->itemText(other.position) != QLatin1String("-"))
                return other;
        }
        return std::nullopt;
    }
    if (row.spinBox) {
        const int step = row.spinBox->singleStep();
        other.number = now.number + step <= row.spinBox->maximum() ? now.number + step : now.number - step;
        if (other.number < row.spinBox->minimum() || other.number == now.number)
            return std::nullopt;
        return other;
    }
    for (const auto& text : changedTexts) {
        if (row.key.startsWith(text.first) && text.second != now.text) {
            other.text = text.second;
            return other;
        }
    }
    return std::nullopt;
}

// Rows of a case a Set leaves out.
QStringList rowsNoSetSends(Kind kind)
{
    switch (kind) {
    case Kind::Gateway:
        // Fields a read shows but no group setting carries (log printing,
        // device ID, radio band, air rate), and the radio tab's down channel,
        // which no field of the group names.
        return {"enable_console", "device_id", "set_rfFreqBand", "set_rfbaudrate", "set_rfDownChannel"};
    case Kind::Attribute:
        // The setting frame has no place for the parity.
        return {"set_uartCheck"};
    case Kind::Module:
    case Kind::Text:
        break;
    }
    return {};
}

// How a module simulator keeps what a row sets, by the row's key: under
// which name, and as which reading of the row's value.
enum class Kept { Position, Number, Hex, Text, Dbm };
struct KeptSetting {
    QString key;
    QString name;
    Kept as;
};

const QList<KeptSetting>& keptSettings(Kind kind)
{
    static const QList<KeptSetting> module{{"set_channel", "channel", Kept::Number},
        {"set_rfDownChannel", "down channel", Kept::Number}, {"set_moduleIndex", "down channel", Kept::Number},
        {"set_channelStep", "channel step", Kept::Number}, {"set_rfFreqBand", "band", Kept::Position},
        {"set_rfPower", "power", Kept::Position}, {"set_rfBaudrate", "air rate", Kept::Position},
        {"set_uartBaudrate", "uart rate", Kept::Position}, {"set_uartOutputMode", "output", Kept::Position},
        {"set_rfProtocol", "protocol", Kept::Position}, {"set_deviceId", "device id", Kept::Hex},
        {"set_targetId", "target id", Kept::Hex}, {"set_groupId", "group", Kept::Hex},
        {"set_rollId", "roll id", Kept::Hex}};
    // The power list's captions are the dBm the module is set to.
    static const QList<KeptSetting> text{{"uartBaudrate", "uart", Kept::Text}, {"TPL", "power", Kept::Dbm},
        {"adp", "period", Kept::Text}, {"CIT", "interval", Kept::Text}, {"deviceName", "name", Kept::Text},
        {"MAC", "mac", Kept::Text}};
    static const QList<KeptSetting> attribute{{"set_rfBaudrate", "air rate", Kept::Position},
        {"set_channel", "channel", Kept::Number}, {"set_uartBaudrate", "uart rate", Kept::Position},
        {"set_rfPower", "power", Kept::Position}};
    static const QList<KeptSetting> none;
    switch (kind) {
    case Kind::Module:
        return module;
    case Kind::Text:
        return text;
    case Kind::Attribute:
        return attribute;
    case Kind::Gateway:
        break;
    }
    return none;
}

QString keptValue(const itemUnit_ts& row, const EditorValue& value, Kept as)
{
    switch (as) {
    case Kept::Position:
        return QString::number(value.position);
    case Kept::Number:
        return QString::number(value.number);
    case Kept::Hex:
        return QString::number(value.text.toUInt(nullptr, 16));
    case Kept::Text:
        return row.comboBox ? row.comboBox->itemText(value.position) : value.text;
    case Kept::Dbm:
        return row.comboBox->itemText(value.position).remove(QLatin1String("dbm"));
    }
    return QString();
}

// The name a gateway keeps a group of a setting request under.
QString keptGroupName(const QString& requested)
{
    static const QString radioRequest = QStringLiteral("lwpnRf");
    return requested.startsWith(radioRequest) ? QStringLiteral("lwqnRf") + requested.mid(radioRequest.size())
                                              : requested;
}

// One changed row: its value before and after the change.
struct Change {
    itemUnit_ts* row = nullptr;
    EditorValue before;
    EditorValue after;
};

// A case of the table, begun: the model played and chosen, the rows its
// presses serve.
struct RoundTrip {
    QString model;
    Kind kind = Kind::Module;
    int position = -1;
    QStringList reads;
    QStringList sets;
    RowPresses rowPresses = RowPresses::None;
    QList<itemUnit_ts*> served;
};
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
    void setChangedThenRead_data();
    void setChangedThenRead();

private:
    // Every model the simulator plays: a case per gateway tab and radio
    // channel, one per module.
    void modelCases();
    // Plays and chooses the case's model, finds the rows its presses serve
    // and chooses its radio channel.
    void begin(RoundTrip& trip);
    // The case's reads: its read push buttons, then the served rows' own
    // Read buttons. Entering configuration mode is no read: `again` leaves it out.
    void pressReads(const RoundTrip& trip, bool again = false);
    // The case's setting push buttons, then the rows' own Set buttons.
    void pressSets(const RoundTrip& trip, const QList<itemUnit_ts*>& rows);
    // The push buttons of these keys, each accepted.
    void pressPushButtons(const RoundTrip& trip, const QStringList& keys);
    // Each row's own Read or Set button; a row without a command sends nothing.
    void pressRowButtons(const RoundTrip& trip, const QList<itemUnit_ts*>& rows, Press which);
    // A fresh simulator of the model behind the pty.
    void play(const QString& model);
    // Chooses the model in the window's list, as a user does.
    void choose(const QString& model);
    // Shows the tab holding button, clicks it and checks what it caused.
    void press(QPushButton* button, const QString& what, const QStringList& statuses, bool sends = true);
    // The state after the changes, set by hand: for a gateway each field the
    // setting requests since the request numbered `firstRequest` carried, put
    // into the state before; for a module each changed row's value where it
    // keeps that row's setting.
    DeviceState expectedAfter(const RoundTrip& trip, DeviceState state, int firstRequest, int lightSlot,
        const QList<Change>& changes);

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
    std::function<DeviceState()> deviceState;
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
            DeviceState state;
            const QMap<QString, QJsonObject> groups = gateway->groups();
            for (auto it = groups.begin(); it != groups.end(); ++it)
                state[it.key()] = QString::fromUtf8(QJsonDocument(it.value()).toJson(QJsonDocument::Compact));
            state["whitelist"] = gateway->whitelist().join(',');
            state["roll id"] = gateway->rollId();
            state["factory resets"] = QString::number(gateway->factoryResets());
            state["restarts"] = QString::number(gateway->restarts());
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
            DeviceState state = moduleState(module->settings());
            state["roll id"] = QString::number(module->rollId());
            if (countdown) {
                for (int slot = 0; slot < kSensorAddressCount; ++slot)
                    state[lightAddressSlot(slot)] = QString::number(countdown->lightAddresses()[size_t(slot)]);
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
            return DeviceState{{"uart", QString::number(s.uartBaud)}, {"power", QString::number(s.powerDbm)},
                {"period", QString::number(s.advertisingPeriod)},
                {"interval", QString::number(s.connectionIntervalMs)}, {"name", QString::fromUtf8(s.name)},
                {"mac", QString::fromUtf8(s.mac)}, {"restarts", QString::number(text->restarts())}};
        };
        requestCount = [this] { return text->requests().size(); };
        break;
    case Kind::Attribute:
        attribute = std::make_unique<AttributeModule>();
        framer = AttributeModule::frames();
        pty->setAnswer(attribute->answerer());
        deviceState = [this] {
            const AttributeModule::Settings& s = attribute->settings();
            return DeviceState{{"air rate", QString::number(s.rfBaudIndex)}, {"channel", QString::number(s.channel)},
                {"uart rate", QString::number(s.uartBaudIndex)}, {"parity", QString::number(s.parityIndex)},
                {"power", QString::number(s.rfPowerIndex)}, {"restarts", QString::number(attribute->restarts())}};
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
    modelCases();
}

void TestSimRoundTrip::setChangedThenRead_data()
{
    modelCases();
}

void TestSimRoundTrip::modelCases()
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

void TestSimRoundTrip::begin(RoundTrip& trip)
{
    QFETCH(QString, model);
    QFETCH(QStringList, reads);
    QFETCH(QStringList, sets);
    QFETCH(int, rowPresses);
    QFETCH(int, channel);
    trip = RoundTrip{model, kindOf(model), formrows::positionOf(model), reads, sets, RowPresses(rowPresses), {}};
    QVERIFY2(trip.position >= 0, qPrintable(model + " is not in the catalogue"));
    play(model);
    choose(model);
    if (QTest::currentTestFailed())
        return;

    // The rows the case's presses serve: those of the tab of its first button.
    const QString firstKey = !reads.isEmpty() ? reads.first() : QString();
    const itemUnit_ts* first = firstKey.isEmpty() ? nullptr : formrows::row(trip.position, firstKey);
    const int tab = first ? first->tabIndex : 0;
    for (itemUnit_ts& row : deviceModelList[trip.position].paramsList) {
        if (row.tabIndex != tab || !isEditorRow(row) || row.key == gatewayChannelRowKey())
            continue;
        // A gateway group's fields are the rows without buttons of their own,
        // and the device IP row, whose buttons only open the ping console.
        const bool ownButtons
            = (row.hasSetButton || row.hasReadButton) && row.key != QLatin1String(gatewayPingRowKey);
        if (trip.kind == Kind::Gateway ? !ownButtons : trip.kind == Kind::Attribute || ownButtons)
            trip.served << &row;
    }
    QVERIFY2(!trip.served.isEmpty(), qPrintable(model + ": no rows"));

    if (channel >= 0)
        formrows::row(trip.position, gatewayChannelRowKey())->comboBox->setCurrentIndex(channel);
}

void TestSimRoundTrip::pressPushButtons(const RoundTrip& trip, const QStringList& keys)
{
    for (const QString& key : keys) {
        const itemUnit_ts* row = formrows::row(trip.position, key);
        press(row ? row->pushButton : nullptr, trip.model + " " + key,
            acceptedReports(trip.kind, trip.model, key, Press::PushButton));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestSimRoundTrip::pressRowButtons(const RoundTrip& trip, const QList<itemUnit_ts*>& rows, Press which)
{
    const bool read = which == Press::RowRead;
    for (const itemUnit_ts* row : rows) {
        const bool command = hasCommand(trip.kind, *row);
        press(read ? formrows::readButtonOf(*row) : row->pushButton,
            trip.model + (read ? " read " : " set ") + row->key,
            command ? acceptedReports(trip.kind, trip.model, row->key, which) : QStringList(), command);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestSimRoundTrip::pressReads(const RoundTrip& trip, bool again)
{
    QStringList keys = trip.reads;
    if (again)
        keys.removeAll(QStringLiteral("config_mode"));
    pressPushButtons(trip, keys);
    if (!QTest::currentTestFailed() && trip.rowPresses == RowPresses::ReadThenSet)
        pressRowButtons(trip, trip.served, Press::RowRead);
}

void TestSimRoundTrip::pressSets(const RoundTrip& trip, const QList<itemUnit_ts*>& rows)
{
    pressPushButtons(trip, trip.sets);
    if (!QTest::currentTestFailed() && trip.rowPresses != RowPresses::None)
        pressRowButtons(trip, rows, Press::RowSet);
}

DeviceState TestSimRoundTrip::expectedAfter(
    const RoundTrip& trip, DeviceState state, int firstRequest, int lightSlot, const QList<Change>& changes)
{
    if (trip.kind == Kind::Gateway) {
        const QList<QByteArray> requests = gateway->requests().mid(firstRequest);
        for (const QByteArray& request : requests) {
            const QJsonObject object = QJsonDocument::fromJson(request).object();
            if (!object.value("method").toString().endsWith(QLatin1String("/config/set")))
                continue;
            for (const QJsonValue& element : object.value("params").toArray()) {
                const QJsonObject payload = element.toObject();
                for (auto group = payload.begin(); group != payload.end(); ++group) {
                    const QString name = keptGroupName(group.key());
                    QJsonObject kept = QJsonDocument::fromJson(state.value(name).toUtf8()).object();
                    const QJsonObject fields = group.value().toObject();
                    for (auto field = fields.begin(); field != fields.end(); ++field)
                        kept[field.key()] = field.value();
                    state[name] = QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact));
                }
            }
        }
        return state;
    }
    for (const Change& change : changes) {
        const QString& key = change.row->key;
        if (key == QLatin1String("set_lightAddr")) {
            state[lightAddressSlot(lightSlot)] = QString::number(change.after.number);
            continue;
        }
        bool found = false;
        for (const KeptSetting& kept : keptSettings(trip.kind)) {
            if (kept.key == key) {
                state[kept.name] = keptValue(*change.row, change.after, kept.as);
                found = true;
            }
        }
        if (!found)
            state["no kept place known for " + key] = shown(*change.row, change.after);
    }
    return state;
}

void TestSimRoundTrip::readThenSetUnchanged()
{
    RoundTrip trip;
    begin(trip);
    if (QTest::currentTestFailed())
        return;
    const DeviceState before = deviceState();

    pressReads(trip);
    if (QTest::currentTestFailed())
        return;
    if (trip.kind == Kind::Module)
        QCOMPARE(label_softVersion->text(), QStringLiteral("1.0"));
    // Set unchanged all the same: what a blank row does to the setting shows too.
    QStringList blank;
    for (const itemUnit_ts* row : trip.served) {
        if (row->comboBox && row->comboBox->currentIndex() < 0)
            blank << row->key + " (" + row->caption + ")";
    }
    readNote = blank.isEmpty() ? QString() : "; shown blank after the read: " + blank.join(", ");

    pressSets(trip, trip.served);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(lines(deviceState()), lines(before));
    QVERIFY2(blank.isEmpty(), qPrintable(trip.model + readNote));
}

void TestSimRoundTrip::setChangedThenRead()
{
    RoundTrip trip;
    begin(trip);
    if (QTest::currentTestFailed())
        return;
    pressReads(trip);
    if (QTest::currentTestFailed())
        return;

    QList<Change> changes;
    for (itemUnit_ts* row : trip.served) {
        // A row without a command, or one whose value no Set carries, has nothing to show.
        if (!hasCommand(trip.kind, *row) || rowsNoSetSends(trip.kind).contains(row->key))
            continue;
        const EditorValue now = valueOf(*row);
        const std::optional<EditorValue> other = anotherValue(*row, now);
        QVERIFY2(other, qPrintable(trip.model + " " + row->key + ": no other value than " + shown(*row, now)));
        changes << Change{row, now, *other};
    }
    QVERIFY2(!changes.isEmpty(), qPrintable(trip.model + ": no row to change"));
    QList<itemUnit_ts*> changed;
    for (const Change& change : changes) {
        put(*change.row, change.after);
        changed << change.row;
    }
    const DeviceState before = deviceState();
    const int firstRequest = requestCount();
    // RM1104_CD binds the light address into the slot of the module index row.
    const itemUnit_ts* moduleIndex = formrows::row(trip.position, "set_moduleIndex");
    const int lightSlot = moduleIndex && moduleIndex->spinBox ? moduleIndex->spinBox->value() : 0;

    pressSets(trip, changed);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(lines(deviceState()), lines(expectedAfter(trip, before, firstRequest, lightSlot, changes)));

    // Back to the values before, so that only the read can show the changed ones.
    QComboBox* lightAddresses = nullptr;
    if (const itemUnit_ts* list = formrows::row(trip.position, "set_lightAddrBuffer"))
        lightAddresses = list->comboBox;
    for (const Change& change : changes)
        put(*change.row, change.before);
    if (lightAddresses)
        lightAddresses->clear();
    pressReads(trip, true);
    if (QTest::currentTestFailed())
        return;

    QStringList unread;
    for (const Change& change : changes) {
        const itemUnit_ts& row = *change.row;
        if (row.key == QLatin1String("set_rollId"))
            continue; // no parameter reply carries the roll ID
        if (row.key == QLatin1String("set_lightAddr")) {
            // The sensor read lists the address in its slot's entry, not in the row.
            const QString entry = QStringLiteral("%1#-%2").arg(lightSlot).arg(change.after.number);
            const QString listed = lightAddresses ? lightAddresses->itemText(lightSlot) : QString();
            if (listed != entry)
                unread << row.key + " listed \"" + listed + "\", set " + entry;
            continue;
        }
        if (shown(row, valueOf(row)) != shown(row, change.after))
            unread << row.key + " shows " + shown(row, valueOf(row)) + ", set " + shown(row, change.after);
    }
    QVERIFY2(unread.isEmpty(), qPrintable(trip.model + " after the read: " + unread.join("; ")));
}

QTEST_MAIN(TestSimRoundTrip)
#include "tst_simroundtrip.moc"
