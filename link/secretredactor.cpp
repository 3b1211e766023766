#include "link/secretredactor.h"

namespace {
const QByteArray secretMember = QByteArrayLiteral("\"mlp\"");
const QByteArray mask = QByteArrayLiteral("\"***\"");

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// End (exclusive) of the JSON value starting at from, or -1 when none starts there.
int valueEnd(const QByteArray& bytes, int from)
{
    const int n = bytes.size();
    if (from >= n)
        return -1;
    if (bytes.at(from) == '"') {
        for (int i = from + 1; i < n; ++i) {
            if (bytes.at(i) == '\\')
                ++i;
            else if (bytes.at(i) == '"')
                return i + 1;
        }
        return n; // an unterminated text is masked to its end
    }
    int i = from;
    while (i < n && !isBlank(bytes.at(i)) && bytes.at(i) != ',' && bytes.at(i) != '}' && bytes.at(i) != ']')
        ++i;
    return i > from ? i : -1;
}
}

QByteArray redactSecrets(const QByteArray& bytes)
{
    int at = bytes.indexOf(secretMember);
    if (at < 0)
        return bytes;
    QByteArray out;
    int copied = 0;
    while (at >= 0) {
        int i = at + secretMember.size();
        while (i < bytes.size() && isBlank(bytes.at(i)))
            ++i;
        if (i < bytes.size() && bytes.at(i) == ':') {
            ++i;
            while (i < bytes.size() && isBlank(bytes.at(i)))
                ++i;
            const int end = valueEnd(bytes, i);
            if (end > 0) {
                out.append(bytes.constData() + copied, i - copied);
                out.append(mask);
                copied = end;
                at = bytes.indexOf(secretMember, end);
                continue;
            }
        }
        at = bytes.indexOf(secretMember, at + secretMember.size());
    }
    out.append(bytes.constData() + copied, bytes.size() - copied);
    return out;
}

QString redactSecrets(const QString& text)
{
    if (!text.contains(QLatin1String("\"mlp\"")))
        return text;
    return QString::fromUtf8(redactSecrets(text.toUtf8()));
}
