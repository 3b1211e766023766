#pragma once

#include <QByteArray>
#include <QString>

// The update download: the verified program is written into the working
// directory, the restart script is started and the tool ends.
namespace updateDownload {

// Bodies below this size are JSON status answers, never a program.
constexpr int programMinimumSize = 100;

// The base64 signature offered with the newest version, kept from the
// update check until the download.
void setOfferedSignature(const QString& signatureBase64);
QString offeredSignature();

// Handles the download reply (null after a network error). On success the
// process ends through the exit seam with status 0.
void handleReply(const QByteArray* body);

}
