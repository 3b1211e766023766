#pragma once

// Parameter replies for the tests, byte by byte, independent of the encoder.

#include "protocols/configframe.h"
#include "protocols/paramreply.h"

#include <QByteArray>
#include <QList>
#include <QPair>

// A parameter reply of the layout's length with chosen bytes, sealed.
inline QByteArray paramBytes(ReplyLayout layout, const QList<QPair<int, quint8>>& bytes, quint8 code = REPLY_PARAMS)
{
    QByteArray frame(layoutLength(layout), '\0');
    frame[1] = char(code);
    for (const auto& b : bytes)
        frame[b.first] = char(b.second);
    crc8FrameFill(reinterpret_cast<quint8*>(frame.data()), quint8(frame.size()));
    return frame;
}
