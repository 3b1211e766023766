/*
 * Reads the board serial from a file, sysfs by default, and filters it. The text is cut at a NUL,
 * trimmed, and rejected when it is empty or a firmware placeholder. The source path can be pointed
 * elsewhere.
 */
#include "platform/boardserial.h"

#include <QFile>
#include <QStringList>

namespace {
const QString defaultSourceFile = QStringLiteral("/sys/class/dmi/id/board_serial");
QString sourceFile = defaultSourceFile;

// Texts firmware writes when the maker left the field unset.
const QStringList placeholders = {
    QStringLiteral("None"),
    QStringLiteral("Not Specified"),
    QStringLiteral("Not Applicable"),
    QStringLiteral("Default string"),
    QStringLiteral("To be filled by O.E.M."),
    QStringLiteral("Base Board Serial Number"),
};

// A serial number is a short line; anything longer is not one.
constexpr qint64 maxSerialBytes = 256;
}

namespace boardSerial {

std::optional<QString> fromText(const QByteArray& text)
{
    const int nul = text.indexOf('\0');
    // Example: the bytes "AB12 \n" give "AB12", and the bytes "\0AB" give nothing, because the cut
    // leaves an empty text.
    const QString serial = QString::fromUtf8(nul < 0 ? text : text.left(nul)).trimmed();
    if (serial.isEmpty())
        return std::nullopt;
    for (const QString& placeholder : placeholders) {
        // Placeholders match without regard to case, so "not specified" is rejected as well.
        if (serial.compare(placeholder, Qt::CaseInsensitive) == 0)
            return std::nullopt;
    }
    return serial;
}

std::optional<QString> read()
{
    QFile file(sourceFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most maxSerialBytes are read, so a longer file is cut there rather than refused.
    return fromText(file.read(maxSerialBytes));
}

void setSourceFile(const QString& path)
{
    sourceFile = path.isEmpty() ? defaultSourceFile : path;
}

}
