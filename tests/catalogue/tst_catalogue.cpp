// The catalogue as the user meets it: every model's identity, and every
// form's rows, tabs, common area, options and defaults at each rights level.
#include "app/formclicktable.h"
#include "app/mainwindow.h"
#include "catalogue/cataloguetable.h"
#include "catalogue/devicemodelbuilders.h"
#include "common/registry.h"
#include "forms/ui_createconfig.h"
#include "formprobe.h"

#include <QDir>
#include <QMap>
#include <QPixmap>
#include <QtTest>

using Builder = deviceModel_ts (*)(int);
// Registers the builder function-pointer type with the meta-type system, so it can travel through
// QTest data columns and QFETCH.
Q_DECLARE_METATYPE(Builder)

namespace {
// Builders append their rows on every call; this hands out only the rows of
// the latest call.
QList<itemUnit_ts> freshRows(Builder build, int level, deviceModel_ts* model = nullptr)
{
    // The map lives for the whole run and stores, for each builder, how many rows its list held
    // after the last call. It stays right only while every builder call in this test goes through
    // here. Example: a first call returning 16 rows hands out rows 0 to 15; a second call
    // returning 33 hands out rows 16 to 32.
    static QMap<Builder, int> seen;
    const deviceModel_ts result = build(level);
    const int before = seen.value(build, 0);
    seen[build] = result.paramsList.size();
    // The whole model is copied out on request, accumulated rows included, so identity fields and
    // model-level lists can be checked.
    if (model)
        *model = result;
    return result.paramsList.mid(before);
}

int requiredLevel(const QString& key)
{
    // Keys gated at main-configuration level: the roll identifier and every row of the main-config
    // channel.
    if (key == QLatin1String("set_rollId") || key.endsWith(QLatin1String("_netMainConfig")))
        return USER_LEVEL_MAIN_CONFIG;
    if (key.endsWith(QLatin1String("_netClientConfig")))
        return USER_LEVEL_CLIENT_CONFIG;
    // INT_MIN lets every level, negative ones included, see the ungated keys.
    return INT_MIN;
}

QStringList words(const QString& text)
{
    // Splitting on blanks and skipping empty parts lets the expectation strings carry doubled or
    // trailing blanks.
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// One form at the highest level: where each key stands ("common:" or a tab
// title ending in ":" starts a group), one widget token per row (B push
// button; C, E, S combo box, line edit, spin box, upper case with a Set
// button, "+" with a Read button), the indexes, and what the combo boxes
// and spin boxes open on.
struct ExpectedForm {
    Builder build;
    QString layout;
    QString widgets;
    QString indexes;
    QString combos;  // key=count:shown text ("-" no selection)
    QString spins;   // key=min:max:value
};

// Both common-area strings end in a blank so that a tab's key list can follow directly. They
// differ only in the order of get_params and reset_device, which the index strings mirror as "2 3"
// against "3 2".
const QString loraCommon = QStringLiteral("common: config_mode resetFactory get_params reset_device test_carrywave ");
const QString loraSwapped = QStringLiteral("common: config_mode resetFactory reset_device get_params test_carrywave ");
// Channel step opens on 100 within 10 to 255 here; RM1102 alone expects a lower bound of 100.
const QString loraSpins = QStringLiteral("set_channelStep=10:255:100 set_channel=0:255:0");

QMap<QString, ExpectedForm> expectedForms()
{
    QMap<QString, ExpectedForm> forms;
    // In this tab order set_rollId comes before the three identifier rows; lateRollTab moves it
    // after set_targetId.
    const QString templateTab = QStringLiteral(
        "基本参数: set_channelStep set_channel set_rfBaudrate set_rfPower set_rfFreqBand set_rfProtocol "
        "set_uartOutputMode set_uartBaudrate set_rollId set_deviceId set_targetId set_groupId");
    const QString lateRollTab = QStringLiteral(
        "基本参数: set_channelStep set_channel set_rfBaudrate set_rfPower set_rfFreqBand set_rfProtocol "
        "set_uartOutputMode set_uartBaudrate set_deviceId set_targetId set_rollId set_groupId");
    // Five buttons, two spin boxes, six combo boxes and four line edits, each editor with a Set
    // button. These 17 tokens line up with the 17 keys of the common area plus either tab string.
    const QString loraWidgets = QStringLiteral("B B B B B S S C C C C C C E E E E");
    const QString loraCombosTail = QStringLiteral(" set_rfProtocol=6:数据包协议 set_uartOutputMode=3:数据包 set_uartBaudrate=7:115200");

    // Indexes are compared as listed, repeats included; set_uartBaudrate and set_rollId both carry
    // 13 here.
    forms["RM1104"] = {createDeviceModel_RM1104, loraCommon + templateTab, loraWidgets,
        "0 1 2 3 4 5 6 8 9 10 11 12 13 13 14 15 16",
        "set_rfBaudrate=8:1220 set_rfPower=32:0dBm set_rfFreqBand=7:433" + loraCombosTail, loraSpins};
    forms["RM1104_CB"] = {createDeviceModel_RM1104_CB, loraCommon + templateTab, loraWidgets,
        "0 1 2 3 4 5 6 8 9 10 11 12 13 13 14 15 16",
        "set_rfBaudrate=13:200000 set_rfPower=32:10dBm set_rfFreqBand=7:615" + loraCombosTail, loraSpins};
    forms["RM1201"] = {createDeviceModel_RM1201, loraCommon + lateRollTab, loraWidgets,
        "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 13 15",
        "set_rfBaudrate=8:1220 set_rfPower=15:0dBm set_rfFreqBand=5:433" + loraCombosTail, loraSpins};
    forms["RM0403"] = {createDeviceModel_RM0403, loraSwapped + lateRollTab, loraWidgets,
        "0 1 3 2 4 5 6 8 9 10 11 12 13 14 15 13 16",
        "set_rfBaudrate=7:4800 set_rfPower=27:0dbm set_rfFreqBand=5:433" + loraCombosTail, loraSpins};
    forms["RM0605"] = {createDeviceModel_RM0605, loraSwapped + lateRollTab, loraWidgets,
        "0 1 3 2 4 5 6 8 9 10 11 12 13 14 15 13 16",
        "set_rfBaudrate=8:1220 set_rfPower=23:20dbm set_rfFreqBand=5:433" + loraCombosTail, loraSpins};
    forms["RM0706"] = {createDeviceModel_RM0706, loraSwapped + lateRollTab, loraWidgets,
        "0 1 3 2 4 5 6 8 9 10 11 12 13 14 15 13 16",
        "set_rfBaudrate=7:1220 set_rfPower=28:0dBm set_rfFreqBand=5:433" + loraCombosTail, loraSpins};
    // RM0706_NEW expects exactly RM0706's form; only the builder differs.
    forms["RM0706_NEW"] = forms["RM0706"];
    forms["RM0706_NEW"].build = createDeviceModel_RM0706_NEW;
    // RM1102_NEW adds set_rfDownChannel as a third spin box, which shifts every later token and
    // index by one.
    forms["RM1102_NEW"] = {createDeviceModel_RM1102_NEW,
        loraSwapped + QStringLiteral("基本参数: set_channelStep set_channel set_rfDownChannel set_rfBaudrate set_rfPower "
                                     "set_rfFreqBand set_rfProtocol set_uartOutputMode set_uartBaudrate set_deviceId "
                                     "set_targetId set_rollId set_groupId"),
        "B B B B B S S S C C C C C C E E E E", "0 1 3 2 4 5 6 7 8 9 10 11 12 13 14 15 13 16",
        "set_rfBaudrate=8:1220 set_rfPower=32:0dBm set_rfFreqBand=5:433" + loraCombosTail,
        loraSpins + " set_rfDownChannel=0:255:0"};
    // RM1102 has no gated key, so its form is the same at every level. It has no output-mode,
    // target or group rows.
    forms["RM1102"] = {createDeviceModel_RM1102,
        loraCommon + QStringLiteral("基本参数: set_channelStep set_channel set_rfBaudrate set_rfPower set_rfFreqBand "
                                    "set_rfProtocol set_uartBaudrate set_deviceId"),
        "B B B B B S S C C C C C E", "0 1 2 3 4 5 6 7 8 9 10 11 12",
        "set_rfBaudrate=7:1220 set_rfPower=32:0dBm set_rfFreqBand=5:433 set_rfProtocol=2:数据包透传 set_uartBaudrate=7:115200",
        "set_channelStep=100:255:100 set_channel=0:255:0"};

    // set_rollId is the only gated key, so 29 rows show below main level and 30 at it. Lower-case
    // tokens mark editors that have no Set button.
    forms["RM1104_CD"] = {createDeviceModel_RM1104_CD,
        "common: config_mode resetFactory reset_device get_params get_sensorParams "
        "基本参数: set_channel set_moduleIndex set_rfBaudrate set_lightAddr set_rfPower set_lightAddrBuffer "
        "set_uartBaudrate set_rollId set_deviceId set_targetId "
        "模拟发送: vis_send vis_recv vis_lightAddr vis_type vis_colorType vis_downCount "
        "GAT协议解析: gat_recv gat_send gat_computeNumber gat_getPacket gat_lightAddr1 gat_lightAddr2 gat_type "
        "gat_colorType gat_downCount",
        "B B B B B S S C S C c C E E E B B s C c s B B e e s s C c s",
        "0 1 3 2 2 6 7 8 7 9 9 13 13 14 15 3 3 7 13 13 7 3 3 15 15 7 7 13 13 7",
        "set_rfBaudrate=8:1220 set_rfPower=32:0dBm set_lightAddrBuffer=1:- set_uartBaudrate=7:115200 "
        "vis_type=2:V-行人 vis_colorType=4:R-红色 gat_type=2:- gat_colorType=4:黄色",
        "set_channel=0:255:0 set_moduleIndex=0:255:0 set_lightAddr=0:999999:0 vis_lightAddr=0:999999:0 "
        "vis_downCount=0:999999:0 gat_lightAddr1=0:999999:0 gat_lightAddr2=0:999999:0 gat_downCount=0:999999:0"};

    // RM0124B keys carry no set_ prefix. Every row of its tab has both a Set and a Read button, so
    // each of its tokens ends in "+".
    forms["RM0124B"] = {createDeviceModel_RM0124B,
        "common: config_mode resetFactory reset_device params test_carrywave "
        "基本参数: pid add CIT TPL adp deviceName uartBaudrate MAC groupId",
        "B B B B B S+ E+ C+ C+ C+ E+ C+ E+ E+", "0 1 3 2 4 5 6 8 9 10 11 13 14 16",
        "CIT=11:20 TPL=6:0dbm adp=9:2 uartBaudrate=5:115200", "pid=10:255:100"};
    // None of RM0302's tab rows has a Set or Read button, so every token is lower case. Its common
    // area uses set_params and set_factory instead of resetFactory.
    forms["RM0302"] = {createDeviceModel_RM0302,
        "common: set_params get_params set_factory reset_device test_carrywave "
        "基本参数: set_channel set_rfBaudrate set_rfPower set_uartBaudrate set_uartCheck",
        "B B B B B s c c c c", "0 1 2 3 4 6 7 8 11 11",
        "set_rfBaudrate=6:625 set_rfPower=16:15 set_uartBaudrate=10:9600 set_uartCheck=3:无", "set_channel=0:255:0"};

    // Nine keys per network channel, each with the channel's suffix. The trailing blank lets the
    // next group follow directly.
    auto channel = [](const QString& title, const QString& suffix) {
        QString keys = title + ":";
        for (const char* key : {"get_params", "set_params", "net_protocol_mode", "net_heart_period", "server_url",
                 "server_ip_addr", "server_port", "mqtt_user_name", "mqtt_user_password"})
            keys += QStringLiteral(" ") + key + suffix;
        return keys + " ";
    };
    // Both gateways share one form. They differ only in the UART baud-rate key, the device-IP
    // row's token and three radio combo boxes.
    auto gateway = [&](Builder build, const QString& uartKey, const QString& deviceIp, const QString& radioCombos) {
        ExpectedForm form;
        form.build = build;
        // 64 keys in all: 2 common, 12 basic, 4 UART, 13 radio, 6 Ethernet and 27 channel keys.
        // Dropping the nine main-config keys and set_rollId gives 54; dropping the nine
        // client-config keys as well gives 45.
        form.layout = "common: resetFactory reset_device "
                      "基本参数: get_params_base set_params_base net_mode_channel enable_console device_id app_id "
                      "set_rollId set_whiteListId remove_whiteListId clear_whiteListId get_whiteListId clientNumb "
                      "串口参数: get_params_uart set_params_uart " + uartKey + " uart_device_type "
                      "无线参数: get_params_rf set_params_rf module_channel set_rfFreqBand set_rfbaudrate set_rfBaseFreq "
                      "set_channel set_rfDownChannel set_channelStep set_rfPower set_rf_sf set_rf_bandwind set_rf_coderate "
                      "以太网参数: get_params_intNetData set_params_intNetData intNet_dnia intNet_dia intNet_dsm intNet_lp "
            + channel("数据通道参数", "_netData") + channel("配置通道参数", "_netClientConfig")
            + channel("通道参数", "_netMainConfig");
        // The same nine tokens repeat for each of the three channels, in channel order.
        const QString channelWidgets = QStringLiteral(" B B c s e e s e e");
        // deviceIp is the token of intNet_dia: plain "e" for GW_D48, "E+" for GW_D48B.
        form.widgets = "B B B B c c e e E+ E+ E+ E+ C+ E+ B B c c B B c c c s s s s c c c c B B e " + deviceIp
            + " e s" + channelWidgets + channelWidgets + channelWidgets;
        const QString channelIndexes = QStringLiteral(" 3 4 12 5 13 13 5 13 13");
        form.indexes = "1 3 3 4 7 7 13 13 13 13 13 13 7 13 3 4 12 12 3 4 10 9 11 5 5 5 5 8 12 12 12 3 4 13 13 13 5"
            + channelIndexes + channelIndexes + channelIndexes;
        form.combos = "net_mode_channel=3:AUTO enable_console=2:禁用 get_whiteListId=1:- " + uartKey
            + "=7:115200 uart_device_type=4:默认 module_channel=3:通道0 set_rfFreqBand=5:433 set_rfbaudrate=7:1220 "
            + radioCombos + " set_rf_coderate=4:4/5 net_protocol_mode_netData=7:TCP-client "
              "net_protocol_mode_netClientConfig=7:TCP-client net_protocol_mode_netMainConfig=7:TCP-client";
        form.spins = "set_rfBaseFreq=0:999999999:0 set_channel=0:255:0 set_rfDownChannel=0:255:0 "
                     "set_channelStep=0:2550000:0 intNet_lp=1:65535:1";
        // QString::arg replaces both "%1" placeholders with the suffix, which adds heart-period
        // and port ranges for each channel.
        for (const char* suffix : {"_netData", "_netClientConfig", "_netMainConfig"})
            form.spins += QStringLiteral(" net_heart_period%1=1:65535:1 server_port%1=1:65535:1").arg(suffix);
        return form;
    };
    forms["GW_D48"] = gateway(createDeviceModel_GW_D48, "set_rfBaudrate", "e",
        "set_rfPower=32:0 set_rf_sf=8:5 set_rf_bandwind=4:125");
    forms["GW_D48B"] = gateway(createDeviceModel_GW_D48B, "set_uartBaudrate", "E+",
        "set_rfPower=28:0 set_rf_sf=3:7 set_rf_bandwind=3:125");
    return forms;
}

// The form narrowed to one level: gated rows and emptied tabs removed.
struct ExpectedAtLevel {
    QStringList keys;
    QStringList places;  // "common" or the tab title, per row
    QStringList widgets;
    QStringList indexes;
    QStringList tabTitles;
};

ExpectedAtLevel narrow(const ExpectedForm& form, int level)
{
    // Each key is paired with the token and index at its position in the full layout.
    ExpectedAtLevel out;
    QString place;
    const QStringList allWidgets = words(form.widgets);
    const QStringList allIndexes = words(form.indexes);
    // row counts every key of the full layout, gated or not, so widget tokens and indexes stay
    // aligned with the key they were written for.
    int row = 0;
    for (const QString& word : words(form.layout)) {
        // A word ending in ':' switches the current place; the title is stored without its colon.
        if (word.endsWith(QLatin1Char(':'))) {
            place = word.chopped(1);
            continue;
        }
        if (level >= requiredLevel(word)) {
            out.keys << word;
            out.places << place;
            out.widgets << allWidgets.value(row);
            out.indexes << allIndexes.value(row);
            // Tab titles are kept in first-seen order and only when one of their rows survives, so
            // a tab whose rows are all gated disappears.
            if (place != QLatin1String("common") && !out.tabTitles.contains(place))
                out.tabTitles << place;
        }
        ++row;
    }
    return out;
}

// Builds the token a row is expected to show; lower case means no Set button.
QString widgetToken(const itemUnit_ts& row, QWidget* content, int position)
{
    QString token;
    switch (row.widgetType) {
    case WIDGET_PUSHBUTTON: return QStringLiteral("B");
    case WIDGET_COMBOBOX: token = QStringLiteral("c"); break;
    case WIDGET_LINEEDIT: token = QStringLiteral("e"); break;
    case WIDGET_SPINBOX: token = QStringLiteral("s"); break;
    // Any other widget type shows as "?", which no expectation holds.
    default: return QStringLiteral("?");
    }
    // Set and Read buttons are found by names built from position, the row's place in the list
    // handed to the form, not from row.index.
    const bool set = formprobe::buttonNamed(content, QString::number(position)) != nullptr;
    const bool read = formprobe::buttonNamed(content, QStringLiteral("get%1").arg(position)) != nullptr;
    if (set)
        token = token.toUpper();
    if (read)
        token += QLatin1Char('+');
    return token;
}

// Every drop-down list of every form, in the order the device codes it: an
// option's position is the value sent, so order matters as much as text.
struct PinnedList {
    QString model;
    QString key;
    QStringList options;
};

// Lists shared between models are built once and copied into each entry that uses them.
QList<PinnedList> pinnedOptionLists()
{
    const QStringList airRates {"-", "-", "1220", "2440", "5000", "12500", "37500", "62500"};
    const QStringList airRatesNo62500 {"-", "-", "1220", "2440", "5000", "12500", "37500"};
    const QStringList powers9To22 {"-9dBm", "-8dBm", "-7dBm", "-6dBm", "-5dBm", "-4dBm", "-3dBm", "-2dBm", "-1dBm",
        "0dBm", "1dBm", "2dBm", "3dBm", "4dBm", "5dBm", "6dBm", "7dBm", "8dBm", "9dBm", "10dBm", "11dBm", "12dBm",
        "13dBm", "14dBm", "15dBm", "16dBm", "17dBm", "18dBm", "19dBm", "20dBm", "21dBm", "22dBm"};
    const QStringList sevenBands {"315", "433", "490", "868", "915", "160", "615"};
    const QStringList fiveBands {"315", "433", "490", "868", "915"};
    const QStringList protocols {"数据包透传", "预留", "地址(4Byte)+数据包", "地址(4Byte)+信道(1Byte)+数据包",
        "数据包协议", "点对点"};
    const QStringList outputs {"数据包", "数据包+信号强度", "数据包+信号强度+地址"};
    const QStringList uartRates {"1200", "2400", "4800", "9600", "38400", "57600", "115200"};

    QList<PinnedList> lists;
    // Six lists per LoRa module, in form order. The protocol, output and UART-rate lists are the
    // same for all of them.
    auto lora = [&](const QString& model, const QStringList& air, const QStringList& power, const QStringList& bands) {
        lists << PinnedList{model, "set_rfBaudrate", air} << PinnedList{model, "set_rfPower", power}
              << PinnedList{model, "set_rfFreqBand", bands} << PinnedList{model, "set_rfProtocol", protocols}
              << PinnedList{model, "set_uartOutputMode", outputs} << PinnedList{model, "set_uartBaudrate", uartRates};
    };
    lora("RM1104", airRates, powers9To22, sevenBands);
    lora("RM1104_CB",
        {"-", "-", "1220", "2440", "5000", "12500", "37500", "62500", "600", "1200", "4800", "38400", "200000"},
        powers9To22, sevenBands);
    lora("RM1201", airRates,
        {"-9dBm", "-8dBm", "-7dBm", "-6dBm", "-5dBm", "-4dBm", "-3dBm", "-2dBm", "-1dBm", "0dBm", "1dBm", "2dBm",
            "3dBm", "4dBm", "5dBm"},
        fiveBands);
    lora("RM0403", {"-", "2400", "4800", "5000", "10000", "19200", "100000"},
        {"20dbm", "19dbm", "18dbm", "17dbm", "16dbm", "15dbm", "14dbm", "13dbm", "12dbm", "11dbm", "10dbm", "9dbm",
            "8dbm", "7dbm", "6dbm", "5dbm", "4dbm", "3dbm", "2dbm", "1dbm", "0dbm", "-1dbm", "-2dbm", "-3dbm", "-4dbm",
            "-5dbm", "-6dbm"},
        fiveBands);
    lora("RM0605", {"-", "-", "1220", "2440", "5000", "12500", "37500", "622500"},
        {"-26dbm", "-17dbm", "-5dbm", "-3dbm", "-2dbm", "-1dbm", "2dbm", "4dbm", "5dbm", "7dbm", "8dbm", "9dbm",
            "10dbm", "11dbm", "12dbm", "13dbm", "14dbm", "15dbm", "16dbm", "17dbm", "18dbm", "19dbm", "20dbm"},
        fiveBands);
    const QStringList powers7To20 {"-7dBm", "-6dBm", "-5dBm", "-4dBm", "-3dBm", "-2dBm", "-1dBm", "0dBm", "1dBm",
        "2dBm", "3dBm", "4dBm", "5dBm", "6dBm", "7dBm", "8dBm", "9dBm", "10dBm", "11dBm", "12dBm", "13dBm", "14dBm",
        "15dBm", "16dBm", "17dBm", "18dBm", "19dBm", "20dBm"};
    lora("RM0706", airRatesNo62500, powers7To20, fiveBands);
    lora("RM0706_NEW", airRatesNo62500, powers7To20, fiveBands);
    lora("RM1102_NEW", airRates, powers9To22, fiveBands);
    // RM1102 has only two protocol entries and no output list.
    lists << PinnedList{"RM1102", "set_rfBaudrate", airRatesNo62500} << PinnedList{"RM1102", "set_rfPower", powers9To22}
          << PinnedList{"RM1102", "set_rfFreqBand", fiveBands}
          << PinnedList{"RM1102", "set_rfProtocol", {"数据包透传", "预留"}}
          << PinnedList{"RM1102", "set_uartBaudrate", uartRates};

    // A list holding one empty entry pins a combo box with a single blank item.
    lists << PinnedList{"RM1104_CD", "set_rfBaudrate", airRates} << PinnedList{"RM1104_CD", "set_rfPower", powers9To22}
          << PinnedList{"RM1104_CD", "set_lightAddrBuffer", {""}}
          << PinnedList{"RM1104_CD", "set_uartBaudrate", uartRates}
          << PinnedList{"RM1104_CD", "vis_type", {"P-机动车", "V-行人"}}
          << PinnedList{"RM1104_CD", "vis_colorType", {"R-红色", "Y-黄色", "G-绿色", "W-其他"}}
          << PinnedList{"RM1104_CD", "gat_type", {"不闪", "闪烁"}}
          << PinnedList{"RM1104_CD", "gat_colorType", {"黑屏", "绿色", "黄色", "红色"}};

    lists << PinnedList{"RM0124B", "CIT", {"20", "30", "50", "100", "200", "300", "400", "500", "1000", "1500", "2000"}}
          << PinnedList{"RM0124B", "TPL", {"10dbm", "6dbm", "0dbm", "-6dbm", "-10dbm", "-20dbm"}}
          << PinnedList{"RM0124B", "adp", {"2", "5", "10", "15", "20", "25", "30", "40", "50"}}
          << PinnedList{"RM0124B", "uartBaudrate", {"9600", "19200", "38400", "57600", "115200"}};

    lists << PinnedList{"RM0302", "set_rfBaudrate", {"625", "1250", "2500", "5000", "50000", "500000"}}
          << PinnedList{"RM0302", "set_rfPower",
                 {"-10", "0", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}}
          << PinnedList{"RM0302", "set_uartBaudrate",
                 {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "250000", "500000"}}
          << PinnedList{"RM0302", "set_uartCheck", {"无", "奇校验", "偶校验"}};

    const QStringList netModes {"TCP-server", "TCP-client", "UDP-server", "UDP-client", "MQTT", "HTTP", "HTTP-server"};
    // Besides the shared lists, each gateway gets one protocol-mode list per channel suffix, all
    // with the same seven network modes.
    auto gateway = [&](const QString& model, const QString& uartKey, const QStringList& power, const QStringList& sf,
                       const QStringList& bandwidth) {
        lists << PinnedList{model, "net_mode_channel", {"AUTO", "以太网", "4G"}}
              << PinnedList{model, "enable_console", {"禁用", "使能"}} << PinnedList{model, "get_whiteListId", {""}}
              << PinnedList{model, uartKey, uartRates}
              << PinnedList{model, "uart_device_type", {"默认", "modbus温度计", "定位模块", "红外收发模块"}}
              << PinnedList{model, "module_channel", {"通道0", "通道1", "通道2"}}
              << PinnedList{model, "set_rfFreqBand", fiveBands} << PinnedList{model, "set_rfbaudrate", airRatesNo62500}
              << PinnedList{model, "set_rfPower", power} << PinnedList{model, "set_rf_sf", sf}
              << PinnedList{model, "set_rf_bandwind", bandwidth}
              << PinnedList{model, "set_rf_coderate", {"4/5", "4/6", "4/7", "4/8"}};
        for (const char* channel : {"_netData", "_netClientConfig", "_netMainConfig"})
            lists << PinnedList{model, QStringLiteral("net_protocol_mode") + channel, netModes};
    };
    gateway("GW_D48", "set_rfBaudrate",
        {"-9", "-8", "-7", "-6", "-5", "-4", "-3", "-2", "-1", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
            "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22"},
        {"5", "6", "7", "8", "9", "10", "11", "12"}, {"62.5", "125", "250", "500"});
    gateway("GW_D48B", "set_uartBaudrate",
        {"-23", "-18", "-5", "-4", "-3", "-2", "-1", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
            "13", "14", "15", "16", "17", "18", "19", "20"},
        {"7", "8", "9"}, {"125", "250", "500"});
    return lists;
}

// The items a combo box offers, in order.
QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

struct IdentityRow {
    int position;
    QString modelName, chipName, maxTxPower, supplyVoltage, imagePath;
    QStringList remark;
};
}

class tst_Catalogue : public QObject {
    Q_OBJECT

private slots:
    void identity_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("modelName");
        QTest::addColumn<QString>("chipName");
        QTest::addColumn<QString>("maxTxPower");
        QTest::addColumn<QString>("supplyVoltage");
        QTest::addColumn<QString>("imagePath");
        QTest::addColumn<QString>("remark");

        const QString rm1102 = "://image/RM1102.png", rm1201 = "://image/RM1201.png", rm0706 = "://image/RM0706.png";
        const QString b41 = "1、4G上网\r\n2、以太网上网\r\n3、lora组网";
        const QString d48 = "1、上网以太网、4G\r\n2、RS485转以太网\r\n3、lora组网\r\n4、lora转以太网或4G";
        // The row tag is also the expected modelName, and remark defaults to empty.
        auto row = [](const char* name, Builder b, int pos, const char* chip, const char* power, const char* volt,
                       const QString& image, const QString& remark = QString()) {
            QTest::newRow(name) << b << pos << QString(name) << QString(chip) << QString(power) << QString(volt)
                                << image << remark;
        };
        // Positions run from 0 to 28 without gaps, and each must equal the model's deviceType.
        row("RM1101", createDeviceModel_RM1101, 0, "LLCC68", "22", "3.3", rm1102);
        row("RM1102", createDeviceModel_RM1102, 1, "LLCC68", "22", "3.3", rm1102);
        row("RM1102_NEW", createDeviceModel_RM1102_NEW, 2, "LLCC68", "22", "3.3", rm1102);
        row("RM1103", createDeviceModel_RM1103, 3, "LLCC68", "22", "3.3", "://image/RM1103.png");
        row("RM1104", createDeviceModel_RM1104, 4, "LLCC68", "22", "3.3", rm1102);
        row("RM1201", createDeviceModel_RM1201, 5, "LLCC68", "30", "4.2", rm1201);
        row("RM0403", createDeviceModel_RM0403, 6, "ZC201x", "20", "3.3", rm1201);
        row("RM0706", createDeviceModel_RM0706, 7, "PAN3031", "20", "3.3", rm0706);
        row("RM0706_NEW", createDeviceModel_RM0706_NEW, 8, "PAN3031", "20", "3.3", rm0706);
        row("RM0605", createDeviceModel_RM0605, 9, "PAN3029", "20", "3.3", rm0706);
        row("RM0302", createDeviceModel_RM0302, 10, "LLCC68", "22", "3.3", rm1102);
        row("RM0524", createDeviceModel_RM0524, 11, "LLCC68", "22", "3.3", rm1102);
        row("RM1024S", createDeviceModel_RM1024S, 12, "WS8100", "7", "3.3", "://image/RM1024S.png");
        row("RM1024D", createDeviceModel_RM1024D, 13, "WS8100", "7", "3.3", "://image/RM1024S.png");
        row("RM0201", createDeviceModel_RM0201, 14, "SX1278", "20", "3.3", "://image/RM0201.png");
        row("RM0943", createDeviceModel_RM0943, 15, "brivon", "20", "3.3", "");
        row("GW_B41", createDeviceModel_GW_B41, 16, "", "", "12", "://image/GW_B41.png", b41);
        row("GW_F44", createDeviceModel_GW_F44, 17, "", "", "12", "://image/GW_F44.png",
            "1、4G上网\r\n2、以太网上网\r\n3、RS485转4G\r\n4、4路开关输入信号量检测，\r\n  4路输出开关信号量");
        row("GW_A40", createDeviceModel_GW_A40, 18, "", "", "12", "://image/GW_A40.png",
            "1、4G上网\r\n2、RS232转4G\r\n3、RS485转4G");
        row("GW_C10", createDeviceModel_GW_C10, 19, "", "", "12", "://image/GW_B41.png", b41);
        row("GW_D48", createDeviceModel_GW_D48, 20, "", "", "12", "://image/GW_C10.png", d48);
        row("GW_D48B", createDeviceModel_GW_D48B, 21, "", "", "12", "://image/GW_C10.png", d48);
        row("GW_E50", createDeviceModel_GW_E50, 22, "", "", "12", "://image/GW_E50.png", "1、以太网上网\r\n2、TTL转以太网");
        row("RM0706_CA", createDeviceModel_RM0706_CA, 23, "PAN3031", "20", "3.3", rm0706);
        row("RM1104_CC", createDeviceModel_RM1104_CC, 24, "LLCC68", "22", "3.3", rm1102);
        row("RM1104_CD", createDeviceModel_RM1104_CD, 25, "LLCC68", "22", "3.3", rm1102);
        row("RM0816", createDeviceModel_RM0816, 26, "RCX1", "", "3.3", "");
        row("RM0124B", createDeviceModel_RM0124B, 27, "PAN108", "10", "3.3", rm1201);
        row("RM1104_CB", createDeviceModel_RM1104_CB, 28, "LLCC68", "22", "3.3", rm1102);
    }

    void identity()
    {
        QFETCH(Builder, build);
        QFETCH(int, position);
        // Identity fields must not change with the level, including a negative one. An empty
        // tabList and a null formWidget show that the builder leaves tabs and the form widget
        // unset.
        for (int level : {0, 254, 255, -1}) {
            deviceModel_ts model;
            freshRows(build, level, &model);
            QCOMPARE(int(model.deviceType), position);
            QTEST(model.modelName, "modelName");
            QTEST(model.chipName, "chipName");
            QTEST(model.maxTxPower, "maxTxPower");
            QTEST(model.supplyVoltage, "supplyVoltage");
            QTEST(model.imagePath, "imagePath");
            QTEST(model.remark, "remark");
            QCOMPARE(int(model.reservedFlag), 0);
            QVERIFY(model.tabList.isEmpty());
            QVERIFY(!model.formWidget);
        }
    }

    // The pictures embedded are exactly the twelve named by model code, and a
    // descriptor's path loads exactly when it names one of them.
    void pictures()
    {
        const QStringList expected {"GW_A40.png", "GW_B41.png", "GW_C10.png", "GW_E50.png", "GW_F44.png", "RM0201.png",
            "RM0302.png", "RM0524.png", "RM0706.png", "RM1024S.png", "RM1102.png", "RM1201.png"};
        // ":/image" and "://image/" both address the embedded resources. The sorted file list must
        // equal the twelve names exactly, so an added or removed picture fails here.
        QStringList present = QDir(QStringLiteral(":/image")).entryList(QDir::Files);
        present.sort();
        QCOMPARE(present, expected);
        QSet<QString> sizes;
        for (const QString& name : expected) {
            const QPixmap picture(QStringLiteral("://image/") + name);
            QVERIFY2(!picture.isNull(), qPrintable(name));
            sizes.insert(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()));
        }
        // More than six distinct width-by-height sizes must appear among the twelve pictures.
        QVERIFY2(sizes.size() > 6, "the pictures should differ in size");
        // RM1103's descriptor names a picture that is not embedded, so loading it must fail.
        QVERIFY(QPixmap(QStringLiteral("://image/RM1103.png")).isNull());
    }

    void optionLists_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<int>("uartCount");
        QTest::addColumn<QString>("rfBaud");
        QTest::addColumn<int>("rfBaudIndex");
        QTest::addColumn<QString>("powerEnds");
        QTest::addColumn<int>("powerCount");
        QTest::addColumn<int>("powerIndex");
        QTest::addColumn<int>("outputCount");
        QTest::addColumn<int>("protocolCount");
        QTest::addColumn<int>("protocolIndex");
        QTest::addColumn<int>("reserved1");

        // The seven air rates with two leading "-" entries; rfBaudIndex 2 selects "1220".
        const QString sevenRates = "-,-,1220,2440,5000,12500,37500";
        for (auto [name, build] : {std::pair{"RM0201", createDeviceModel_RM0201}, {"RM0524", createDeviceModel_RM0524},
                 {"RM1024S", createDeviceModel_RM1024S}, {"RM1024D", createDeviceModel_RM1024D}})
            QTest::newRow(name) << Builder(build) << 7 << sevenRates << 2 << "-9dBm..22dBm" << 32 << 31 << 3 << 5 << 0 << 100;
        for (auto [name, build] : {std::pair{"RM0706_CA", createDeviceModel_RM0706_CA}, {"RM0943", createDeviceModel_RM0943}})
            QTest::newRow(name) << Builder(build) << 7 << sevenRates << 2 << "-7dBm..20dBm" << 28 << 12 << 3 << 6 << 4 << 100;
        // RM1104_CC's air rates have no "-" entries, and its 13 powers run downwards from 22 dBm.
        QTest::newRow("RM1104_CC") << Builder(createDeviceModel_RM1104_CC) << 7 << "1220,2440,5000,12500,37500" << 0
                                   << "22dBm..-2dBm" << 13 << 0 << 0 << 0 << 0 << 100;
        // These builders fill no model-level lists. Empty lists join to "", and their ends read as
        // "..".
        for (auto [name, build] : {std::pair{"RM1101", createDeviceModel_RM1101}, {"RM1103", createDeviceModel_RM1103},
                 {"RM1104", createDeviceModel_RM1104}, {"GW_E50", createDeviceModel_GW_E50}, {"RM0816", createDeviceModel_RM0816}})
            QTest::newRow(name) << Builder(build) << 0 << "" << 0 << ".." << 0 << 0 << 0 << 0 << 0 << 0;
    }

    void optionLists()
    {
        QFETCH(Builder, build);
        deviceModel_ts m;
        // Level 0 is enough: the model-level lists here do not depend on the level.
        freshRows(build, 0, &m);
        QTEST(m.uartBaudList.size(), "uartCount");
        if (!m.uartBaudList.isEmpty())
            QCOMPARE(m.uartBaudList, (QStringList{"1200", "2400", "4800", "9600", "38400", "57600", "115200"}));
        QTEST(m.rfBaudList.join(','), "rfBaud");
        QTEST(m.rfBaudIndex, "rfBaudIndex");
        // value() returns an empty string for a missing entry, so an empty list gives ".." instead
        // of an out-of-range access.
        QTEST(m.rfPowerList.value(0) + ".." + m.rfPowerList.value(m.rfPowerList.size() - 1), "powerEnds");
        QTEST(m.rfPowerList.size(), "powerCount");
        QTEST(m.rfPowerIndex, "powerIndex");
        QTEST(m.uartOutputList.size(), "outputCount");
        QTEST(m.protocolModeList.size(), "protocolCount");
        QTEST(m.protocolModeIndex, "protocolIndex");
        // Index 6 is "115200", the last of the seven rates.
        QCOMPARE(m.uartBaudIndex, m.uartBaudList.isEmpty() ? 0 : 6);
        QCOMPARE(m.uartOutputIndex, 0);
        QTEST(m.reservedValue1, "reserved1");
        QCOMPARE(m.reservedValue2, 0);
        // Size 13 picks out RM1104_CC's power list and checks its second entry; the size-6 and
        // size-5 checks pick out the two protocol lists the same way.
        if (m.rfPowerList.size() == 13)
            QCOMPARE(m.rfPowerList.at(1), QStringLiteral("20dBm"));
        if (m.protocolModeList.size() == 6)
            QCOMPARE(m.protocolModeList.last(), QStringLiteral("点对点"));
        if (m.protocolModeList.size() == 5)
            QCOMPARE(m.protocolModeList.at(3), QStringLiteral("地址(4Byte)+信道(1Byte)+数据包"));
        // Models that keep a UART list in the descriptor add no rows at all. Their accumulated
        // list therefore stays empty however often they are built.
        if (!m.uartBaudList.isEmpty())
            QVERIFY(m.paramsList.isEmpty());
    }

    void forms_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("rowCount");
        // none, client and main are the row counts below client level, at client level and at main
        // level.
        struct Counts { const char* model; int none, client, main; };
        const Counts counts[] = {{"RM1104", 16, 16, 17}, {"RM1104_CB", 16, 16, 17}, {"RM1201", 16, 16, 17},
            {"RM0403", 16, 16, 17}, {"RM0605", 16, 16, 17}, {"RM0706", 16, 16, 17}, {"RM0706_NEW", 16, 16, 17},
            {"RM1102_NEW", 17, 17, 18}, {"RM1102", 13, 13, 13}, {"RM1104_CD", 29, 29, 30}, {"RM0124B", 14, 14, 14},
            {"RM0302", 10, 10, 10}, {"GW_D48", 45, 54, 64}, {"GW_D48B", 45, 54, 64}};
        for (const Counts& c : counts) {
            const QString m = c.model;
            // Six levels per model: 0, -1 and 253 expect the ungated count, 254 the client count,
            // and 255 and 1000 the main count.
            QTest::newRow(qPrintable(m + " level 0")) << m << 0 << c.none;
            QTest::newRow(qPrintable(m + " level -1")) << m << -1 << c.none;
            QTest::newRow(qPrintable(m + " level 253")) << m << 253 << c.none;
            QTest::newRow(qPrintable(m + " level 254")) << m << 254 << c.client;
            QTest::newRow(qPrintable(m + " level 255")) << m << 255 << c.main;
            QTest::newRow(qPrintable(m + " level 1000")) << m << 1000 << c.main;
        }
    }

    // Rows, keys, widgets, indexes, buttons, tabs, common area, options and
    // what every editor opens on, as the form shows them.
    void forms()
    {
        QFETCH(QString, model);
        QFETCH(int, level);
        QFETCH(int, rowCount);
        const ExpectedForm expected = expectedForms().value(model);
        QVERIFY(expected.build);
        const ExpectedAtLevel want = narrow(expected, level);
        // The narrowed expectation must hold rowCount keys itself, which catches a count table
        // that disagrees with the layout strings.
        QCOMPARE(want.keys.size(), rowCount);

        QList<itemUnit_ts> rows = freshRows(expected.build, level);
        QCOMPARE(rows.size(), rowCount);
        QStringList keys, indexes;
        for (const itemUnit_ts& row : qAsConst(rows)) {
            keys << row.key;
            indexes << QString::number(row.index);
        }
        QCOMPARE(keys, want.keys);
        QCOMPARE(indexes, want.indexes);

        // The rows are passed by pointer; the widget pointers read from them below are those of
        // this form.
        auto* form = new ui_createConfig(&rows);
        QWidget* content = form->contentWidget;
        auto* tabs = content->findChild<QTabWidget*>();
        QVERIFY(tabs);
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        // Only tabs that still hold a row are expected, in the order of the layout string.
        QCOMPARE(titles, want.tabTitles);

        QStringList widgets, places;
        for (int p = 0; p < rows.size(); ++p) {
            // p is the row's place in this level's list, which is what the buttons are named
            // after.
            widgets << widgetToken(rows.at(p), content, p);
            const int place = formprobe::placeOf(content, formprobe::rowWidget(rows.at(p)));
            // A row outside the content widget, or inside the tab widget but in no tab, shows as
            // "?".
            places << (place == formprobe::inCommonArea ? QStringLiteral("common") : titles.value(place, "?"));
        }
        QCOMPARE(widgets, want.widgets);
        QCOMPARE(places, want.places);

        for (const QString& entry : words(expected.combos)) {
            const QString key = entry.section('=', 0, 0);
            // Combo boxes and spin boxes of keys gated away at this level are skipped.
            if (!want.keys.contains(key))
                continue;
            const QString count = entry.section('=', 1).section(':', 0, 0);
            const QString shown = entry.section('=', 1).section(':', 1);
            // rows and want.keys were shown equal above, so a key's place in one is its place in
            // the other.
            QComboBox* combo = rows.at(want.keys.indexOf(key)).comboBox;
            QVERIFY2(combo, qPrintable(key));
            QCOMPARE(QString::number(combo->count()), count);
            if (shown == QLatin1String("-"))
                QCOMPARE(combo->currentIndex(), -1);
            else
                QCOMPARE(combo->currentText(), shown);
        }
        for (const QString& entry : words(expected.spins)) {
            const QString key = entry.section('=', 0, 0);
            if (!want.keys.contains(key))
                continue;
            QSpinBox* spin = rows.at(want.keys.indexOf(key)).spinBox;
            QVERIFY2(spin, qPrintable(key));
            QCOMPARE(QStringLiteral("%1:%2:%3").arg(spin->minimum()).arg(spin->maximum()).arg(spin->value()),
                entry.section('=', 1));
            // Every spin box, whatever its range, steps by one.
            QCOMPARE(spin->singleStep(), 1);
        }
        for (const itemUnit_ts& row : qAsConst(rows)) {
            if (!row.lineEdit)
                continue;
            // Only the password rows of the three channels start with this prefix. They alone must
            // hide their text and carry the masked flag.
            const bool secret = row.key.startsWith(QLatin1String("mqtt_user_password"));
            QCOMPARE(row.lineEdit->echoMode(), secret ? QLineEdit::Password : QLineEdit::Normal);
            QCOMPARE(row.masked, secret);
        }
        delete content;
        delete form;
    }

    void optionOrder_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("options");
        for (const PinnedList& list : pinnedOptionLists())
            QTest::newRow(qPrintable(list.model + " " + list.key)) << list.model << list.key << list.options;
    }

    // The rows and the combo box built from them list the options in order.
    void optionOrder()
    {
        QFETCH(QString, model);
        QFETCH(QString, key);
        QFETCH(QStringList, options);
        const Builder build = expectedForms().value(model).build;
        QVERIFY(build);
        // Built at main level so that gated combo boxes exist too.
        QList<itemUnit_ts> rows = freshRows(build, USER_LEVEL_MAIN_CONFIG);
        auto* form = new ui_createConfig(&rows);
        int found = 0;
        for (const itemUnit_ts& row : qAsConst(rows)) {
            if (row.key != key)
                continue;
            ++found;
            QCOMPARE(row.options, options);
            QVERIFY(row.comboBox);
            QCOMPARE(itemsOf(row.comboBox), options);
        }
        // Exactly one row per pinned key; a duplicated or missing key fails.
        QCOMPARE(found, 1);
        delete form->contentWidget;
        delete form;
    }

    // No form has a drop-down list that the table above leaves unpinned.
    void everyListIsPinned()
    {
        QSet<QString> pinned;
        for (const PinnedList& list : pinnedOptionLists())
            pinned.insert(list.model + " " + list.key);
        const QMap<QString, ExpectedForm> forms = expectedForms();
        for (auto it = forms.begin(); it != forms.end(); ++it) {
            // Only models in expectedForms are walked, at main level so that no combo box is gated
            // away. Going through freshRows keeps each builder's row count in step with the other
            // tests.
            for (const itemUnit_ts& row : freshRows(it->build, USER_LEVEL_MAIN_CONFIG)) {
                if (row.widgetType == WIDGET_COMBOBOX)
                    QVERIFY2(pinned.contains(it.key() + " " + row.key), qPrintable(it.key() + " " + row.key));
            }
        }
    }

    void captions_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");  // a line edit's text, a push button's text

        auto row = [](const char* name, Builder b, const char* key, const char* caption, const char* text = "") {
            QTest::newRow(name) << b << QString(key) << QString(caption) << QString(text);
        };
        row("RM1104 roll", createDeviceModel_RM1104, "set_rollId", "滚码ID(HEX)", "00000000");
        row("RM1104 group", createDeviceModel_RM1104, "set_groupId", "分组(HEX)", "0");
        row("RM1104 carrier", createDeviceModel_RM1104, "test_carrywave", "单载波测试", "单载波测试");
        row("RM1104_CB air rate", createDeviceModel_RM1104_CB, "set_rfBaudrate", "无线波特率");
        row("RM1201 target", createDeviceModel_RM1201, "set_targetId", "目标ID(HEX)", "00000000");
        row("RM0403 restart", createDeviceModel_RM0403, "reset_device", "重启设备", "重启设备");
        row("RM0605 band", createDeviceModel_RM0605, "set_rfFreqBand", "无线频段");
        row("RM0706_NEW output", createDeviceModel_RM0706_NEW, "set_uartOutputMode", "串口输出");
        row("RM1102_NEW down channel", createDeviceModel_RM1102_NEW, "set_rfDownChannel", "下行信道");
        row("RM1102 device id", createDeviceModel_RM1102, "set_deviceId", "设备ID(HEX)", "00000000");
        row("RM1102 channel step", createDeviceModel_RM1102, "set_channelStep", "信道间隔");
        row("RM1104_CD sensor", createDeviceModel_RM1104_CD, "get_sensorParams", "获取传感器参数", "获取传感器参数");
        row("RM1104_CD list", createDeviceModel_RM1104_CD, "set_lightAddrBuffer", "号牌地址列表");
        row("RM1104_CD gat send", createDeviceModel_RM1104_CD, "gat_send", "模拟发送", "模拟发送");
        row("RM1104_CD packet", createDeviceModel_RM1104_CD, "gat_getPacket", "抓包数据(HEX)");
        row("RM1104_CD roll", createDeviceModel_RM1104_CD, "set_rollId", "滚码ID(HEX)", "00000000");
        row("RM0124B interval", createDeviceModel_RM0124B, "CIT", "连接间隔");
        row("RM0124B mac", createDeviceModel_RM0124B, "MAC", "MAC地址(HEX)", "000000000000");
        row("RM0124B group", createDeviceModel_RM0124B, "groupId", "分组(HEX)", "0");
        row("RM0124B read all", createDeviceModel_RM0124B, "params", "获取参数", "获取参数");
        row("RM0302 factory", createDeviceModel_RM0302, "set_factory", "出厂化设置", "出厂化设置");
        row("RM0302 check", createDeviceModel_RM0302, "set_uartCheck", "校验");
        row("GW_D48 white list remove", createDeviceModel_GW_D48, "remove_whiteListId", "ID白名单移除(HEX)", "00000000");
        row("GW_D48 roll", createDeviceModel_GW_D48, "set_rollId", "滚码ID(HEX)", "00000000");
        row("GW_D48 client code", createDeviceModel_GW_D48, "clientNumb", "客户代码", "02");
        row("GW_D48 gateway ip", createDeviceModel_GW_D48, "intNet_dnia", "设备网关IP地址", "000.000.000.000");
        row("GW_D48 server url", createDeviceModel_GW_D48, "server_url_netData", "服务器域名", "");
        row("GW_D48 mqtt user", createDeviceModel_GW_D48, "mqtt_user_name_netClientConfig", "MQTT用户名", "");
        row("GW_D48 mqtt password", createDeviceModel_GW_D48, "mqtt_user_password_netMainConfig", "MQTT用户密码", "");
        row("GW_D48B base freq", createDeviceModel_GW_D48B, "set_rfBaseFreq", "基础频率(Hz)");
        row("GW_D48B white list", createDeviceModel_GW_D48B, "get_whiteListId", "白名单获取");
        row("GW_D48B heart", createDeviceModel_GW_D48B, "net_heart_period_netData", "心跳周期(S)");
        row("GW_D48B restart", createDeviceModel_GW_D48B, "reset_device", "重启设备", "重启设备");
    }

    void captions()
    {
        QFETCH(Builder, build);
        QFETCH(QString, key);
        QList<itemUnit_ts> rows = freshRows(build, USER_LEVEL_MAIN_CONFIG);
        auto* form = new ui_createConfig(&rows);
        const itemUnit_ts* row = nullptr;
        // If a key occurs twice, the last row wins.
        for (const itemUnit_ts& r : qAsConst(rows)) {
            if (r.key == key)
                row = &r;
        }
        QVERIFY(row);
        QTEST(formprobe::shownCaption(*row), "caption");
        // The text column is checked only for line edits and push buttons; for other editors it is
        // ignored.
        if (row->lineEdit)
            QTEST(row->lineEdit->text(), "text");
        else if (row->widgetType == WIDGET_PUSHBUTTON)
            QTEST(row->pushButton->text(), "text");
        delete form->contentWidget;
        delete form;
    }

    // GW_D48B's device-IP row alone relabels its Set button.
    void pingButton()
    {
        // Level 0 is enough, since intNet_dia is not gated.
        QList<itemUnit_ts> rows = freshRows(createDeviceModel_GW_D48B, 0);
        auto* form = new ui_createConfig(&rows);
        QStringList relabelled;
        for (const itemUnit_ts& row : qAsConst(rows)) {
            // Editor rows whose Set button shows anything but the default label are collected as
            // key=label.
            if (row.widgetType != WIDGET_PUSHBUTTON && row.pushButton && row.pushButton->text() != QStringLiteral("设置"))
                relabelled << row.key + "=" + row.pushButton->text();
        }
        QCOMPARE(relabelled, QStringList{"intNet_dia=PING"});
        delete form->contentWidget;
        delete form;
    }

    // Each call appends the rows again; identity-only builders stay the same.
    void secondCall()
    {
        deviceModel_ts first, second;
        // RM1104 yields 16 fresh rows at level 0 and 17 at level 255. The full list of the second
        // call holds the first call's rows plus those 17.
        QCOMPARE(freshRows(createDeviceModel_RM1104, 0, &first).size(), 16);
        QCOMPARE(freshRows(createDeviceModel_RM1104, 255, &second).size(), 17);
        QCOMPARE(second.paramsList.size(), first.paramsList.size() + 17);
        // The first call's last row sits at the same position in the second list, so earlier rows
        // are kept rather than rebuilt.
        QCOMPARE(second.paramsList.mid(first.paramsList.size() - 16, 16).last().key, first.paramsList.last().key);
        freshRows(createDeviceModel_RM0816, 0, &first);
        freshRows(createDeviceModel_RM0816, 255, &second);
        // RM0816 builds no rows at any level, and its identity is the same on every call.
        QVERIFY(first.paramsList.isEmpty() && second.paramsList.isEmpty());
        QCOMPARE(second.modelName, first.modelName);
        freshRows(createDeviceModel_RM0201, 0, &first);
        freshRows(createDeviceModel_RM0201, 0, &second);
        // Model-level option lists come out the same on repeated calls.
        QCOMPARE(second.rfPowerList, first.rfPowerList);
    }

    // The table the window runs: every model once, in the build order, with
    // its page and the handler member of its own model.
    void bindings()
    {
        using K = ModelPageKind;
        // Each Form model has exactly one handler, of one kind or the other; None and Chart models
        // have neither.
        struct Expected { const char* model; K page; EditorClickMember editor; PlainClickMember plain; };
        const Expected expected[] = {
            {"RM1101", K::None, nullptr, nullptr}, {"RM1103", K::None, nullptr, nullptr},
            {"RM0524", K::None, nullptr, nullptr}, {"RM1024S", K::None, nullptr, nullptr},
            {"RM1024D", K::None, nullptr, nullptr}, {"RM0201", K::None, nullptr, nullptr},
            {"RM0943", K::None, nullptr, nullptr}, {"GW_B41", K::None, nullptr, nullptr},
            {"GW_F44", K::None, nullptr, nullptr}, {"GW_A40", K::None, nullptr, nullptr},
            {"GW_C10", K::None, nullptr, nullptr}, {"GW_E50", K::None, nullptr, nullptr},
            {"RM0706", K::None, nullptr, nullptr}, {"RM0706_CA", K::None, nullptr, nullptr},
            {"RM1104_CC", K::None, nullptr, nullptr}, {"RM0816", K::Chart, nullptr, nullptr},
            {"GW_D48", K::Form, nullptr, &MainWindow::configClick_GW_D48},
            {"GW_D48B", K::Form, nullptr, &MainWindow::configClick_GW_D48B},
            {"RM1102", K::Form, &MainWindow::configClick_RM1102, nullptr},
            {"RM0124B", K::Form, &MainWindow::configClick_RM0124B, nullptr},
            {"RM0302", K::Form, nullptr, &MainWindow::configClick_RM0302},
            {"RM1102_NEW", K::Form, &MainWindow::configClick_RM1102_NEW, nullptr},
            {"RM0403", K::Form, &MainWindow::configClick_RM0403, nullptr},
            {"RM0605", K::Form, &MainWindow::configClick_RM0605, nullptr},
            {"RM0706_NEW", K::Form, &MainWindow::configClick_RM0706_NEW, nullptr},
            {"RM1104", K::Form, &MainWindow::configClick_RM1104, nullptr},
            {"RM1104_CB", K::Form, &MainWindow::configClick_RM1104_CB, nullptr},
            {"RM1201", K::Form, &MainWindow::configClick_RM1201, nullptr},
            {"RM1104_CD", K::Form, &MainWindow::configClick_RM1104_CD, nullptr},
        };
        const QList<CatalogueBinding> bindings = catalogueBindings();
        const QList<ModelPageEntry> table = catalogueModelPageTable();
        const QList<FormClickBinding> clicks = formClickBindings();
        // The binding list must hold the 29 expected models, in exactly this order.
        QCOMPARE(bindings.size(), int(std::size(expected)));
        QCOMPARE(table.size(), bindings.size());
        QSet<int> positions;
        int clicksFound = 0;
        for (int i = 0; i < bindings.size(); ++i) {
            const Expected& e = expected[i];
            deviceModel_ts model;
            freshRows(bindings.at(i).build, 0, &model);
            QCOMPARE(model.modelName, QString(e.model));
            positions.insert(model.deviceType);
            QCOMPARE(bindings.at(i).page, e.page);
            // Starts with no handlers, so a model without a click binding compares equal to the
            // null members expected.
            FormClickBinding click {model.deviceType, nullptr, nullptr};
            // All click bindings are scanned, and each one matching this position is counted. The
            // total below then shows that every binding belongs to a catalogue position.
            for (const FormClickBinding& candidate : clicks) {
                if (candidate.position == model.deviceType) {
                    click = candidate;
                    ++clicksFound;
                }
            }
            QVERIFY2(click.editorHandler == e.editor, e.model);
            QVERIFY2(click.plainHandler == e.plain, e.model);
            QCOMPARE(table.at(i).page, e.page);
            // formClickHandler must give a handler for exactly the models that have one.
            QCOMPARE(bool(formClickHandler(model.deviceType)), e.editor != nullptr || e.plain != nullptr);
        }
        // No binding for a position the catalogue does not fill, none twice.
        QCOMPARE(clicksFound, clicks.size());
        // 29 distinct deviceType values, so no two bindings build the same position.
        QCOMPARE(positions.size(), 29);
        QVERIFY(!positions.contains(placeholderModelIndex));
    }
};

QTEST_MAIN(tst_Catalogue)
#include "tst_catalogue.moc"
