#pragma once

// GAT frames of the traffic-countdown boards: 55 AA, a record count, two
// bytes per board (record byte, display number), an XOR check of the count
// and the records. Record byte: bits 0-1 colour, bit 2 flash flag, bits 3-7
// address. Decoded records are re-published over MQTT.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// A frame's size is handled in 8 bits: 4 + 2 x 125 is the largest that fits.
constexpr int kGatMaxRecords = 125;

struct GatRecord {
    quint8 address = 0; // 0..31
    quint8 colour = 0;  // 0 black, 1 green, 2 yellow, 3 red
    bool flashing = false;
    quint8 displayNumber = 0;
};

// "black", "green", "yellow", "red".
QString gatColourName(quint8 colour);

// The two-record frame the form describes; nothing when the colour entry is
// not 0..3 or the flash entry not 0..1 (a list without a selection).
// Addresses keep their low 5 bits, the display number its low 8 bits.
std::optional<QByteArray> buildGatFrame(int colour, int flash, int address1, int address2, int displayNumber);

// Every complete frame from the start of the data: one frame by its own
// count, then the next right after it, up to the first bytes that are no
// frame (the rest is ignored). Each frame looked at leaves its check byte,
// header and lengths in the debug output.
QVector<QVector<GatRecord>> readGatFrames(const QByteArray& data);

// "\n", then "addr:%1  color:%2  flash_flag:%3  dispNum:%4\n" per record
// kept: all with filter 0, else those whose address is filter - 1. Every
// record's line, kept or not, goes to the debug output.
QString gatRecordsText(const QVector<GatRecord>& records, int filter);

// The decoded text of every frame in the data, in order.
QStringList decodeGatFrames(const QByteArray& data, int filter);

// Whether a captured-packet text is long enough to be used (over 5 chars).
bool gatPacketTyped(const QString& text);
// The captured-packet text without blanks, "0x", "0X" and commas, ready for
// hexStr2ByteArray.
QString gatPacketHexDigits(QString text);

// "thing/<computer>/sv/property/push"; nothing when the computer's number
// holds '+', '#', '/' or NUL, which would change what the topic names.
std::optional<QString> gatRepublishTopic(const QString& computerNumber);
// The re-publish message for one decoded text (line ends shown as "--"),
// CR LF included, UTF-8.
QByteArray gatRepublishPayload(const QString& decodedText);
