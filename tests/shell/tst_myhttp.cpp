// The blocking HTTP client against a real server on loopback.
#include "cloud/myhttp.h"
#include "testkit.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {
// What one call gave its callback.
struct Outcome {
    // The value that get or post returned.
    bool result = false;
    // The number of times the callback ran; every case here expects exactly one run, also when the
    // request fails.
    int calls = 0;
    // True when the callback got a non-null reply pointer.
    bool gotBody = false;
    // A copy of the reply bytes, kept so it stays valid after the callback returns.
    QByteArray body;
};

// A callback that records into outcome.
httpReplyCallback recordInto(Outcome& outcome)
{
    // The lambda captures outcome by reference, so outcome must outlive the request; get and post
    // below keep it on their stack until the blocking call returns.
    return [&outcome](void* reply) {
        ++outcome.calls;
        // A null reply marks a failed request; otherwise the pointer refers to a QByteArray that
        // holds the response body.
        outcome.gotBody = reply != nullptr;
        if (reply)
            outcome.body = *static_cast<QByteArray*>(reply);
    };
}

Outcome get(const QString& url, const QString& query)
{
    Outcome outcome;
    // A fresh client is made for each call, and because the call blocks, the callback has already
    // run when result is stored.
    outcome.result = MyHttp().get(url, query, recordInto(outcome));
    return outcome;
}

Outcome post(const QString& url, const QString& body)
{
    Outcome outcome;
    outcome.result = MyHttp().post(url, QString(), body, recordInto(outcome));
    return outcome;
}

// Sets only the status and the body; headers, trickle and stall keep their defaults unless the
// caller changes them.
testkit::HttpReply reply(int status, const QByteArray& body = QByteArray())
{
    testkit::HttpReply r;
    r.status = status;
    r.body = body;
    return r;
}
}

// Needed so that MyHttp::Limit can serve as a QTest data column in requestDeadline_data.
Q_DECLARE_METATYPE(MyHttp::Limit)

class tst_MyHttp : public QObject {
    Q_OBJECT

    testkit::LocalHttpServer server;

private slots:
    void initTestCase()
    {
        // One server serves every slot, and each slot sets the replies it needs by path before it
        // calls the client.
        QVERIFY(server.listen());
    }

    void init()
    {
        // Each slot checks only the requests it makes, so the log starts empty, and the 15 s
        // timeout is restored because some slots shorten it.
        server.clearRequests();
        MyHttp::setTransferTimeoutMs(15000);
    }

    // A 200 or 204, even with an empty body, counts as success and hands the body to the callback;
    // a 401, 404 or 500 gives false and a null reply, even when the server sends a body.
    void getReplies_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QByteArray>("seenQuery");

        QTest::newRow("empty query") << QString() << 200 << QByteArray("{\"code\":200}") << true << QByteArray();
        // The query is added to the URL unchanged: the leading '?' becomes the separator, and %20
        // reaches the server still encoded.
        QTest::newRow("query kept as given") << "?account=a%20b&projectModel=brivonKit-config" << 200 << QByteArray("x")
                                             << true << QByteArray("account=a%20b&projectModel=brivonKit-config");
        QTest::newRow("200 with empty body") << QString() << 200 << QByteArray() << true << QByteArray();
        QTest::newRow("204") << QString() << 204 << QByteArray() << true << QByteArray();
        QTest::newRow("404 with body") << QString() << 404 << QByteArray("{\"code\":404}") << false << QByteArray();
        QTest::newRow("500 with body") << QString() << 500 << QByteArray("{\"code\":500}") << false << QByteArray();
        QTest::newRow("401") << QString() << 401 << QByteArray("denied") << false << QByteArray();
    }

    void getReplies()
    {
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, result);
        QFETCH(QByteArray, seenQuery);

        server.setReply("/file_infor/get", reply(status, body));
        const Outcome outcome = get(server.baseUrl() + QStringLiteral("/file_infor/get"), query);
        QCOMPARE(outcome.calls, 1);
        QCOMPARE(outcome.result, result);
        // gotBody matches result in every row, so a body is delivered exactly when the call
        // succeeds.
        QCOMPARE(outcome.gotBody, result);
        if (result)
            QCOMPARE(outcome.body, body);
        QCOMPARE(server.requests().size(), 1);
        const testkit::HttpRequest request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QByteArray("/file_infor/get"));
        QCOMPARE(request.query, seenQuery);
        QVERIFY(request.body.isEmpty());
    }

    // Content-Length counts UTF-8 bytes, not characters: the second body has 16 characters, two of
    // them 3-byte Chinese ones, so it takes 14 + 2 × 3 = 20 bytes.
    void postSendsUtf8WithItsLength_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("length");
        QTest::newRow("ascii") << QStringLiteral("{\"account\":\"ab\"}") << 16;
        QTest::newRow("chinese account") << QStringLiteral("{\"account\":\"张三\"}") << 20;
        QTest::newRow("empty") << QString() << 0;
    }

    void postSendsUtf8WithItsLength()
    {
        QFETCH(QString, body);
        QFETCH(int, length);
        server.setReply("/user_infor/login", reply(200, "{\"code\":200}"));
        const Outcome outcome = post(server.baseUrl() + QStringLiteral("/user_infor/login"), body);
        QVERIFY(outcome.result);
        QCOMPARE(outcome.calls, 1);
        QCOMPARE(outcome.body, QByteArray("{\"code\":200}"));
        QCOMPARE(server.requests().size(), 1);
        const testkit::HttpRequest request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.headers.value("content-length"), QByteArray::number(length));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        // The body arrives exactly as the UTF-8 encoding of the QString, with no BOM or added
        // characters.
        QCOMPARE(request.body, body.toUtf8());
    }

    // The client treats a 302 as a finished reply with its own body and never asks for the
    // Location target, so the server sees only one request.
    void redirectIsNotFollowed()
    {
        testkit::HttpReply moved = reply(302, "moved");
        moved.headers << qMakePair(QByteArray("Location"), (server.baseUrl() + "/elsewhere").toUtf8());
        server.setReply("/file/download", moved);
        server.setReply("/elsewhere", reply(200, "other"));
        const Outcome outcome = get(server.baseUrl() + QStringLiteral("/file/download"), QStringLiteral("?account=x"));
        QVERIFY(outcome.result);
        QCOMPARE(outcome.calls, 1);
        QCOMPARE(outcome.body, QByteArray("moved"));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().path, QByteArray("/file/download"));
    }

    // A server that accepts the request but never answers is cut off by the 300 ms transfer
    // timeout; the call then returns false and the callback gets no body.
    void stalledServerEndsByTheLimit()
    {
        testkit::HttpReply stall;
        stall.stall = true;
        server.setReply("/stall", stall);
        MyHttp::setTransferTimeoutMs(300);
        QElapsedTimer clock;
        clock.start();
        const Outcome outcome = get(server.baseUrl() + QStringLiteral("/stall"), QString());
        QVERIFY(!outcome.result);
        QCOMPARE(outcome.calls, 1);
        QVERIFY(!outcome.gotBody);
        // It waited for the limit (a coarse timer may end up to 5 % early).
        QVERIFY(clock.elapsed() >= 250);
        QCOMPARE(server.requests().size(), 1);
    }

    // The limit holds for the whole request, also against a server that
    // keeps the transfer alive with a byte now and then.
    void requestDeadline_data()
    {
        // serverKind chooses the server's behaviour: it answers at once, trickles the body byte by
        // byte, stays silent, or does not exist at all (refused).
        QTest::addColumn<QString>("serverKind");
        QTest::addColumn<MyHttp::Limit>("limit");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("endedByDeadline");
        const MyHttp::Limit request = MyHttp::Limit::Request;
        const MyHttp::Limit download = MyHttp::Limit::Download;
        // Under Limit::Request the 1 s deadline covers the whole exchange, so the 3 s trickle
        // fails even though bytes keep arriving; a refused connection fails at once, before any
        // deadline.
        QTest::newRow("answered") << "answered" << request << true << false;
        QTest::newRow("trickling answer") << "trickling" << request << false << true;
        QTest::newRow("silent") << "silent" << request << false << true;
        QTest::newRow("connection refused") << "refused" << request << false << false;
        // A download longer than one deadline goes on while bytes keep coming.
        QTest::newRow("download trickling") << "trickling" << download << true << false;
        // Under Limit::Download, a server that sends nothing still runs into the deadline.
        QTest::newRow("download silent") << "silent" << download << false << true;
    }

    void requestDeadline()
    {
        QFETCH(QString, serverKind);
        QFETCH(MyHttp::Limit, limit);
        QFETCH(bool, result);
        QFETCH(bool, endedByDeadline);

        testkit::HttpReply answer = reply(200, QByteArray(100, 'b'));
        // One byte every 30 ms: the whole body takes 3 s, three deadlines.
        answer.trickleMs = serverKind == "trickling" ? 30 : 0;
        answer.stall = serverKind == "silent";
        server.setReply("/file/download", answer);
        // For the refused case, the URL uses a loopback port with no listener, so no request
        // reaches the test server.
        const QString base = serverKind == "refused"
            ? QStringLiteral("http://127.0.0.1:%1").arg(testkit::freeLoopbackPort())
            : server.baseUrl();
        MyHttp::setTransferTimeoutMs(1000);

        MyHttp http;
        Outcome outcome;
        outcome.result = http.get(base + QStringLiteral("/file/download"), QString(), recordInto(outcome), limit);
        QCOMPARE(outcome.result, result);
        QCOMPARE(outcome.calls, 1);
        QCOMPARE(outcome.gotBody, result);
        if (result)
            QCOMPARE(outcome.body, QByteArray(100, 'b'));
        // lastRequestEndedByDeadline tells a timeout apart from other failures, which is why this
        // case keeps the client in a named variable.
        QCOMPARE(http.lastRequestEndedByDeadline(), endedByDeadline);
        QCOMPARE(server.requests().size(), serverKind == "refused" ? 0 : 1);
    }

    // A request started inside another request's callback finishes, its callback included, before
    // the inner get returns, and the outer post returns only after its own callback has ended, as
    // the recorded order shows.
    void nestedRequestCompletesFirst()
    {
        server.setReply("/user_infor/login", reply(200, "{\"code\":200}"));
        server.setReply("/user_infor/get", reply(200, "{\"role\":254}"));
        QStringList order;
        MyHttp outer;
        MyHttp inner;
        const bool result = outer.post(server.baseUrl() + QStringLiteral("/user_infor/login"), QString(), "{}",
            [&](void* loginReply) {
                order << QStringLiteral("login:") + QString::fromUtf8(*static_cast<QByteArray*>(loginReply));
                const bool innerResult = inner.get(server.baseUrl() + QStringLiteral("/user_infor/get"),
                    QStringLiteral("?account=a"), [&](void* infoReply) {
                        order << QStringLiteral("info:") + QString::fromUtf8(*static_cast<QByteArray*>(infoReply));
                    });
                // A true result is formatted as 1, which is what the expected order below
                // contains.
                order << QStringLiteral("inner returned %1").arg(innerResult);
            });
        order << QStringLiteral("outer returned %1").arg(result);
        QCOMPARE(order, (QStringList{"login:{\"code\":200}", "info:{\"role\":254}", "inner returned 1", "outer returned 1"}));
    }

    // Each of these URLs is turned down before any connection is made, yet the callback still runs
    // once with a null reply and the call returns false.
    void refusedWithoutTraffic_data()
    {
        QTest::addColumn<QString>("url");
        // Not configured: the base address is empty.
        QTest::newRow("empty base address") << QStringLiteral("/file_infor/get");
        // Password hashes travel on this link: plain http only on loopback.
        QTest::newRow("plain http to another host") << QStringLiteral("http://192.0.2.1/file_infor/get");
        QTest::newRow("plain http by name") << QStringLiteral("http://api.example.com/file_infor/get");
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1/file_infor/get");
    }

    void refusedWithoutTraffic()
    {
        QFETCH(QString, url);
        const Outcome outcome = get(url, QStringLiteral("?account=a"));
        QVERIFY(!outcome.result);
        QCOMPARE(outcome.calls, 1);
        QVERIFY(!outcome.gotBody);
    }

    // Plain http is accepted for the host name localhost, not only for a numeric loopback address.
    void loopbackByNameIsAccepted()
    {
        server.setReply("/ok", reply(200, "ok"));
        const Outcome outcome = get(QStringLiteral("http://localhost:%1/ok").arg(server.port()), QString());
        QVERIFY(outcome.result);
        QCOMPARE(outcome.body, QByteArray("ok"));
    }

    void unresolvableHttpsHost()
    {
        // A valid URL whose host name is longer than DNS allows: the
        // resolver fails without asking any name server.
        const QString label(60, QLatin1Char('a'));
        // Five 60-letter labels plus 'invalid' joined by five dots make 300 + 7 + 5 = 312
        // characters, more than the 253 that DNS allows for a name.
        const QStringList labels{label, label, label, label, label, QStringLiteral("invalid")};
        const QString host = labels.join(QLatin1Char('.'));
        const Outcome outcome = get(QStringLiteral("https://%1/file_infor/get").arg(host), QString());
        QVERIFY(!outcome.result);
        QCOMPARE(outcome.calls, 1);
        QVERIFY(!outcome.gotBody);
    }

    // A loopback port with no listener makes the connect fail; the client reports this with a
    // false result and a single callback.
    void closedPortIsANetworkError()
    {
        const quint16 port = testkit::freeLoopbackPort();
        const Outcome outcome = get(QStringLiteral("http://127.0.0.1:%1/x").arg(port), QString());
        QVERIFY(!outcome.result);
        QCOMPARE(outcome.calls, 1);
    }
};

QTEST_GUILESS_MAIN(tst_MyHttp)
#include "tst_myhttp.moc"
