/*
 * Checks that redactSecrets, given either a QByteArray or a QString, replaces the value of each
 * JSON member whose decoded name is mlp with "***" and leaves the other bytes as they were. The
 * second table spells the name with escapes. It cross-checks each row with QJsonDocument through
 * parsedPasswords: the input must parse, and the output must hold as many string mlp members as
 * the input, each equal to "***".
 */
#include "link/secretredactor.h"

#include <QtTest>

namespace {
// JSON written with ' for " to keep the rows readable.
QByteArray json(const char* text)
{
    // Every ' becomes ", so a row cannot contain a bare apostrophe; \\' in a row becomes an
    // escaped quote in the JSON.
    return QByteArray(text).replace('\'', '"');
}

// The string values of every member "mlp" as QJsonDocument reads them.
void collectPasswords(const QJsonValue& value, QStringList* passwords)
{
    // Recurses into every value, so an mlp string nested inside a non-string mlp member is still
    // collected.
    if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            collectPasswords(element, passwords);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() == QLatin1String("mlp") && it.value().isString())
                passwords->append(it.value().toString());
            collectPasswords(it.value(), passwords);
        }
    }
}

QStringList parsedPasswords(const QByteArray& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    QStringList passwords;
    // If the text does not parse, the document is null and yields an empty object, so no passwords
    // are collected.
    collectPasswords(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), &passwords);
    return passwords;
}
}

class tst_Redactor : public QObject {
    Q_OBJECT

private slots:
    void masksTheGatewayPassword_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("compact envelope")
            << QByteArray("{\"method\":\"thing/gw/config/set\",\"params\":[{\"mip\":\"1.2.3.4\",\"mlp\":\"secret\",\"mun\":\"u\"}]}")
            << QByteArray("{\"method\":\"thing/gw/config/set\",\"params\":[{\"mip\":\"1.2.3.4\",\"mlp\":\"***\",\"mun\":\"u\"}]}");
        // An escaped quote, comma or brace inside the value does not end it, and the blanks around
        // the colon are kept.
        QTest::newRow("blanks and escaped quote")
            << QByteArray("{ \"mlp\" :  \"a\\\"b,c}\" , \"x\":1}") << QByteArray("{ \"mlp\" :  \"***\" , \"x\":1}");
        // A value that is not a string is replaced by the quoted "***".
        QTest::newRow("number value") << QByteArray("{\"mlp\":123456}") << QByteArray("{\"mlp\":\"***\"}");
        QTest::newRow("two members") << QByteArray("[{\"mlp\":\"a\"},{\"mlp\":\"b\"}]")
                                     << QByteArray("[{\"mlp\":\"***\"},{\"mlp\":\"***\"}]");
        // An unterminated value is masked to the end and given a closing quote; the missing brace
        // is not added.
        QTest::newRow("unterminated text") << QByteArray("{\"mlp\":\"abc") << QByteArray("{\"mlp\":\"***\"");
        QTest::newRow("other members untouched") << QByteArray("{\"mlpx\":\"a\",\"pw\":\"b\"}")
                                                 << QByteArray("{\"mlpx\":\"a\",\"pw\":\"b\"}");
        // A name with no colon or value after it is left alone.
        QTest::newRow("name without value") << QByteArray("\"mlp\"") << QByteArray("\"mlp\"");
        QTest::newRow("binary frame") << QByteArray("\x05\x01\x00\xff", 4) << QByteArray("\x05\x01\x00\xff", 4);
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void masksTheGatewayPassword()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        // Both overloads must agree on every row.
        QCOMPARE(redactSecrets(in), out);
        QCOMPARE(redactSecrets(QString::fromUtf8(in)), QString::fromUtf8(out));
    }

    // The form takes the password from the member QJsonDocument decodes as
    // "mlp", however the gateway spells the name.
    void masksEveryMemberTheParserNamesMlp_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("escaped m") << json("{'\\u006dlp':'pw'}") << json("{'\\u006dlp':'***'}");
        QTest::newRow("upper-case escape") << json("{'\\u006Dlp':'pw'}") << json("{'\\u006Dlp':'***'}");
        QTest::newRow("every letter escaped") << json("{'\\u006d\\u006c\\u0070':'pw'}")
                                              << json("{'\\u006d\\u006c\\u0070':'***'}");
        // The QJsonDocument check below shows that the parser accepts these escapes and reads the
        // name as mlp.
        QTest::newRow("needless backslashes") << json("{'\\m\\l\\p':'pw'}") << json("{'\\m\\l\\p':'***'}");
        QTest::newRow("escaped duplicate") << json("{'mlp':'a','\\u006dlp':'b'}")
                                           << json("{'mlp':'***','\\u006dlp':'***'}");
        QTest::newRow("deep in the envelope")
            << json("{'method':'thing/sv/config/push','params':[{'server':{'mla':'u','m\\u006cp':'pw'}}]}")
            << json("{'method':'thing/sv/config/push','params':[{'server':{'mla':'u','m\\u006cp':'***'}}]}");
        QTest::newRow("escapes in the password") << json("{'\\u006dlp' : 'a\\'b\\/c\\ud800'}")
                                                 << json("{'\\u006dlp' : '***'}");
        QTest::newRow("UTF-8 kept around it")
            << QByteArray("{\"名称\":\"网关\\ud83d\\ude00\",\"\\u006dlp\":\"пароль\",\"x\":\"é\"}")
            << QByteArray("{\"名称\":\"网关\\ud83d\\ude00\",\"\\u006dlp\":\"***\",\"x\":\"é\"}");
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"\\u006dlp\":\"pw\"}")
                                         << QByteArray("\xEF\xBB\xBF{\"\\u006dlp\":\"***\"}");
        // These decode to other names, so they stay untouched.
        QTest::newRow("names that only look alike") << json("{'ml\\/p':'a','\\u006dlpx':'b','mlp ':'c'}")
                                                    << json("{'ml\\/p':'a','\\u006dlpx':'b','mlp ':'c'}");
        // mlp inside a string value or as an array element is not a member name.
        QTest::newRow("name in a string value") << json("{'note':'\\'mlp\\':\\'x\\'','n':['mlp','pw']}")
                                                << json("{'note':'\\'mlp\\':\\'x\\'','n':['mlp','pw']}");
        // An object value is kept, and only the string mlp member inside it is masked.
        QTest::newRow("object value kept whole") << json("{'mlp':{'a':'b','mlp':'c'},'z':1}")
                                                 << json("{'mlp':{'a':'b','mlp':'***'},'z':1}");
    }
    void masksEveryMemberTheParserNamesMlp()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        QCOMPARE(redactSecrets(in), out);
        QCOMPARE(redactSecrets(QString::fromUtf8(in)), QString::fromUtf8(out));
        // The rows mean what the parser makes of them.
        QVERIFY(!QJsonDocument::fromJson(in).isNull());
        const QStringList shown = parsedPasswords(out);
        // Equal counts show that no member was lost or invented, and the next check shows that
        // each one is masked.
        QCOMPARE(shown.size(), parsedPasswords(in).size());
        QCOMPARE(shown.count(QStringLiteral("***")), shown.size());
    }
};

QTEST_GUILESS_MAIN(tst_Redactor)
#include "tst_redactor.moc"
