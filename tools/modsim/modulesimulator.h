#pragma once

// A simulated LoRa module: answers configuration frames as the module
// would, keeps its settings and configuration mode, and can misbehave on
// purpose (no reply, wrong CRC, wrong length, refusal); a reply split in
// two is the pseudo-terminal's part (PtyModule::setSplitGap).

#include "protocols/paramreply.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace modsim {

// A model the simulator can play: its code and parameter reply layout.
struct ModelProfile {
    QString code;
    ReplyLayout layout;
    // RM1102 takes its protocol mode with command 0x08.
    bool protocolOnOutputCommand = false;
    // The protocol mode code after a factory reset: one of the model's
    // options ("数据包协议" is beyond RM1102's two).
    quint8 factoryProtocol = 4;
};

std::optional<ModelProfile> profileFor(const QString& modelCode);
QStringList modelCodes();

enum class Fault {
    None,
    NoReply,     // every request goes unanswered
    WrongCrc,    // the last byte of every reply is off by one
    WrongLength, // the length byte of every reply is one too large
    Refuse,      // every command is answered with the refusal 03 EE 00 CC
};

std::optional<Fault> faultFromName(const QString& name);

class ModuleSimulator {
public:
    explicit ModuleSimulator(const ModelProfile& profile);

    const ModelProfile& profile() const { return m_profile; }

    // The reply to one request frame; empty when the module stays silent.
    QByteArray answer(const QByteArray& request);
    // answer() as a callable for a pseudo-terminal or a gateway relay.
    std::function<QByteArray(const QByteArray&)> answerer()
    {
        return [this](const QByteArray& request) { return answer(request); };
    }

    void setFault(Fault fault) { m_fault = fault; }
    Fault fault() const { return m_fault; }
    void setSoftVersion(quint8 version) { m_settings.softVersion = version; }
    // Commands answered with a refusal, whatever the fault mode.
    void setRefusedCommands(const QSet<quint8>& commands) { m_refused = commands; }
    // Answers a parameter read in another layout than the model's.
    void setReplyLayout(std::optional<ReplyLayout> layout) { m_layoutOverride = layout; }
    // Settings are answered only in configuration mode (silence otherwise).
    void setRequireConfigMode(bool require) { m_requireConfigMode = require; }

    bool inConfigMode() const { return m_inConfigMode; }
    ParamReply& settings() { return m_settings; }
    const ParamReply& settings() const { return m_settings; }
    quint32 rollId() const { return m_rollId; }
    // Every well-formed request frame so far, in order.
    QList<QByteArray> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    static QByteArray ackFrame();
    static QByteArray refusalFrame();

private:
    QByteArray verdict(bool accepted) const;
    QByteArray applyFault(QByteArray reply) const;
    bool apply(quint8 command, const QByteArray& request);
    ParamReply factorySettings() const;

    ModelProfile m_profile;
    ParamReply m_settings;
    quint32 m_rollId = 0;
    bool m_inConfigMode = false;
    bool m_requireConfigMode = false;
    Fault m_fault = Fault::None;
    QSet<quint8> m_refused;
    std::optional<ReplyLayout> m_layoutOverride;
    QList<QByteArray> m_requests;
};

}
