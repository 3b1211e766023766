#pragma once

#include <QByteArray>
#include <QSettings>

// The settings file's format: the INI text of QSettings::IniFormat, read and
// written by our own functions, because Qt's INI writer does not notice when
// the file system takes only part of the file (a full disk, a file size
// limit) and lets the cut file replace the old one. Ours fails the write
// instead, so QSettings keeps the old file and the changes stay pending.
namespace settingsFormat {

// Registered with QSettings on first use.
QSettings::Format format();

// The text QSettings::IniFormat writes for these settings.
QByteArray encode(const QSettings::SettingsMap& settings);
// The settings QSettings::IniFormat reads from this text.
QSettings::SettingsMap decode(const QByteArray& text);

}
