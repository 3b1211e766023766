#pragma once

// A simulated 4G/Ethernet gateway (GW_D48 or GW_D48B): answers the tool's
// JSON requests as the gateway would. It keeps every settings group and the
// node whitelist, answers a read with
// {"method":"thing/sv/config/push","params":[...]} and a setting with a
// short text. Its defaults are codes the played model's form can show. Put
// it behind a PtyModule (with jsonObjectFrames()) or a GatewayRelay.

#include "protocols/gatewayfields.h"
#include "tools/modsim/ptymodule.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>
#include <optional>

namespace modsim {

class GatewaySimulator {
public:
    explicit GatewaySimulator(GatewayModel model);

    // The reply to one request; empty when the gateway stays silent.
    QByteArray answer(const QByteArray& request);
    std::function<QByteArray(const QByteArray&)> answerer()
    {
        return [this](const QByteArray& request) { return answer(request); };
    }

    // A group as the gateway keeps it, by its reply name ("lwqnRf0" for the
    // radio of channel 0).
    QJsonObject group(const QString& name) const { return m_groups.value(name); }
    void setGroup(const QString& name, const QJsonObject& values) { m_groups[name] = values; }
    // Every group, by its reply name.
    QMap<QString, QJsonObject> groups() const { return m_groups; }
    QStringList whitelist() const { return m_whitelist; }
    void setWhitelist(const QStringList& ids) { m_whitelist = ids; }
    QString rollId() const { return m_rollId; }
    int factoryResets() const { return m_factoryResets; }
    int restarts() const { return m_restarts; }

    // Answers every request with these bytes instead (empty: silent);
    // nothing: answers as the gateway.
    void setReplyOverride(std::optional<QByteArray> reply) { m_override = std::move(reply); }
    void setSilent(bool silent) { m_silent = silent; }

    // Every request received, in order.
    QList<QByteArray> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    static QByteArray settingReply() { return QByteArrayLiteral("ok"); }

private:
    void resetGroups();
    QJsonObject readGroup(const QString& name) const;
    void apply(const QString& name, const QJsonValue& value);

    GatewayModel m_model;
    QMap<QString, QJsonObject> m_groups;
    QStringList m_whitelist;
    QString m_rollId;
    int m_factoryResets = 0;
    int m_restarts = 0;
    bool m_silent = false;
    std::optional<QByteArray> m_override;
    QList<QByteArray> m_requests;
};

// Requests framed as whole JSON objects: bytes before the first "{" are
// dropped, a request ends where its outer braces balance.
PtyModule::Framer jsonObjectFrames();

}
