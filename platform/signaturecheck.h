#pragma once

#include <QByteArray>
#include <QString>

// The code-signature check of a downloaded program: an Ed25519 signature
// over the signed message, checked against the public key installed beside
// the executable. Anything missing or malformed rejects the program.
namespace signatureCheck {

// "update-key.pem" in the executable's folder, unless a test chose another.
QString keyFile();
// Replaces the key file's path; an empty path restores the default.
void setKeyFile(const QString& path);

// Whether signatureBase64 is a valid signature of data under the installed
// key; on rejection *reason says why.
bool verify(const QByteArray& data, const QByteArray& signatureBase64, QString* reason);

}
