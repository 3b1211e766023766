#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The host computer's board serial number as the firmware tables give it
// (on Linux /sys/class/dmi/id/board_serial, readable by root only on
// standard kernels). No result when the file is missing, unreadable, empty
// or holds a vendor placeholder.
namespace boardSerial {
std::optional<QString> read();
// Points the reader at another file; an empty path restores the default.
void setSourceFile(const QString& path);
// The file's text as a serial number: cut at the first NUL, trimmed;
// nothing when empty or a placeholder ("None", "Default string", ...).
std::optional<QString> fromText(const QByteArray& text);
}
