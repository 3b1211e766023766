#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Sends one command and waits for one reply, over the serial port or, in
// remote mode, through the MQTT broker. An empty result means no reply.
QByteArray sendCmdAndWait(const char* data, quint16 len, uint timeout_ms);
QByteArray sendCmdStringAndWait(QString cmd, uint timeout_ms);

// Whether remote operation is switched on, asked at each command; installed
// once by the window. Without it every command goes to the serial port.
void setRemoteOperationCheck(std::function<bool()> isOn);

// Hexadecimal text to bytes: blanks are removed from the caller's text,
// each pair of characters gives one byte (0 when the pair is no number).
QByteArray hexStr2ByteArray(QString& hex);
// Checked form: true only for whole pairs of hexadecimal digits, nothing
// else (no blank, sign or prefix, no lone last digit); *bytes is set only
// then.
bool hexStr2ByteArrayChecked(const QString& hex, QByteArray* bytes);
