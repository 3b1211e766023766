#pragma once

// A simulated advertising module: answers "TTM:" text settings with exactly
// "TTM:OK\r\n" and queries with the command's prefix and its value; it also
// takes the two configuration frames the tool sends it (carrier test,
// parameter read). A scripted reply replaces every answer, for replies the
// module would never give.

#include "tools/modsim/ptymodule.h"
#include "tools/modsim/recordingdevice.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

namespace modsim {

class TextModule : public RecordingDevice {
public:
    struct Settings {
        qint32 uartBaud = 115200;
        qint32 powerDbm = 0;
        qint32 advertisingPeriod = 2;
        qint32 connectionIntervalMs = 20;
        QByteArray name = "PAN108";
        QByteArray mac = "A1B2C3D4E5F6";
    };

    // One request in: a "TTM:" line up to its CR LF, or a configuration
    // frame by its length byte.
    static PtyModule::Framer frames();

    Settings& settings() { return m_settings; }
    int restarts() const { return m_restarts; }

protected:
    QByteArray play(const QByteArray& request) override;

private:
    QByteArray answerText(const QByteArray& body);
    QByteArray answerFrame(const QByteArray& frame) const;

    Settings m_settings;
    int m_restarts = 0;
};

}
