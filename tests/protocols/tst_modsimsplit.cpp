// The simulator's pseudo-terminal on the line: a request written in two parts
// is one request, and a reply sent in halves 150 ms apart reaches the tool's
// end as two reads.
#include "protocols/configframe.h"
#include "protocols/paramreply.h"
#include "serialend.h"
#include "testkit.h"
#include "tools/modsim/modulesimulator.h"
#include "tools/modsim/ptymodule.h"

#include <QtTest>

using namespace modsim;

class TestModsimSplit : public QObject {
    Q_OBJECT
private slots:
    void ptyRoundTrip_data();
    void ptyRoundTrip();
};

void TestModsimSplit::ptyRoundTrip_data()
{
    QTest::addColumn<int>("splitGapMs");
    QTest::addColumn<int>("pieces");
    QTest::newRow("one piece") << -1 << 1;
    QTest::newRow("split, long gap") << 150 << 2;
}

void TestModsimSplit::ptyRoundTrip()
{
    QFETCH(int, splitGapMs);
    QFETCH(int, pieces);
    ModuleSimulator module(*profileFor("RM0605"));
    PtyModule pty(module.answerer());
    QVERIFY(pty.isOpen());
    pty.setSplitGap(splitGapMs);
    SerialEnd tool(pty.slavePath());
    // A request written in two parts is still one frame.
    const QByteArray request = buildCommandFrame(CMD_GET_PARAMS, 1);
    QVERIFY(tool.send(request.left(2)));
    QVERIFY(tool.send(request.mid(2)));
    QVERIFY(testkit::waitUntil([&] { return tool.received.size() >= 32; }, 5000));
    QCOMPARE(tool.received.size(), 32);
    QVERIFY(decodeParamReply(tool.received, ReplyLayout::Sync32));
    QCOMPARE(tool.arrivals.size(), pieces);
    if (pieces == 2)
        QVERIFY(tool.arrivals.last() - tool.arrivals.first() >= splitGapMs - 10);
    QCOMPARE(module.requests(), QList<QByteArray>{request});
}

QTEST_GUILESS_MAIN(TestModsimSplit)
#include "tst_modsimsplit.moc"
