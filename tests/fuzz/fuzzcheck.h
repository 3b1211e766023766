#pragma once

// What the fuzz targets share: a check that stops the run on an input that
// breaks what must hold (libFuzzer keeps that input), silence for the code's
// developer traces, and JSON built from the input. Qt's own parser is not
// instrumented, so raw bytes alone never teach the fuzzer what a reply looks
// like; JSON built here from the bytes reaches every branch of the readers.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QJsonDocument>
#include <QtGlobal>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#define FUZZ_REQUIRE(condition)                                                         \
    do {                                                                                \
        if (!(condition)) {                                                             \
            std::fprintf(stderr, "%s:%d: does not hold: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                               \
        }                                                                               \
    } while (0)

namespace fuzzcheck {

inline void dropDebugOutput(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Installs the silence once; call at the top of every run.
inline void quiet()
{
    static const bool installed = (qInstallMessageHandler(dropDebugOutput), true);
    Q_UNUSED(installed);
}

// Takes the input byte by byte; zeros once it is used up.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool atEnd() const { return m_size == 0; }
    uint8_t byte()
    {
        if (m_size == 0)
            return 0;
        --m_size;
        return *m_data++;
    }
    quint32 word()
    {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | byte();
        return value;
    }
    // Up to 31 bytes as UTF-8 (invalid sequences become U+FFFD).
    QString text()
    {
        const int length = byte() % 32;
        QByteArray bytes;
        for (int i = 0; i < length && !atEnd(); ++i)
            bytes.append(char(byte()));
        return QString::fromUtf8(bytes);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

// A number a reply may carry: codes, roles, the edges of int, fractions,
// huge values, or any finite double.
inline double jsonNumber(ByteReader& in)
{
    static const double picks[] = {200, 200.5, 201, 0, -0.0, 254, 255, 256, -1, 1e300, -1e300,
        double(std::numeric_limits<int>::max()), double(std::numeric_limits<int>::max()) + 1,
        double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::min()) - 1};
    const uint8_t choice = in.byte();
    if (choice < sizeof picks / sizeof picks[0])
        return picks[choice];
    if (choice < 0xF0)
        return double(qint32(in.word()));
    const quint64 bits = quint64(in.word()) << 32 | in.word();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0;
}

// A text a reply may carry: version numbers and their near misses, or any.
inline QString jsonText(ByteReader& in)
{
    static const char* const picks[] = {"202508121621", "202508121622", "2025081216210", "18446744073709551615",
        "18446744073709551616", "", "abc", "-5", " 202601010000 ", "+202601010000", "0202601010000", "200"};
    const uint8_t choice = in.byte();
    if (choice < sizeof picks / sizeof picks[0])
        return QString::fromLatin1(picks[choice]);
    return in.text();
}

// Any JSON value, its member names mostly taken from names.
inline QJsonValue jsonValue(ByteReader& in, const QStringList& names, int depth = 0)
{
    const int kind = in.byte() % (depth < 3 ? 6 : 4);
    switch (kind) {
    case 0:
        return QJsonValue();
    case 1:
        return QJsonValue(bool(in.byte() & 1));
    case 2:
        return QJsonValue(jsonNumber(in));
    case 3:
        return QJsonValue(jsonText(in));
    case 4: {
        QJsonArray array;
        for (int n = in.byte() % 5; n > 0 && !in.atEnd(); --n)
            array.append(jsonValue(in, names, depth + 1));
        return array;
    }
    default: {
        QJsonObject object;
        for (int n = in.byte() % 5; n > 0 && !in.atEnd(); --n) {
            const uint8_t pick = in.byte();
            const QString name = pick < 0xF0 && !names.isEmpty() ? names.at(pick % names.size()) : in.text();
            object.insert(name, jsonValue(in, names, depth + 1));
        }
        return object;
    }
    }
}

// The bytes of a reply built from the input: an object or an array as Qt
// writes them, or nothing for a bare value (which Qt does not parse).
inline QByteArray jsonReply(ByteReader& in, const QStringList& names)
{
    const QJsonValue value = jsonValue(in, names);
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(in.byte() & 1 ? QJsonDocument::Compact : QJsonDocument::Indented);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QByteArray();
}

}
