#pragma once

// Keeps the developer traces of the code under test, so a test can read the
// status reports ("proccessStatus=%1  %2") and refusal lines in order.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstring>

namespace tracecapture {

inline QStringList traces;
inline QtMessageHandler previous = nullptr;

inline void keep(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    traces << text;
    if (type != QtDebugMsg && previous)
        previous(type, context, text);
}

inline void start()
{
    traces.clear();
    previous = qInstallMessageHandler(keep);
}

inline void stop()
{
    qInstallMessageHandler(previous);
}

// The status reports so far, each "<status>  <text>".
inline QStringList statuses()
{
    QStringList reports;
    for (const QString& line : qAsConst(traces)) {
        if (line.startsWith(QLatin1String("proccessStatus=")))
            reports << line.mid(int(std::strlen("proccessStatus=")));
    }
    return reports;
}

}
