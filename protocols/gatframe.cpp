/*
 * Builds, parses and prints GAT countdown frames and prepares their decoded text for MQTT
 * re-publishing. buildGatFrame packs two records with recordByte and closes the frame with xorOf
 * over the count and records. readGatFrames walks the data frame by frame with the same check and
 * unpacks each record byte. gatRecordsText formats and filters the records, and decodeGatFrames
 * joins the two. The packet-text helpers and the topic and payload builders stand apart from the
 * frame code.
 */
#include "protocols/gatframe.h"

#include <QDebug>

namespace {

constexpr quint8 kHeader0 = 0x55;
constexpr quint8 kHeader1 = 0xAA;

// For example, colour 3, flash 1 and address 5 give 3 | 4 | 40 = 47. Address 33 shifts to 264,
// which the cast cuts to 8, that is address 1.
quint8 recordByte(int colour, int flash, int address)
{
    // Kept to 8 bits: only the address's low 5 bits reach the record.
    return quint8((unsigned(colour) & 0x03) | (unsigned(flash) & 0x01) << 2 | unsigned(address) << 3);
}

// XORs the bytes from 'from' up to, but not including, 'to'; an empty range gives 0.
quint8 xorOf(const QByteArray& data, int from, int to)
{
    quint8 check = 0;
    for (int i = from; i < to; ++i)
        check ^= quint8(data.at(i));
    return check;
}

} // namespace

QString gatColourName(quint8 colour)
{
    static const char* const names[] = {"black", "green", "yellow", "red"};
    // The mask keeps any colour value inside the four names.
    return QString::fromLatin1(names[colour & 0x03]);
}

std::optional<QByteArray> buildGatFrame(int colour, int flash, int address1, int address2, int displayNumber)
{
    if (colour < 0 || colour > 3 || flash < 0 || flash > 1)
        return std::nullopt;
    // A display number of 300 becomes 44, and both records carry the same number.
    const char number = char(displayNumber & 0xFF);
    QByteArray frame;
    frame.append(char(kHeader0)).append(char(kHeader1)).append(char(2));
    frame.append(char(recordByte(colour, flash, address1))).append(number);
    frame.append(char(recordByte(colour, flash, address2))).append(number);
    // The check covers bytes 2 to 6 of the 8-byte frame (count and records) and becomes byte 7.
    frame.append(char(xorOf(frame, 2, frame.size())));
    return frame;
}

QVector<QVector<GatRecord>> readGatFrames(const QByteArray& data)
{
    QVector<QVector<GatRecord>> frames;
    int offset = 0;
    // A frame needs at least its header, count and check byte; fewer trailing bytes end the walk.
    while (data.size() - offset >= 4) {
        const int left = data.size() - offset;
        const int count = quint8(data.at(offset + 2));
        const int length = 4 + 2 * count;
        // The check byte where the count puts it, or the last byte of data cut short.
        const quint8 check = quint8(data.at(offset + qMin(length, left) - 1));
        // Logged as the first byte plus 256 times the second, so a valid header shows 43605.
        const quint16 header = quint16(quint8(data.at(offset)) | quint8(data.at(offset + 1)) << 8);
        qDebug().noquote() << QStringLiteral("getCheck:%1\n").arg(check);
        qDebug().noquote() << QStringLiteral("header:%1\n").arg(header);
        qDebug().noquote() << QStringLiteral("dispCount*2:%1  bufferInLen=%2\n").arg(length).arg(left);
        if (quint8(data.at(offset)) != kHeader0 || quint8(data.at(offset + 1)) != kHeader1)
            break;
        // Too many records or a frame longer than the remaining data ends the walk, keeping the
        // frames already read.
        if (count > kGatMaxRecords || left < length)
            break;
        if (xorOf(data, offset + 2, offset + length - 1) != quint8(data.at(offset + length - 1)))
            break;
        QVector<GatRecord> records;
        for (int k = 0; k < count; ++k) {
            const quint8 record = quint8(data.at(offset + 3 + 2 * k));
            records.append({quint8(record >> 3), quint8(record & 0x03), (record & 0x04) != 0,
                quint8(data.at(offset + 4 + 2 * k))});
        }
        frames.append(records);
        offset += length;
    }
    return frames;
}

QString gatRecordsText(const QVector<GatRecord>& records, int filter)
{
    QString text = QStringLiteral("\n");
    for (const GatRecord& record : records) {
        const QString line = QStringLiteral("addr:%1  color:%2  flash_flag:%3  dispNum:%4\n")
                                 .arg(QString::number(record.address), gatColourName(record.colour),
                                     QString::number(record.flashing ? 1 : 0), QString::number(record.displayNumber));
        qDebug().noquote() << line;
        // The 64-bit subtraction keeps filter - 1 from overflowing. Filter 6 keeps only address 5,
        // and any filter other than 0 outside 1 to 32 keeps nothing.
        if (filter == 0 || qint64(filter) - 1 == record.address)
            text += line;
    }
    return text;
}

QStringList decodeGatFrames(const QByteArray& data, int filter)
{
    QStringList texts;
    for (const QVector<GatRecord>& records : readGatFrames(data))
        texts.append(gatRecordsText(records, filter));
    return texts;
}

bool gatPacketTyped(const QString& text)
{
    return text.size() > 5;
}

QString gatPacketHexDigits(QString text)
{
    // Blanks go first, so "0x55, 0xAA" becomes 55AA.
    text.remove(QLatin1Char(' '));
    text.remove(QStringLiteral("0x"));
    text.remove(QStringLiteral("0X"));
    text.remove(QLatin1Char(','));
    return text;
}

std::optional<QString> gatRepublishTopic(const QString& computerNumber)
{
    for (const QChar c : computerNumber) {
        if (c == QLatin1Char('+') || c == QLatin1Char('#') || c == QLatin1Char('/') || c == QChar(0))
            return std::nullopt;
    }
    return QStringLiteral("thing/%1/sv/property/push").arg(computerNumber);
}

QByteArray gatRepublishPayload(const QString& decodedText)
{
    QString packet = decodedText;
    // CR and LF are replaced one by one, so a CR LF pair becomes "----" and the leading newline of
    // gatRecordsText's text becomes a leading "--".
    packet.replace(QLatin1Char('\r'), QStringLiteral("--"));
    packet.replace(QLatin1Char('\n'), QStringLiteral("--"));
    const QString payload = QStringLiteral(
        "{\"method\":\"thing/sv/property/push\",\"params\":[{\"drtPkt\":{\"dtTyp\":\"str\",\"packet\":\"")
        + packet + QStringLiteral("\"}}]}\r\n");
    return payload.toUtf8();
}
