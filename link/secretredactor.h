#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

// Masks the value of every JSON member "mlp" (a gateway's MQTT password) as
// "***" in bytes or text meant for the log tab or a debug trace. What is sent
// stays unchanged; only what is shown passes through here.
// A text that QJsonDocument accepts is masked by its members' decoded names
// (escaped spellings and duplicates included), every other byte kept as it
// is; any other text by the literal name "mlp".
QByteArray redactSecrets(const QByteArray& bytes);
QString redactSecrets(const QString& text);

enum class JsonValueKind { String, Number, Literal, Container };

// One member of a JSON text, as byte ranges [begin, end) of that text.
struct JsonMemberSpan {
    int nameBegin = 0;  // the name's opening quote
    int nameEnd = 0;    // one past its closing quote
    int valueBegin = 0; // the value's first byte
    int valueEnd = 0;   // one past its last byte (closing quote or bracket)
    JsonValueKind valueKind = JsonValueKind::Literal;
};

// Every member, at any depth and in text order (duplicates included), whose
// name QJsonDocument decodes to name; nothing when QJsonDocument refuses
// the text.
std::optional<QVector<JsonMemberSpan>> findJsonMembers(const QByteArray& json, const QString& name);
