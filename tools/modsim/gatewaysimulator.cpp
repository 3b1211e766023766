/*
 * Plays a gateway's JSON configuration service. answer() records each request, then returns a
 * forced reply, stays silent, or parses a JSON object whose method ends in "/config/set" or
 * "/config/get". Sets go key by key through apply(), which edits the whitelist, the roll ID or the
 * counters, or merges values into a stored group. Gets go key by key through readGroup(), whose
 * one-entry objects make up the push reply. Radio groups are stored only under the reply prefix,
 * and both paths map a request-prefixed name onto that stored group. resetGroups() fills the
 * defaults at construction and again on a "factory" set.
 */
#include "tools/modsim/gatewaysimulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace modsim {

namespace {
const QString requestRadioPrefix = QStringLiteral("lwpnRf");
const QString replyRadioPrefix = QStringLiteral("lwqnRf");

QJsonObject serverDefaults(int protocol)
{
    // All three server groups share these values and differ only in the protocol code passed in: 1
    // for "server", 4 for "clientServer" and "mainServer".
    return {{"np", protocol}, {"hp", 60}, {"port", 1883}, {"url", "mqtt.example.test"}, {"ip", "127.0.0.1"},
        {"mla", "user"}, {"mlp", "secret"}};
}

// 125 kHz, the bandwidth both forms open on: GW_D48 codes 62.5..500 kHz as
// 0..3, GW_D48B codes 125..500 kHz as 7..9.
int bandwidth125kHz(GatewayModel model)
{
    return model == GatewayModel::GW_D48B ? 7 : 1;
}

QJsonObject radioDefaults(GatewayModel model)
{
    return {{"br", 2}, {"band", 1}, {"bf", 433000000}, {"ch", 0}, {"cs", 100}, {"lr_bw", bandwidth125kHz(model)},
        {"lr_cr", 1}, {"lr_sf", 7}, {"pwr", 0}};
}

// Keys in from overwrite, and keys absent from from are kept, so a partial set changes only what
// it names: into {br:2, ch:0} and from {ch:5} give {br:2, ch:5}.
QJsonObject merged(QJsonObject into, const QJsonObject& from)
{
    for (auto it = from.begin(); it != from.end(); ++it)
        into.insert(it.key(), it.value());
    return into;
}

// Expects {"list":[...]}; a value that is not an object, or has no "list" array, gives an empty
// list, and a non-string entry becomes an empty string.
QStringList listOf(const QJsonValue& value)
{
    QStringList ids;
    for (const QJsonValue& id : value.toObject().value(QStringLiteral("list")).toArray())
        ids << id.toString();
    return ids;
}
}

GatewaySimulator::GatewaySimulator(GatewayModel model)
    : m_model(model)
{
    resetGroups();
}

void GatewaySimulator::resetGroups()
{
    m_groups.clear();
    m_groups["deviceInfor"] = QJsonObject{{"netCh", 0}, {"dbe", 0}, {"dvId", "00000001"}, {"appId", "00000000"},
        {"cltNumb", 2}, {"ver", "1.0.0"}};
    m_groups["uart485"] = QJsonObject{{"br", 115200}, {"fm", 0}};
    // Three radio channels, 0 to 2, each stored under its reply name with the model's defaults.
    for (int channel = 0; channel < 3; ++channel)
        m_groups[replyRadioPrefix + QString::number(channel)] = radioDefaults(m_model);
    m_groups["intNet"] = QJsonObject{{"dnia", "192.168.1.1"}, {"dia", "192.168.1.10"}, {"dsm", "255.255.255.0"},
        {"lp", 5000}};
    m_groups["server"] = serverDefaults(1);
    m_groups["clientServer"] = serverDefaults(4);
    m_groups["mainServer"] = serverDefaults(4);
    // A factory set also empties the whitelist, but the roll ID and the counters survive it.
    m_whitelist.clear();
}

QJsonObject GatewaySimulator::readGroup(const QString& name) const
{
    // "nodeId" is answered from the whitelist, not from a stored group.
    if (name == QLatin1String("nodeId")) {
        QJsonArray list;
        for (const QString& id : m_whitelist)
            list.append(id);
        return {{name, QJsonObject{{"list", list}}}};
    }
    // A request name such as "lwpnRf1" is answered under "lwqnRf1". A channel with no stored group
    // still yields an entry, holding an empty object.
    if (name.startsWith(requestRadioPrefix)) {
        const QString replyName = replyRadioPrefix + name.mid(requestRadioPrefix.size());
        return {{replyName, m_groups.value(replyName)}};
    }
    if (m_groups.contains(name))
        return {{name, m_groups.value(name)}};
    // An unknown name gives an empty object, which answer() leaves out of the push.
    return {};
}

void GatewaySimulator::apply(const QString& name, const QJsonValue& value)
{
    if (name == QLatin1String("nodeIdAdd")) {
        // Ids are appended without a duplicate check, so an id added twice is listed twice.
        // removeAll() then drops every copy.
        m_whitelist << listOf(value);
    } else if (name == QLatin1String("nodeIdRmv")) {
        for (const QString& id : listOf(value))
            m_whitelist.removeAll(id);
    } else if (name == QLatin1String("nodeIdClr")) {
        m_whitelist.clear();
    } else if (name == QLatin1String("rollId")) {
        m_rollId = value.toString();
    } else if (name == QLatin1String("factory")) {
        ++m_factoryResets;
        resetGroups();
    } else if (name == QLatin1String("restart")) {
        ++m_restarts;
    } else if (value.isObject()) {
        const QString kept
            = name.startsWith(requestRadioPrefix) ? replyRadioPrefix + name.mid(requestRadioPrefix.size()) : name;
        m_groups[kept] = merged(m_groups.value(kept), value.toObject());
    }
}

QByteArray GatewaySimulator::answer(const QByteArray& request)
{
    // Recorded before the override and silence checks, so requests() also holds the requests that
    // went unanswered.
    m_requests << request;
    if (m_override)
        return *m_override;
    if (m_silent)
        return QByteArray();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(request, &error);
    // Bad JSON, or a top level that is an array, gets a text error instead of JSON.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return QByteArrayLiteral("error: not a JSON object");
    const QJsonObject object = doc.object();
    const QString method = object.value(QStringLiteral("method")).toString();
    const QJsonArray params = object.value(QStringLiteral("params")).toArray();
    // The method is matched by its suffix only, so any prefix is accepted. Within one params
    // object, keys are applied in QJsonObject's sorted key order, not in the order they were sent.
    if (method.endsWith(QLatin1String("/config/set"))) {
        for (const QJsonValue& element : params) {
            const QJsonObject payload = element.toObject();
            for (auto it = payload.begin(); it != payload.end(); ++it)
                apply(it.key(), it.value());
        }
        // The same short text comes back whatever was applied, including when nothing matched.
        return settingReply();
    }
    if (!method.endsWith(QLatin1String("/config/get")))
        return QByteArrayLiteral("error: unknown method");
    QJsonArray pushed;
    for (const QJsonValue& element : params) {
        const QJsonObject payload = element.toObject();
        for (auto it = payload.begin(); it != payload.end(); ++it) {
            const QJsonObject item = readGroup(it.key());
            if (!item.isEmpty())
                pushed.append(item);
        }
    }
    // Only groups that were found are pushed, so a get for unknown names yields an empty params
    // array.
    const QJsonObject reply{{"method", "thing/sv/config/push"}, {"params", pushed}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

PtyModule::Framer jsonObjectFrames()
{
    // Cuts one whole object off the front of pending. Braces inside strings, and escaped quotes,
    // do not count. Trace: pending xx{"a":"}"}{ drops xx, ignores the quoted }, closes at depth 0,
    // and returns {"a":"}"}, leaving { pending.
    return [](QByteArray& pending) -> std::optional<QByteArray> {
        const int start = pending.indexOf('{');
        if (start < 0) {
            // No opening brace at all means nothing can start a request, so everything buffered is
            // discarded.
            pending.clear();
            return std::nullopt;
        }
        pending.remove(0, start);
        int depth = 0;
        bool inString = false;
        bool escaped = false;
        for (int i = 0; i < pending.size(); ++i) {
            const char c = pending.at(i);
            if (inString) {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                const QByteArray request = pending.left(i + 1);
                pending.remove(0, i + 1);
                return request;
            }
        }
        // An unbalanced object stays buffered, now starting at its brace, until more bytes arrive.
        return std::nullopt;
    };
}

}
