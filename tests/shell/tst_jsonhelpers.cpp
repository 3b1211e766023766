// The two reply parsers and the object they share with their callers.
#include "common/jsonhelpers.h"
#include "common/myjson.h"
#include "testkit.h"

#include <QtTest>

namespace {
// The traces a call writes.
template <typename F>
QStringList tracesOf(F call)
{
    // The recorder is made before the call and read after it, so the list holds only what the call
    // itself traced.
    testkit::TraceRecorder recorder;
    call();
    return recorder.messages();
}
}

class tst_JsonHelpers : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a body, whether it parses, and the keys the parsed object must have; a
    // top-level array counts as parsed but yields an object with no keys.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("object") << QByteArray("{\"code\":200,\"message\":[]}") << true << QStringList{"code", "message"};
        QTest::newRow("array gives empty object") << QByteArray("[1,2]") << true << QStringList();
        QTest::newRow("empty body") << QByteArray() << false << QStringList();
        QTest::newRow("cut off") << QByteArray("{\"code\":2") << false << QStringList();
        QTest::newRow("text") << QByteArray("not json") << false << QStringList();
    }

    void parse()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, parses);
        QFETCH(QStringList, keys);

        const QJsonObject* shared = nullptr;
        // getJsonObject writes exactly one trace for every body, success or error, including an
        // empty body.
        QCOMPARE(tracesOf([&] { shared = getJsonObject(body); }),
            QStringList{parses ? "json paser success" : "json paser error"});
        // Failure is shown only by a null pointer; any non-null result is the object that all
        // callers share.
        QCOMPARE(shared != nullptr, parses);
        if (shared)
            QCOMPARE(shared->keys(), keys);

        MyJson holder;
        const QJsonObject* own = nullptr;
        // The holder writes no trace when the body is not JSON.
        QCOMPARE(tracesOf([&] { own = holder.parse(body); }), parses ? QStringList{"json paser success"} : QStringList());
        QCOMPARE(own != nullptr, parses);
        if (own) {
            // MyJson returns the address of its own jsonObject member rather than a new object, so
            // the result is valid as long as the holder is.
            QCOMPARE(own, &holder.jsonObject);
            QCOMPARE(own->keys(), keys);
        }
    }

    // Every successful parse writes into the same object, so an earlier pointer sees the newest
    // keys, while a failed parse returns null and leaves the last content in place.
    void sharedObjectFollowsTheLatestParse()
    {
        // Declares the trace the next call must write, so QtTest neither reports it as stray
        // output nor lets the test pass without it.
        QTest::ignoreMessage(QtDebugMsg, "json paser success");
        QJsonObject* first = getJsonObject("{\"a\":\"1\"}");
        QVERIFY(first);
        QTest::ignoreMessage(QtDebugMsg, "json paser success");
        QJsonObject* second = getJsonObject("{\"b\":\"2\"}");
        QCOMPARE(second, first);
        QCOMPARE(first->keys(), QStringList{"b"});
        QTest::ignoreMessage(QtDebugMsg, "json paser error");
        QVERIFY(!getJsonObject("{"));
        QCOMPARE(first->value("b").toString(), QStringLiteral("2"));
    }

    // A failed parse leaves the holder's object as it was, and a later parse of {} empties it
    // through the same pointer.
    void holderKeepsItsObjectAfterAFailure()
    {
        MyJson holder;
        QTest::ignoreMessage(QtDebugMsg, "json paser success");
        QJsonObject* object = holder.parse("{\"role\":254}");
        QVERIFY(object);
        // No ignoreMessage is needed here because the holder writes no trace when parsing fails.
        QVERIFY(!holder.parse("<html>"));
        QCOMPARE(object->value("role").toInt(), 254);
        QTest::ignoreMessage(QtDebugMsg, "json paser success");
        QCOMPARE(holder.parse("{}"), object);
        QVERIFY(object->isEmpty());
    }
};

QTEST_MAIN(tst_JsonHelpers)
#include "tst_jsonhelpers.moc"
