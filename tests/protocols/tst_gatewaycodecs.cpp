/*
 * Data-driven Qt tests pin the gateway protocol helpers end to end: request bytes, pulling one
 * group out of a pushed reply, turning form rows into setting fields, reading reply values back
 * into row writes, and decoding whitelist replies. Each `_data` slot fills a table, and the slot
 * of the same name fetches its columns, calls the function under test and compares. The
 * anonymous-namespace helpers parse JSON literals, serialize objects compactly for byte
 * comparison, and stand in for the form with a map-backed row reader. Expected bytes are compared
 * exactly, so member order, escaping and number formatting are all fixed by these tests.
 */
#include "protocols/gatewayenvelope.h"
#include "protocols/gatewayfields.h"
#include "protocols/gatewaywhitelist.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QtTest>

// QTest::addColumn and QFETCH carry column values as QVariant, so each enum or struct used as a
// column must be registered here.
Q_DECLARE_METATYPE(GatewayDirection)
Q_DECLARE_METATYPE(GatewayModel)
Q_DECLARE_METATYPE(GatewayReadKind)
Q_DECLARE_METATYPE(GatewayRowValue)

namespace {

// Parses a JSON literal into an object; invalid JSON or a top-level array gives an empty object,
// since QJsonDocument::object() returns one in those cases.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

// QJsonObject keeps its keys sorted, so compact output lists members alphabetically; the expected
// strings throughout are written in that order.
QByteArray compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Linear search by JSON member name; returns a pointer into group.fields, or nullptr when no field
// of the group uses that name.
const GatewayField* field(const GatewayGroup& group, const QString& json)
{
    for (const GatewayField& f : group.fields) {
        if (f.json == json)
            return &f;
    }
    return nullptr;
}

using Rows = QMap<QString, GatewayRowValue>;

// Mimics a drop-down: current index plus the displayed text, other members left default; the tests
// use index -1 for a drop-down with no current item.
GatewayRowValue combo(int index, const QString& text = QString())
{
    GatewayRowValue v;
    v.comboIndex = index;
    v.comboText = text;
    return v;
}

GatewayRowValue spin(int value)
{
    GatewayRowValue v;
    v.spinValue = value;
    return v;
}

GatewayRowValue line(const QString& text)
{
    GatewayRowValue v;
    v.lineText = text;
    return v;
}

// Adapts the map to a GatewayRowReader. A key absent from the map yields nullopt, so the codec
// sees a missing row rather than a default value; the map is captured by copy, so the reader stays
// usable after the argument goes away.
GatewayRowReader reader(const Rows& rows)
{
    return [rows](const QString& key) -> std::optional<GatewayRowValue> {
        if (!rows.contains(key))
            return std::nullopt;
        return rows.value(key);
    };
}

} // namespace

class tst_GatewayCodecs : public QObject {
    Q_OBJECT

private slots:
    // The rows show the envelope: Read gives method thing/<src>/config/get with ack 0, Setting
    // gives .../set with ack 1, and params is always a one-element array holding the payload.
    void requestBytes_data()
    {
        QTest::addColumn<GatewayDirection>("direction");
        QTest::addColumn<QString>("src");
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QByteArray>("expected");

        // Comparing with the other rows, gatewayLinkKind(false) yields "gw" and
        // gatewayLinkKind(true) yields "net".
        QTest::newRow("group read on gw")
            << GatewayDirection::Read << gatewayLinkKind(false) << gatewayReadPayload("deviceInfor")
            << QByteArray(R"({"method":"thing/gw/config/get","params":[{"deviceInfor":1}],"sys":{"ack":0,"src":"gw"}})");
        // The fields go in as fm then br but come out br then fm, because the object sorts its
        // keys.
        QTest::newRow("group setting on net, fields sorted")
            << GatewayDirection::Setting << gatewayLinkKind(true)
            << gatewaySettingPayload("uart485", QJsonObject{{"fm", 0}, {"br", 115200}})
            << QByteArray(R"({"method":"thing/net/config/set","params":[{"uart485":{"br":115200,"fm":0}}],"sys":{"ack":1,"src":"net"}})");
        // An empty payload still produces params with one empty object, not an empty array.
        QTest::newRow("empty payload object")
            << GatewayDirection::Setting << "gw" << QJsonObject()
            << QByteArray(R"({"method":"thing/gw/config/set","params":[{}],"sys":{"ack":1,"src":"gw"}})");
        QTest::newRow("text kept as typed: slash unescaped, UTF-8, quote escaped")
            << GatewayDirection::Setting << "gw" << QJsonObject{{"rollId", QString::fromUtf8(" a/b\"中")}}
            << QByteArray("{\"method\":\"thing/gw/config/set\",\"params\":[{\"rollId\":\" a/b\\\"\xe4\xb8\xad\"}],\"sys\":{\"ack\":1,\"src\":\"gw\"}}");
        // A large whole number must come out as plain digits, not in exponent form.
        QTest::newRow("large whole number")
            << GatewayDirection::Setting << "gw" << gatewaySettingPayload("lwpnRf0", QJsonObject{{"bf", 999999999}})
            << QByteArray(R"({"method":"thing/gw/config/set","params":[{"lwpnRf0":{"bf":999999999}}],"sys":{"ack":1,"src":"gw"}})");
        QTest::newRow("whitelist read")
            << GatewayDirection::Read << "gw" << whitelistReadPayload()
            << QByteArray(R"({"method":"thing/gw/config/get","params":[{"nodeId":1}],"sys":{"ack":0,"src":"gw"}})");
        QTest::newRow("whitelist add")
            << GatewayDirection::Setting << "gw" << whitelistAddPayload("0000ABCD")
            << QByteArray(R"({"method":"thing/gw/config/set","params":[{"nodeIdAdd":{"list":["0000ABCD"]}}],"sys":{"ack":1,"src":"gw"}})");
        // The ID is sent as typed; neither trimming nor upper-casing is applied before it goes
        // into the list.
        QTest::newRow("whitelist remove, blank and case kept")
            << GatewayDirection::Setting << "net" << whitelistRemovePayload(" 0000abcd")
            << QByteArray(R"({"method":"thing/net/config/set","params":[{"nodeIdRmv":{"list":[" 0000abcd"]}}],"sys":{"ack":1,"src":"net"}})");
        // Clearing needs no ID; it sends the flag value 1 under nodeIdClr.
        QTest::newRow("whitelist clear")
            << GatewayDirection::Setting << "gw" << whitelistClearPayload()
            << QByteArray(R"({"method":"thing/gw/config/set","params":[{"nodeIdClr":1}],"sys":{"ack":1,"src":"gw"}})");
    }

    void requestBytes()
    {
        QFETCH(GatewayDirection, direction);
        QFETCH(QString, src);
        QFETCH(QJsonObject, payload);
        QFETCH(QByteArray, expected);
        const std::optional<QByteArray> request = buildGatewayRequest(direction, src, payload);
        QVERIFY(request);
        QCOMPARE(*request, expected);
    }

    // 88 is the byte length of the first requestBytes row: 10 for {"method":, 21 for the method
    // string, 1 comma, 9 for "params":, 19 for the array, 1 comma, 6 for "sys":, 20 for the sys
    // object, 1 closing brace.
    void deviceInforReadIs88Bytes()
    {
        const auto request = buildGatewayRequest(GatewayDirection::Read, "gw", gatewayReadPayload("deviceInfor"));
        QVERIFY(request);
        QCOMPARE(request->size(), 88);
    }

    // The bare request with an empty rollId is 84 bytes, so fill holds kGatewayRequestLimit − 84
    // letters; each 'a' is one unescaped UTF-8 byte, so the padded request lands exactly on the
    // limit. One more letter must make buildGatewayRequest return nullopt, showing the limit is
    // inclusive.
    void requestOverLimitRefused()
    {
        const auto bare = buildGatewayRequest(GatewayDirection::Setting, "gw", QJsonObject{{"rollId", QString()}});
        QVERIFY(bare);
        const QString fill(kGatewayRequestLimit - bare->size(), QLatin1Char('a'));
        const auto atLimit = buildGatewayRequest(GatewayDirection::Setting, "gw", QJsonObject{{"rollId", fill}});
        QVERIFY(atLimit);
        QCOMPARE(atLimit->size(), kGatewayRequestLimit);
        QVERIFY(!buildGatewayRequest(GatewayDirection::Setting, "gw", QJsonObject{{"rollId", fill + "a"}}));
    }

    // Taken together the rows require: one JSON object at top level, method exactly the string
    // thing/sv/config/push, params a non-empty array whose elements are all objects, and the named
    // member itself an object.
    void groupExtraction_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("groupJson");

        // Shared prefix; each row appends the params value and the closing brace.
        const QByteArray push = R"({"method":"thing/sv/config/push","params":)";
        QTest::newRow("group found") << push + R"([{"uart485":{"br":9600,"fm":1}}]})" << "uart485" << true
                                     << QByteArray(R"({"br":9600,"fm":1})");
        QTest::newRow("other members ignored")
            << QByteArray(R"({"id":7,"method":"thing/sv/config/push","params":[{"x":1,"uart485":{}}],"sys":{}})")
            << "uart485" << true << QByteArray("{}");
        // With the group at elements 0 and 2, the later value br 9600 is returned rather than
        // 1200.
        QTest::newRow("last match wins")
            << push + R"([{"uart485":{"br":1200}},{"intNet":{}},{"uart485":{"br":9600}}]})" << "uart485" << true
            << QByteArray(R"({"br":9600})");
        // The method string is compared case-sensitively.
        QTest::newRow("method case differs")
            << QByteArray(R"({"method":"thing/SV/config/push","params":[{"uart485":{}}]})") << "uart485" << false
            << QByteArray();
        QTest::newRow("method not a string")
            << QByteArray(R"({"method":1,"params":[{"uart485":{}}]})") << "uart485" << false << QByteArray();
        QTest::newRow("method missing") << QByteArray(R"({"params":[{"uart485":{}}]})") << "uart485" << false
                                        << QByteArray();
        QTest::newRow("params not an array") << push + R"({"uart485":{}}})" << "uart485" << false << QByteArray();
        QTest::newRow("params empty") << push + "[]}" << "uart485" << false << QByteArray();
        // One non-object element rejects the whole reply, even when the group was already found
        // before it.
        QTest::newRow("non-object element after the group")
            << push + R"([{"uart485":{"br":9600}},5]})" << "uart485" << false << QByteArray();
        // A group whose value is the number 1, the form used in read requests, is not accepted as
        // a group.
        QTest::newRow("group as a number") << push + R"([{"deviceInfor":1}]})" << "deviceInfor" << false
                                           << QByteArray();
        QTest::newRow("group absent") << push + R"([{"intNet":{}}]})" << "uart485" << false << QByteArray();
        // The name searched for comes from gatewayReplyGroupName; the reply carries the lwpnRf2
        // spelling, and the row expects no match.
        QTest::newRow("radio request name in reply")
            << push + R"([{"lwpnRf2":{"ch":3}}]})" << gatewayReplyGroupName(gatewayModelTraits(GatewayModel::GW_D48).groups[2], 2)
            << false << QByteArray();
        // A second object after the first makes the reply invalid JSON, so nothing is extracted.
        QTest::newRow("two objects back to back")
            << push + R"([{"uart485":{}}]})" + push + R"([{"uart485":{}}]})" << "uart485" << false << QByteArray();
        QTest::newRow("not JSON") << QByteArray("OK") << "uart485" << false << QByteArray();
        QTest::newRow("array at top level") << QByteArray(R"([{"uart485":{}}])") << "uart485" << false
                                            << QByteArray();
        QTest::newRow("empty reply") << QByteArray() << "uart485" << false << QByteArray();
    }

    void groupExtraction()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, group);
        QFETCH(bool, found);
        QFETCH(QByteArray, groupJson);
        const std::optional<QJsonObject> extracted = extractGatewayGroup(reply, group);
        // Presence is compared first; the object is only dereferenced when a match was expected.
        QCOMPARE(bool(extracted), found);
        if (found)
            QCOMPARE(compact(*extracted), groupJson);
    }

    // Pins how the two model tables differ. Groups are looked up by both get_params_ and
    // set_params_ command names. The radio group's request name is lwpnRf plus the index and its
    // reply name lwqnRf plus the index, while the base group uses deviceInfor both ways whatever
    // the index.
    void modelDifferences()
    {
        const GatewayModelTraits& d48 = gatewayModelTraits(GatewayModel::GW_D48);
        const GatewayModelTraits& d48b = gatewayModelTraits(GatewayModel::GW_D48B);
        QCOMPARE(d48.modelCode, QString("GW_D48"));
        QCOMPARE(d48b.modelCode, QString("GW_D48B"));
        QCOMPARE(field(*findGatewayGroup(d48, "get_params_uart"), "br")->rowKey, QString("set_rfBaudrate"));
        QCOMPARE(field(*findGatewayGroup(d48b, "set_params_uart"), "br")->rowKey, QString("set_uartBaudrate"));
        // The bandwidth offset is added to the drop-down index on send and taken off on read; see
        // the radio rows in settingFields and readBack.
        QCOMPARE(field(*findGatewayGroup(d48, "set_params_rf"), "lr_bw")->indexOffset, 0);
        QCOMPARE(field(*findGatewayGroup(d48b, "set_params_rf"), "lr_bw")->indexOffset, 7);
        QVERIFY(!d48.hasWhitelist && !d48.hasPingConsole);
        QVERIFY(d48b.hasWhitelist && d48b.hasPingConsole);
        QCOMPARE(d48.groups.size(), 7);
        QVERIFY(!findGatewayGroup(d48, "get_params"));
        const GatewayGroup& radio = *findGatewayGroup(d48, "get_params_rf");
        QCOMPARE(gatewayRequestGroupName(radio, 2), QString("lwpnRf2"));
        QCOMPARE(gatewayReplyGroupName(radio, 2), QString("lwqnRf2"));
        const GatewayGroup& base = *findGatewayGroup(d48, "set_params_base");
        QCOMPARE(gatewayRequestGroupName(base, 2), QString("deviceInfor"));
        QCOMPARE(gatewayReplyGroupName(base, 2), QString("deviceInfor"));
    }

    // sent is false where gatewaySettingFields returns nullopt, meaning the whole group is refused
    // rather than sent without a field.
    void settingFields_data()
    {
        QTest::addColumn<GatewayModel>("model");
        QTest::addColumn<QString>("command");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QByteArray>("fields");

        // Shared radio rows; the set_rfbaudrate and set_rfFreqBand rows produce no members in the
        // radio group on either model.
        const Rows radioRows{{"set_rfbaudrate", combo(2)}, {"set_rfFreqBand", combo(1)}, {"set_rfBaseFreq", spin(433000000)},
            {"set_channel", spin(5)}, {"set_channelStep", spin(100)}, {"set_rf_bandwind", combo(1, "250")},
            {"set_rf_coderate", combo(2, "4/7")}, {"set_rf_sf", combo(0, "7")}, {"set_rfPower", combo(7, "0")}};
        // Worked: bandwidth index 1 + offset 0 gives lr_bw 1; coding-rate index 2 + 1 gives lr_cr
        // 3; spreading factor comes from the text "7"; power uses index 7, not its text "0"; bf,
        // ch and cs are copied from spin values.
        QTest::newRow("GW_D48 radio: no br or band, coding rate + 1")
            << GatewayModel::GW_D48 << "set_params_rf" << radioRows << true
            << QByteArray(R"({"bf":433000000,"ch":5,"cs":100,"lr_bw":1,"lr_cr":3,"lr_sf":7,"pwr":7})");
        // Identical rows on GW_D48B: only bandwidth changes, 1 + 7 = 8.
        QTest::newRow("GW_D48B radio: bandwidth + 7")
            << GatewayModel::GW_D48B << "set_params_rf" << radioRows << true
            << QByteArray(R"({"bf":433000000,"ch":5,"cs":100,"lr_bw":8,"lr_cr":3,"lr_sf":7,"pwr":7})");
        Rows noCurrent = radioRows;
        // A single drop-down with index -1 refuses the whole group.
        noCurrent["set_rfPower"] = combo(-1);
        QTest::newRow("drop-down without a current item") << GatewayModel::GW_D48B << "set_params_rf" << noCurrent
                                                          << false << QByteArray();
        Rows emptyText = radioRows;
        // The spreading factor is read from the text, so empty text refuses the group.
        emptyText["set_rf_sf"] = combo(-1, "");
        QTest::newRow("spreading factor without a text") << GatewayModel::GW_D48B << "set_params_rf" << emptyText
                                                         << false << QByteArray();
        // Only netCh (index 2) and appId leave the base group; the console, device ID and
        // clientNumb rows are present but produce no members.
        QTest::newRow("base: netCh and appId only")
            << GatewayModel::GW_D48 << "set_params_base"
            << Rows{{"net_mode_channel", combo(2)}, {"enable_console", combo(1)}, {"device_id", line("0000ABCD")},
                   {"app_id", line("00000001")}, {"clientNumb", line("7")}}
            << true << QByteArray(R"({"appId":"00000001","netCh":2})");
        // br is taken from the drop-down text 115200 and sent as a number, while fm uses the
        // index.
        QTest::newRow("uart rate as its number")
            << GatewayModel::GW_D48 << "set_params_uart"
            << Rows{{"set_rfBaudrate", combo(6, "115200")}, {"uart_device_type", combo(0)}} << true
            << QByteArray(R"({"br":115200,"fm":0})");
        // GW_D48B reads br from set_uartBaudrate (9600) and ignores the set_rfBaudrate row.
        QTest::newRow("GW_D48B uart row key")
            << GatewayModel::GW_D48B << "set_params_uart"
            << Rows{{"set_rfBaudrate", combo(0, "1200")}, {"set_uartBaudrate", combo(3, "9600")}} << true
            << QByteArray(R"({"br":9600})");
        // Rows the reader lacks are left out of the object rather than refusing the group.
        QTest::newRow("missing rows left out") << GatewayModel::GW_D48 << "set_params_intNetData"
                                               << Rows{{"intNet_dia", line("192.168.1.10")}, {"intNet_lp", spin(8080)}}
                                               << true << QByteArray(R"({"dia":"192.168.1.10","lp":8080})");
        // With no rows at all, the group is still sent as an empty object.
        QTest::newRow("no rows: empty group") << GatewayModel::GW_D48 << "set_params_netMainConfig" << Rows() << true
                                              << QByteArray("{}");
        // Row keys carry the _netClientConfig suffix; the _netData row is ignored, an empty url
        // line still goes out as "", and the password keeps its inner blank.
        QTest::newRow("server channel with password")
            << GatewayModel::GW_D48 << "set_params_netClientConfig"
            << Rows{{"net_protocol_mode_netClientConfig", combo(4)}, {"net_heart_period_netClientConfig", spin(60)},
                   {"server_port_netClientConfig", spin(1883)}, {"server_url_netClientConfig", line("")},
                   {"server_ip_addr_netClientConfig", line("10.0.0.1")},
                   {"mqtt_user_name_netClientConfig", line("u")}, {"mqtt_user_password_netClientConfig", line("p w")},
                   {"server_port_netData", spin(1)}}
            << true << QByteArray(R"({"hp":60,"ip":"10.0.0.1","mla":"u","mlp":"p w","np":4,"port":1883,"url":""})");
    }

    void settingFields()
    {
        QFETCH(GatewayModel, model);
        QFETCH(QString, command);
        QFETCH(Rows, rows);
        QFETCH(bool, sent);
        QFETCH(QByteArray, fields);
        const GatewayGroup* group = findGatewayGroup(gatewayModelTraits(model), command);
        QVERIFY(group);
        const std::optional<QJsonObject> object = gatewaySettingFields(group->fields, reader(rows));
        QCOMPARE(bool(object), sent);
        if (sent)
            QCOMPARE(compact(*object), fields);
    }

    // Client-code text: decimal with leading zeros and surrounding blanks allowed, the full signed
    // 32-bit range accepted; overflow, letters, a hex prefix, empty text and a lone sign are
    // refused.
    void clientCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("number");

        QTest::newRow("initial text") << "02" << true << 2;
        QTest::newRow("blanks around") << " 17 " << true << 17;
        QTest::newRow("lowest") << "-2147483648" << true << INT_MIN;
        QTest::newRow("highest") << "2147483647" << true << INT_MAX;
        QTest::newRow("above 32 bits") << "2147483648" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("sign alone") << "-" << false << 0;
    }

    // The client code is sent through its own field and group, and the payload wraps it as
    // deviceInfor with a cltNumb member holding the parsed number.
    void clientCode()
    {
        QFETCH(QString, text);
        QFETCH(bool, sent);
        QFETCH(int, number);
        const GatewayModelTraits& traits = gatewayModelTraits(GatewayModel::GW_D48B);
        QCOMPARE(traits.clientCodeCommand, QString("clientNumb"));
        const auto fields = gatewaySettingFields({traits.clientCodeField}, reader(Rows{{"clientNumb", line(text)}}));
        QCOMPARE(bool(fields), sent);
        if (sent) {
            const QJsonObject payload = gatewaySettingPayload(traits.clientCodeGroup, *fields);
            QCOMPARE(compact(payload), QByteArray(R"({"deviceInfor":{"cltNumb":)") + QByteArray::number(number) + "}}");
        }
    }

    // kind names the widget property written; number or text carries the value, and unused columns
    // stay 0 or empty.
    void readBack_data()
    {
        QTest::addColumn<GatewayModel>("model");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QByteArray>("member"); // {"v": <value>}, empty for missing
        QTest::addColumn<bool>("written");
        QTest::addColumn<GatewayReadKind>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");

        using R = GatewayReadKind;
        const auto D48 = GatewayModel::GW_D48;
        const auto D48B = GatewayModel::GW_D48B;
        QTest::newRow("combo index") << D48 << "get_params_base" << "netCh" << QByteArray("2") << true << R::ComboIndex << 2 << "";
        QTest::newRow("device id text") << D48 << "get_params_base" << "dvId" << QByteArray("\"0000ABCD\"") << true << R::LineText << 0 << "0000ABCD";
        // The number 2 from the reply is written into a line edit as the text "2".
        QTest::newRow("client code into its line edit") << D48 << "get_params_base" << "cltNumb" << QByteArray("2") << true << R::NumberAsLineText << 0 << "2";
        QTest::newRow("version into the label") << D48 << "get_params_base" << "ver" << QByteArray("\"1.0.3\"") << true << R::LabelText << 0 << "1.0.3";
        QTest::newRow("uart rate as text") << D48 << "get_params_uart" << "br" << QByteArray("9600") << true << R::ComboText << 0 << "9600";
        // Type mismatches are skipped: br must be a number, and dvId must be a string.
        QTest::newRow("uart rate as a string skipped") << D48 << "get_params_uart" << "br" << QByteArray("\"9600\"") << false << R::Never << 0 << "";
        QTest::newRow("text field as a number skipped") << D48 << "get_params_base" << "dvId" << QByteArray("5") << false << R::Never << 0 << "";
        QTest::newRow("member missing") << D48 << "get_params_base" << "netCh" << QByteArray() << false << R::Never << 0 << "";
        // Reading inverts the send rule: lr_cr 3 − 1 gives index 2, and 0 gives -1, no current
        // item.
        QTest::newRow("coding rate minus one") << D48 << "get_params_rf" << "lr_cr" << QByteArray("3") << true << R::ComboIndex << 2 << "";
        QTest::newRow("coding rate 0: no current item") << D48 << "get_params_rf" << "lr_cr" << QByteArray("0") << true << R::ComboIndex << -1 << "";
        QTest::newRow("GW_D48 bandwidth as is") << D48 << "get_params_rf" << "lr_bw" << QByteArray("3") << true << R::ComboIndex << 3 << "";
        // GW_D48B: 9 − 7 = 2; 6 − 7 gives -1; INT_MIN − 7 must not wrap round to a large index and
        // also gives -1.
        QTest::newRow("GW_D48B bandwidth minus 7") << D48B << "get_params_rf" << "lr_bw" << QByteArray("9") << true << R::ComboIndex << 2 << "";
        QTest::newRow("GW_D48B bandwidth 6: no current item") << D48B << "get_params_rf" << "lr_bw" << QByteArray("6") << true << R::ComboIndex << -1 << "";
        QTest::newRow("lowest number minus 7 stays without item") << D48B << "get_params_rf" << "lr_bw" << QByteArray("-2147483648") << true << R::ComboIndex << -1 << "";
        QTest::newRow("spreading factor as text") << D48B << "get_params_rf" << "lr_sf" << QByteArray("8") << true << R::ComboText << 0 << "8";
        // A fraction or a value beyond 32 bits is still written, but as 0.
        QTest::newRow("fraction reads as 0") << D48 << "get_params_rf" << "ch" << QByteArray("1.5") << true << R::SpinValue << 0 << "";
        QTest::newRow("beyond 32 bits reads as 0") << D48 << "get_params_rf" << "bf" << QByteArray("3000000000") << true << R::SpinValue << 0 << "";
        QTest::newRow("large spin value") << D48 << "get_params_rf" << "bf" << QByteArray("999999999") << true << R::SpinValue << 999999999 << "";
        QTest::newRow("password text") << D48 << "get_params_netData" << "mlp" << QByteArray("\"s3cret\"") << true << R::LineText << 0 << "s3cret";
    }

    void readBack()
    {
        QFETCH(GatewayModel, model);
        QFETCH(QString, command);
        QFETCH(QString, json);
        QFETCH(QByteArray, member);
        QFETCH(bool, written);
        QFETCH(GatewayReadKind, kind);
        QFETCH(int, number);
        QFETCH(QString, text);
        const GatewayGroup* group = findGatewayGroup(gatewayModelTraits(model), command);
        QVERIFY(group);
        const GatewayField* f = field(*group, json);
        QVERIFY(f);
        // An empty member leaves the object empty, so value("v") is undefined and exercises the
        // missing-member path.
        const QJsonObject reply = member.isEmpty() ? QJsonObject() : object("{\"v\":" + member + "}");
        const std::optional<GatewayRowWrite> write = gatewayReadBack(*f, reply.value("v"));
        QCOMPARE(bool(write), written);
        if (written) {
            QCOMPARE(write->kind, kind);
            QCOMPARE(write->number, number);
            QCOMPARE(write->text, text);
        }
    }

    // Each of these base fields yields no send value whatever the row holds; cltNumb goes out only
    // through the client-code group tested above.
    void fieldsNeverRead()
    {
        // The send-only and read-only columns of the tables.
        const GatewayGroup& base = *findGatewayGroup(gatewayModelTraits(GatewayModel::GW_D48), "get_params_base");
        QVERIFY(!gatewaySendValue(*field(base, "dbe"), combo(1)));
        QVERIFY(!gatewaySendValue(*field(base, "cltNumb"), line("2")));
        QVERIFY(!gatewaySendValue(*field(base, "ver"), line("1.0")));
    }

    // extracted tells whether the nodeId group is found as an object; listed tells whether
    // decodeWhitelist returns a list. A missing or non-array list gives nullopt, so the shown list
    // is kept, while an empty array gives an empty list.
    void whitelistDecoding_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("extracted");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QStringList>("ids");

        const QByteArray push = R"({"method":"thing/sv/config/push","params":[)";
        QTest::newRow("two IDs in order") << push + R"({"nodeId":{"list":["0000ABCD","0000ABCE"]}}]})" << true << true
                                          << QStringList{"0000ABCD", "0000ABCE"};
        // Only string elements are kept, in their order; numbers, null, objects, arrays and
        // booleans are dropped.
        QTest::newRow("mixed types: strings only")
            << push + R"({"nodeId":{"list":["A",5,null,{"x":1},["B"],"C",true]}}]})" << true << true
            << QStringList{"A", "C"};
        QTest::newRow("empty list empties") << push + R"({"nodeId":{"list":[]}}]})" << true << true << QStringList();
        QTest::newRow("missing list keeps") << push + R"({"nodeId":{}}]})" << true << false << QStringList();
        QTest::newRow("list not an array keeps") << push + R"({"nodeId":{"list":"A"}}]})" << true << false
                                                 << QStringList();
        QTest::newRow("nodeId as a number refused") << push + R"({"nodeId":1}]})" << false << false << QStringList();
    }

    void whitelistDecoding()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, extracted);
        QFETCH(bool, listed);
        QFETCH(QStringList, ids);
        const std::optional<QJsonObject> group = extractGatewayGroup(reply, whitelistGroup());
        QCOMPARE(bool(group), extracted);
        // When extraction fails, no decode is attempted.
        if (!group)
            return;
        const std::optional<QStringList> list = decodeWhitelist(*group);
        QCOMPARE(bool(list), listed);
        if (list)
            QCOMPARE(*list, ids);
    }
};

// Generates main() with a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(tst_GatewayCodecs)
#include "tst_gatewaycodecs.moc"
