#pragma once

#include <QByteArray>
#include <QString>

// Masks the value of every JSON member "mlp" (a gateway's MQTT password) as
// "***" in bytes or text meant for the log tab or a debug trace. What is sent
// stays unchanged; only what is shown passes through here.
QByteArray redactSecrets(const QByteArray& bytes);
QString redactSecrets(const QString& text);
