// modsim: plays a LoRa module behind a pseudo-terminal (and, with --mqtt,
// behind a simulated gateway on a broker). The first line printed is the
// serial port path to open in the tool.
#include "tools/modsim/countdownmodule.h"
#include "tools/modsim/gatewayrelay.h"
#include "tools/modsim/modulesimulator.h"
#include "tools/modsim/ptymodule.h"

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
    if (type == QtDebugMsg)
        return;
    QTextStream(stderr) << qFormatLogMessage(type, context, text) << "\n";
}
}

int main(int argc, char** argv)
{
    qInstallMessageHandler(dropDebugTraces);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated LoRa module on a pseudo-terminal"));
    parser.addHelpOption();
    const QCommandLineOption modelOption(QStringLiteral("model"),
        QStringLiteral("Model code: %1.").arg(modsim::modelCodes().join(QStringLiteral(", "))), QStringLiteral("code"),
        QStringLiteral("RM1104"));
    const QCommandLineOption versionOption(QStringLiteral("version"),
        QStringLiteral("Software version byte in hexadecimal (12 reads as 1.2)."), QStringLiteral("hex"),
        QStringLiteral("10"));
    const QCommandLineOption faultOption(QStringLiteral("fault"),
        QStringLiteral("none, no-reply, wrong-crc, wrong-length or refuse."), QStringLiteral("mode"),
        QStringLiteral("none"));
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
    const std::optional<modsim::ModelProfile> profile = modsim::profileFor(parser.value(modelOption));
    if (!profile) {
        err << "unknown model " << parser.value(modelOption) << "\n";
        return 2;
    }
    const std::optional<modsim::Fault> fault = modsim::faultFromName(parser.value(faultOption));
    bool versionOk = false;
    const uint version = parser.value(versionOption).toUInt(&versionOk, 16);
    if (!fault || !versionOk || version > 0xFF) {
        err << "bad --fault or --version\n";
        return 2;
    }

    modsim::ModuleSimulator module(*profile);
    module.setFault(*fault);
    module.setSoftVersion(quint8(version));
    module.setRequireConfigMode(parser.isSet(configModeOption));

    std::unique_ptr<modsim::CountdownModule> countdown;
    if (profile->code == QLatin1String("RM1104_CD"))
        countdown = std::make_unique<modsim::CountdownModule>(module);
    const modsim::PtyModule::Answer answer = countdown ? countdown->answerer() : module.answerer();

    modsim::PtyModule pty(answer);
    if (!pty.isOpen()) {
        err << "cannot open a pseudo-terminal\n";
        return 1;
    }
    if (parser.isSet(splitOption))
        pty.setSplitGap(parser.value(splitOption).toInt());

    QTextStream out(stdout);
    out << pty.slavePath() << "\n";
    out.flush();

    QObject::connect(&pty, &modsim::PtyModule::requestAnswered, [&out](const QByteArray& request, const QByteArray& reply) {
        out << "<< " << request.toHex(' ') << "\n>> " << (reply.isEmpty() ? QByteArray("(silent)") : reply.toHex(' ')) << "\n";
        out.flush();
    });

    std::unique_ptr<modsim::GatewayRelay> relay;
    if (parser.isSet(mqttOption)) {
        const QStringList hostPort = parser.value(mqttOption).split(QLatin1Char(':'));
        const quint16 port = hostPort.size() == 2 ? quint16(hostPort.at(1).toUInt()) : 0;
        if (port == 0) {
            err << "bad --mqtt, expected host:port\n";
            return 2;
        }
        relay = std::make_unique<modsim::GatewayRelay>(parser.value(gatewayOption), answer);
        if (!relay->start(hostPort.at(0), port)) {
            err << "cannot reach the broker\n";
            return 1;
        }
    }

    // RM1104_CD: board traffic typed on standard input, one command a line
    // ("sign 12 P R 30", "gat 3 1 1 2 30", "raw 55 aa 00 00").
    QFile input;
    std::unique_ptr<QSocketNotifier> inputNotifier;
    if (countdown && input.open(0, QIODevice::ReadOnly)) {
        inputNotifier = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
        QObject::connect(inputNotifier.get(), &QSocketNotifier::activated, [&] {
            const QByteArray line = input.readLine();
            if (line.isEmpty()) {
                inputNotifier->setEnabled(false);
                return;
            }
            const std::optional<QByteArray> traffic = modsim::boardTraffic(QString::fromUtf8(line));
            if (!traffic) {
                err << "expected: sign <address> <P|V> <R|Y|G|W> <count> | gat <colour> <flash> <address1> <address2> <count> | raw <hex>\n";
                err.flush();
                return;
            }
            pty.send(*traffic);
            out << "=> " << traffic->toHex(' ') << "\n";
            out.flush();
        });
    }

    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    return app.exec();
}
