// modsim: plays a device behind a pseudo-terminal (and, with --mqtt, behind
// a simulated gateway on a broker): a LoRa module, a gateway (GW_D48,
// GW_D48B), the advertising module (RM0124B) or RM0302. The first line
// printed is the serial port path to open in the tool.
#include "tools/modsim/attributemodule.h"
#include "tools/modsim/countdownmodule.h"
#include "tools/modsim/gatewayrelay.h"
#include "tools/modsim/gatewaysimulator.h"
#include "tools/modsim/modulesimulator.h"
#include "tools/modsim/ptymodule.h"
#include "tools/modsim/textmodule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <memory>

namespace {
// The codec's developer traces would drown the exchange log.
void dropDebugTraces(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Debug messages are swallowed, and every other level is formatted and written to stderr with
    // a line end.
    if (type == QtDebugMsg)
        return;
    QTextStream(stderr) << qFormatLogMessage(type, context, text) << "\n";
}

// The devices that speak something else than configuration frames.
enum class Kind { Module, Gateway, Text, Attribute };

// One row per non-module device: its command-line code, how it is built in main(), and the faults
// it accepts.
struct OtherModel {
    const char* code;
    Kind kind;
    QList<modsim::Fault> faults; // the fault modes the simulator can play
    // Only read for Kind::Gateway rows; the other rows keep the default.
    GatewayModel gateway = GatewayModel::GW_D48; // the gateway played (gateways only)
};

// Built once on first call. The pointers otherModel() returns point into this static table and
// stay valid for the whole run.
const QList<OtherModel>& otherModels()
{
    using modsim::Fault;
    static const QList<OtherModel> table = {
        {"GW_D48", Kind::Gateway, {Fault::None, Fault::NoReply}, GatewayModel::GW_D48},
        {"GW_D48B", Kind::Gateway, {Fault::None, Fault::NoReply}, GatewayModel::GW_D48B},
        {"RM0124B", Kind::Text, {Fault::None}},
        {"RM0302", Kind::Attribute, {Fault::None, Fault::NoReply, Fault::WrongCrc}},
    };
    return table;
}

// Exact, case-sensitive match on the code; nullptr means the code names no device in this table.
const OtherModel* otherModel(const QString& code)
{
    for (const OtherModel& model : otherModels()) {
        if (code == QLatin1String(model.code))
            return &model;
    }
    return nullptr;
}

// The device being played, whichever kind it is.
struct Device {
    // Only the pointer for the played kind is set. A countdown module also keeps module set,
    // because it is built on top of it.
    std::unique_ptr<modsim::ModuleSimulator> module;
    std::unique_ptr<modsim::CountdownModule> countdown;
    std::unique_ptr<modsim::GatewaySimulator> gateway;
    std::unique_ptr<modsim::TextModule> text;
    std::unique_ptr<modsim::AttributeModule> attribute;
    modsim::PtyModule::Answer answer;
    // Module frames are the default; the other kinds replace the framer in main().
    modsim::PtyModule::Framer framer = modsim::PtyModule::lengthByteFrames();
    // Chooses how shown() prints this device's traffic: as text when the bytes allow it, or always
    // as hex.
    bool textual = false; // JSON and "TTM:" lines are shown as text
};

// The board traffic RM1104_CD reads on standard input: --help and the answer
// to a line that is no command both come from this one table.
struct InputField {
    const char* name;
    const char* meaning;
};

struct InputCommand {
    const char* syntax;
    const char* sends;
    QList<InputField> fields;
};

// Feeds both inputCommandsHelp() and inputCommandsSyntax(), so an added command appears in --help
// and in the error line together.
const QList<InputCommand>& inputCommands()
{
    static const QList<InputCommand> table = {
        {"sign <address> <P|V> <R|Y|G|W> <count>", "one \"$SIGN\" line",
            {{"address", "the board's address"},
                {"P|V", "P motor vehicles, V pedestrians"},
                {"R|Y|G|W", "red, yellow, green or white"},
                {"count", "the number the board shows"}}},
        {"gat <colour 0-3> <flash 0|1> <address1> <address2> <count>",
            "one GAT frame, a record for each of two boards",
            {{"colour", "0 black, 1 green, 2 yellow, 3 red"},
                {"flash", "0 steady, 1 flashing"},
                {"address1", "the first board's address, 0-31 (low 5 bits sent)"},
                {"address2", "the second board's address, 0-31 (low 5 bits sent)"},
                {"count", "the number both boards show, 0-255 (low 8 bits sent)"}}},
        {"raw <hex>", "these bytes as they are",
            {{"hex", "the bytes in hexadecimal, blanks allowed (raw 55 aa 00 00)"}}},
    };
    return table;
}

QString inputCommandsHelp()
{
    QString text = QStringLiteral("Board traffic, read from standard input with --model RM1104_CD only: one\n"
                                  "command a line, sent on the serial port as a board would send it.");
    for (const InputCommand& command : inputCommands()) {
        text += QStringLiteral("\n  %1\n      %2").arg(QLatin1String(command.syntax), QLatin1String(command.sends));
        for (const InputField& field : command.fields) {
            // A field width of -9 left-justifies each field name in nine columns, which lines the
            // meanings up under one another.
            text += QStringLiteral("\n      %1 %2")
                        .arg(QLatin1String(field.name), -9)
                        .arg(QLatin1String(field.meaning));
        }
    }
    return text;
}

QString inputCommandsSyntax()
{
    QStringList syntaxes;
    for (const InputCommand& command : inputCommands())
        syntaxes << QLatin1String(command.syntax);
    // Gives one line such as "sign ... | gat ... | raw <hex>" for the error shown after an input
    // line is rejected.
    return syntaxes.join(QStringLiteral(" | "));
}

// Text with its line ends shown as \r and \n, when the bytes are text;
// hexadecimal otherwise.
QByteArray shown(const QByteArray& bytes, bool textual)
{
    // An empty reply means the device stayed silent, and it is logged as such rather than as an
    // empty line.
    if (bytes.isEmpty())
        return QByteArrayLiteral("(silent)");
    bool isText = textual;
    for (const char c : bytes)
        isText = isText && (quint8(c) >= 0x20 || c == '\r' || c == '\n');
    if (!isText)
        return bytes.toHex(' ');
    // The replacement works on a copy, because bytes is const.
    return QByteArray(bytes).replace('\r', "\\r").replace('\n', "\\n");
}
}

int main(int argc, char** argv)
{
    // Installed before the application object exists, so messages logged during start-up are
    // filtered too.
    qInstallMessageHandler(dropDebugTraces);
    QCoreApplication app(argc, argv);
    // The --help model list joins the module profile codes with this file's other models, in that
    // order.
    QStringList codes = modsim::modelCodes();
    for (const OtherModel& model : otherModels())
        codes << QString::fromLatin1(model.code);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated module or gateway on a pseudo-terminal.\n\n") + inputCommandsHelp());
    parser.addHelpOption();
    const QCommandLineOption modelOption(QStringLiteral("model"),
        QStringLiteral("Model code: %1.").arg(codes.join(QStringLiteral(", "))), QStringLiteral("code"),
        QStringLiteral("RM1104"));
    const QCommandLineOption versionOption(QStringLiteral("version"),
        QStringLiteral("Software version byte in hexadecimal (12 reads as 1.2)."), QStringLiteral("hex"),
        QStringLiteral("10"));
    const QCommandLineOption faultOption(QStringLiteral("fault"),
        QStringLiteral("none, no-reply, wrong-crc, wrong-length or refuse (gateways: none or no-reply; RM0302: "
                       "none, no-reply or wrong-crc; RM0124B: none)."),
        QStringLiteral("mode"), QStringLiteral("none"));
    const QCommandLineOption splitOption(QStringLiteral("split-gap"),
        QStringLiteral("Send each reply in two parts with this gap in ms."), QStringLiteral("ms"));
    const QCommandLineOption configModeOption(QStringLiteral("require-config-mode"),
        QStringLiteral("Stay silent on settings outside configuration mode."));
    const QCommandLineOption mqttOption(QStringLiteral("mqtt"),
        QStringLiteral("Also serve as a gateway on this broker."), QStringLiteral("host:port"));
    const QCommandLineOption gatewayOption(QStringLiteral("gateway"),
        QStringLiteral("Gateway ID of the simulated gateway."), QStringLiteral("id"), QStringLiteral("G"));
    parser.addOptions({modelOption, versionOption, faultOption, splitOption, configModeOption, mqttOption, gatewayOption});
    parser.process(app);

    QTextStream err(stderr);
    const QString code = parser.value(modelOption);
    const std::optional<modsim::ModelProfile> profile = modsim::profileFor(code);
    const OtherModel* other = otherModel(code);
    if (!profile && !other) {
        err << "unknown model " << code << "\n";
        return 2;
    }
    const std::optional<modsim::Fault> fault = modsim::faultFromName(parser.value(faultOption));
    bool versionOk = false;
    // Read as hexadecimal, so "12" becomes 0x12, and 0x12 is what the help text calls 1.2. Values
    // above 0xFF are rejected below, because they do not fit the version byte.
    const uint version = parser.value(versionOption).toUInt(&versionOk, 16);
    if (!fault || !versionOk || version > 0xFF) {
        err << "bad --fault or --version\n";
        return 2;
    }
    // Each non-module kind accepts only its own fault list. Module profiles accept every mode that
    // faultFromName() knows.
    if (other && !other->faults.contains(*fault)) {
        err << "--fault " << parser.value(faultOption) << " is not played by " << code << "\n";
        return 2;
    }

    Device device;
    // When other is null, profile is known to be set because of the check above, so the Module
    // case can dereference it.
    switch (other ? other->kind : Kind::Module) {
    case Kind::Module:
        device.module = std::make_unique<modsim::ModuleSimulator>(*profile);
        device.module->setFault(*fault);
        device.module->setSoftVersion(quint8(version));
        device.module->setRequireConfigMode(parser.isSet(configModeOption));
        // RM1104_CD is answered through a countdown module that wraps the module simulator; the
        // module stays in charge of the settings.
        if (profile->code == QLatin1String("RM1104_CD")) {
            device.countdown = std::make_unique<modsim::CountdownModule>(*device.module);
            device.answer = device.countdown->answerer();
        } else {
            device.answer = device.module->answerer();
        }
        break;
    case Kind::Gateway:
        device.gateway = std::make_unique<modsim::GatewaySimulator>(other->gateway);
        // Gateways play no-reply only by staying silent; every other accepted fault for them is
        // none.
        device.gateway->setSilent(*fault == modsim::Fault::NoReply);
        device.answer = device.gateway->answerer();
        device.framer = modsim::jsonObjectFrames();
        device.textual = true;
        break;
    case Kind::Text:
        device.text = std::make_unique<modsim::TextModule>();
        device.answer = device.text->answerer();
        device.framer = modsim::TextModule::frames();
        device.textual = true;
        break;
    case Kind::Attribute:
        device.attribute = std::make_unique<modsim::AttributeModule>();
        device.attribute->setFault(*fault);
        device.answer = device.attribute->answerer();
        device.framer = modsim::AttributeModule::frames();
        break;
    }

    // Exits with 1 when no pseudo-terminal could be opened, and with 2 for bad arguments.
    modsim::PtyModule pty(device.answer, device.framer);
    if (!pty.isOpen()) {
        err << "cannot open a pseudo-terminal\n";
        return 1;
    }
    if (parser.isSet(splitOption))
        pty.setSplitGap(parser.value(splitOption).toInt());

    QTextStream out(stdout);
    // The slave path must be the first stdout line, and the flush makes it visible at once to a
    // process reading the pipe.
    out << pty.slavePath() << "\n";
    out.flush();

    const bool textual = device.textual;
    // Shared by the pseudo-terminal and the MQTT relay, so both kinds of exchange are logged in
    // the same "<<" and ">>" form.
    const auto showExchange = [&out, textual](const QByteArray& request, const QByteArray& reply) {
        out << "<< " << shown(request, textual) << "\n>> " << shown(reply, textual) << "\n";
        out.flush();
    };
    QObject::connect(&pty, &modsim::PtyModule::requestAnswered, showExchange);

    std::unique_ptr<modsim::GatewayRelay> relay;
    if (parser.isSet(mqttOption)) {
        const QStringList hostPort = parser.value(mqttOption).split(QLatin1Char(':'));
        // Only exactly host:port passes: "broker" or "a:b:c" gives size != 2, and a port that is
        // not a number or is 0 gives 0. Either way the run stops with exit code 2.
        const quint16 port = hostPort.size() == 2 ? quint16(hostPort.at(1).toUInt()) : 0;
        if (port == 0) {
            err << "bad --mqtt, expected host:port\n";
            return 2;
        }
        // The relay calls the same answerer as the pseudo-terminal, so requests arriving over MQTT
        // and over serial change the same device state.
        relay = std::make_unique<modsim::GatewayRelay>(parser.value(gatewayOption), device.answer);
        QObject::connect(relay.get(), &modsim::GatewayRelay::relayed, showExchange);
        // relay is captured by reference; it lives in main() until app.exec() returns, which
        // outlives the connection.
        QObject::connect(relay.get(), &modsim::GatewayRelay::ready, [&out, &relay] {
            out << "mqtt: answering " << relay->commandTopic() << " on " << relay->replyTopic() << "\n";
            out.flush();
        });
        if (!relay->start(hostPort.at(0), port)) {
            err << "cannot reach the broker\n";
            return 1;
        }
    }

    // RM1104_CD: board traffic typed on standard input (inputCommands()).
    QFile input;
    std::unique_ptr<QSocketNotifier> inputNotifier;
    // Board traffic is read only for RM1104_CD, from file descriptor 0, and only when that
    // descriptor could be opened.
    if (device.countdown && input.open(0, QIODevice::ReadOnly)) {
        inputNotifier = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
        QObject::connect(inputNotifier.get(), &QSocketNotifier::activated, [&] {
            const QByteArray line = input.readLine();
            // An empty read means end of input; the notifier is disabled so a closed stdin does
            // not fire it endlessly.
            if (line.isEmpty()) {
                inputNotifier->setEnabled(false);
                return;
            }
            const std::optional<QByteArray> traffic = modsim::boardTraffic(QString::fromUtf8(line));
            // A line that boardTraffic() cannot turn into bytes is refused with the syntax line on
            // stderr, and nothing is sent.
            if (!traffic) {
                err << "expected: " << inputCommandsSyntax() << "\n";
                err.flush();
                return;
            }
            // Sent unsolicited on the serial port, outside any request and answer, and logged with
            // "=>".
            pty.send(*traffic);
            out << "=> " << traffic->toHex(' ') << "\n";
            out.flush();
        });
    }

    // Ctrl-C or a terminate signal ends the event loop, so main() returns through its normal
    // cleanup.
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    return app.exec();
}
