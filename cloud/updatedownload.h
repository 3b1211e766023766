#pragma once

#include <QByteArray>
#include <QString>

// The update download: the verified program is written into the working
// directory, the restart script is started and the tool ends.
namespace updateDownload {

// Bodies below this size are JSON status answers, never a program.
constexpr int programMinimumSize = 100;

// The newest version as the update check received it and the base64
// signature offered with it, kept until the download.
void setOffered(const QString& appVersion, const QString& signatureBase64);

// What an update signature covers: the offered version text, one line feed,
// then the program's bytes, so a signed build cannot pass as another version.
QByteArray signedMessage(const QString& appVersion, const QByteArray& program);

// Handles the download reply (null after a network error). On success the
// process ends through the exit seam with status 0.
void handleReply(const QByteArray* body);

}
