// The reply decoder of the window: one module reply into the log tab.
#include "app/mainwindow.h"

#include "common/logdisplay.h"
#include "common/registry.h"
#include "protocols/configframe.h"
#include "protocols/paramreply.h"

#include <QDebug>
#include <QLabel>
#include <QListWidget>

// Turns one reply into feedback for the model in the selected list row. It looks up that model's
// decoder layout and drops replies that fail verdictReplyPassesCheck, then branches on the second
// byte. An acknowledge or a refusal only sets the process status and logs one line. A parameter
// reply is decoded with the layout, rendered into log lines against the model's option lists,
// traced, and finally shown in the software version label. Any other code, a missing row or
// layout, or a failed decode changes nothing in the window.
void MainWindow::decodeCmdProcess(QByteArray src)
{
    // The model shown in the selected row, also while the list is filtered.
    const int row = listWidget_list ? listWidget_list->currentRow() : -1;
    // currentRow is -1 with nothing selected, and the upper bound guards a row beyond the filtered
    // list.
    if (row < 0 || row >= shownModelList.size())
        return;
    const int deviceType = shownModelList.at(row).deviceType;
    const std::optional<ReplyLayout> layout = decoderLayoutForModel(deviceType);
    if (!layout || !verdictReplyPassesCheck(src))
        return;

    switch (quint8(src.at(1))) {
    case REPLY_ACK:
        proccessStatus(2000, PROCESS_STATUS_OK, QString());
        logDisplay_ui->set(QStringLiteral("收到应答"));
        return;
    case REPLY_NACK:
        proccessStatus(2000, PROCESS_STATUS_FAIL, QString());
        logDisplay_ui->set(QStringLiteral("配置失败"));
        return;
    case REPLY_PARAMS:
        qDebug().noquote() << QStringLiteral("currentRow=%1").arg(row);
        break;
    default:
        return;
    }

    const std::optional<ParamReply> reply = decodeParamReply(src, *layout);
    if (!reply) {
        if (*layout == ReplyLayout::Long110)
            qDebug().noquote() << QStringLiteral("crc error src len=%1 target len=%2").arg(src.size()).arg(110);
        return;
    }
    proccessStatus(2000, PROCESS_STATUS_OK, QString());

    const deviceModel_ts& model = registryView().at(deviceType);
    ReplyOptionLists lists;
    lists.freqBand = freqBandList;
    lists.rfPower = model.rfPowerList;
    lists.rfBaud = model.rfBaudList;
    lists.uartBaud = model.uartBaudList;
    lists.uartOutput = model.uartOutputList;
    lists.protocolMode = model.protocolModeList;
    lists.packetFormatCount = packetFormatList.size();
    const QStringList lines = paramReplyLogLines(*reply, lists);
    for (const QString& line : lines)
        logDisplay_ui->set(line);

    traceParamReplyHead(*reply);
    qDebug() << "uartOutputMode:" << shownOutputMode(*reply, lists.packetFormatCount);
    if (*layout == ReplyLayout::Sync32)
        qDebug().noquote() << lines.last();

    label_softVersion->setText(softVersionText(reply->softVersion));
}
