/*
 * Table-driven tests of accountApi's pure helpers. They cover the login and password-update JSON
 * bodies, the user-info query string, the hash of an empty password, and how roles are pulled out
 * of a user-info reply. Each _data function feeds rows to the slot of the same name, which
 * compares the helper's output with the expected text exactly, so key order and escaping matter.
 */
#include "cloud/accountapi.h"

#include <QJsonDocument>
#include <QtTest>

class tst_AccountApi : public QObject {
    Q_OBJECT

private slots:
    void bodies_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("loginBody");
        QTest::addColumn<QString>("updateBody");
        QTest::addColumn<QString>("query");

        // The password arguments appear in the body exactly as passed, so these helpers do no
        // hashing. The key order is account, password, oldPassword.
        QTest::newRow("plain") << "alice" << R"({"account":"alice","password":"H"})"
                               << R"({"account":"alice","password":"N","oldPassword":"O"})" << "?account=alice";
        // Non-ASCII names stay raw in the JSON but are percent-encoded as UTF-8 bytes in the
        // query.
        QTest::newRow("chinese") << "张三" << R"({"account":"张三","password":"H"})"
                                 << R"({"account":"张三","password":"N","oldPassword":"O"})"
                                 << "?account=%E5%BC%A0%E4%B8%89";
        // Quote and backslash are backslash-escaped in JSON but become %22 and %5C in the query.
        QTest::newRow("quote and backslash") << "a\"b\\c" << "{\"account\":\"a\\\"b\\\\c\",\"password\":\"H\"}"
                                             << "{\"account\":\"a\\\"b\\\\c\",\"password\":\"N\",\"oldPassword\":\"O\"}"
                                             << "?account=a%22b%5Cc";
        // &, space, # and + are encoded in the query so they cannot split or end it; the JSON
        // keeps them as they are.
        QTest::newRow("query characters") << "a&b #+" << R"({"account":"a&b #+","password":"H"})"
                                          << R"({"account":"a&b #+","password":"N","oldPassword":"O"})"
                                          << "?account=a%26b%20%23%2B";
    }

    void bodies()
    {
        QFETCH(QString, account);
        QFETCH(QString, loginBody);
        QFETCH(QString, updateBody);
        QFETCH(QString, query);
        QCOMPARE(accountApi::loginBody(account, "H"), loginBody);
        QCOMPARE(accountApi::passwordUpdateBody(account, "N", "O"), updateBody);
        QCOMPARE(accountApi::userInfoQuery(account), query);
    }

    void hashOfEmptyPassword()
    {
        // An empty QString is hashed, not rejected, and the result is 128 lowercase hex
        // characters.
        QCOMPARE(accountApi::passwordHash(QString()),
            QStringLiteral("cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
                           "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"));
    }

    void roles_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<int>>("roles");
        // Only integer-valued roles count, kept in reply order. A role given as text is skipped,
        // as are non-object elements and objects without a role; 9.7 comes out as 9.
        QTest::newRow("one") << QByteArray(R"({"code":200,"message":[{"role":255}]})") << QList<int>{255};
        QTest::newRow("several, in order") << QByteArray(R"({"code":200,"message":[{"role":254},{"role":7}]})")
                                           << QList<int>{254, 7};
        QTest::newRow("role as text") << QByteArray(R"({"code":200,"message":[{"role":"255"}]})") << QList<int>{};
        QTest::newRow("mixed elements") << QByteArray(R"({"code":200,"message":[3,{"x":1},{"role":9.7}]})")
                                        << QList<int>{9};
        // code must be the number 200 and message an array; otherwise no roles are returned at
        // all.
        QTest::newRow("code as text") << QByteArray(R"({"code":"200","message":[{"role":1}]})") << QList<int>{};
        QTest::newRow("code 200.5") << QByteArray(R"({"code":200.5,"message":[{"role":1}]})") << QList<int>{};
        QTest::newRow("message not array") << QByteArray(R"({"code":200,"message":{"role":1}})") << QList<int>{};
    }

    void roles()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QList<int>, roles);
        QCOMPARE(accountApi::replyRoles(QJsonDocument::fromJson(reply).object()), roles);
    }
};

QTEST_GUILESS_MAIN(tst_AccountApi)
#include "tst_accountapi.moc"
