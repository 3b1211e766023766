#include "link/secretredactor.h"

#include <QtTest>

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
        QTest::newRow("blanks and escaped quote")
            << QByteArray("{ \"mlp\" :  \"a\\\"b,c}\" , \"x\":1}") << QByteArray("{ \"mlp\" :  \"***\" , \"x\":1}");
        QTest::newRow("number value") << QByteArray("{\"mlp\":123456}") << QByteArray("{\"mlp\":\"***\"}");
        QTest::newRow("two members") << QByteArray("[{\"mlp\":\"a\"},{\"mlp\":\"b\"}]")
                                     << QByteArray("[{\"mlp\":\"***\"},{\"mlp\":\"***\"}]");
        QTest::newRow("unterminated text") << QByteArray("{\"mlp\":\"abc") << QByteArray("{\"mlp\":\"***\"");
        QTest::newRow("other members untouched") << QByteArray("{\"mlpx\":\"a\",\"pw\":\"b\"}")
                                                 << QByteArray("{\"mlpx\":\"a\",\"pw\":\"b\"}");
        QTest::newRow("name without value") << QByteArray("\"mlp\"") << QByteArray("\"mlp\"");
        QTest::newRow("binary frame") << QByteArray("\x05\x01\x00\xff", 4) << QByteArray("\x05\x01\x00\xff", 4);
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void masksTheGatewayPassword()
    {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        QCOMPARE(redactSecrets(in), out);
        QCOMPARE(redactSecrets(QString::fromUtf8(in)), QString::fromUtf8(out));
    }
};

QTEST_GUILESS_MAIN(tst_Redactor)
#include "tst_redactor.moc"
