#pragma once

// What every simulated device behind a pseudo-terminal shares: it records
// each request, and a scripted reply can stand in for its own answers.

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

namespace modsim {

class RecordingDevice {
public:
    virtual ~RecordingDevice() = default;

    QByteArray answer(const QByteArray& request)
    {
        m_requests << request;
        return m_scripted ? *m_scripted : play(request);
    }
    std::function<QByteArray(const QByteArray&)> answerer()
    {
        return [this](const QByteArray& request) { return answer(request); };
    }

    // Every request so far, in order.
    QList<QByteArray> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Answers every request with these bytes (empty: silent); nothing: plays the device.
    void setScriptedReply(std::optional<QByteArray> reply) { m_scripted = std::move(reply); }

protected:
    // The device's own reply; empty when it stays silent.
    virtual QByteArray play(const QByteArray& request) = 0;

private:
    QList<QByteArray> m_requests;
    std::optional<QByteArray> m_scripted;
};

}
