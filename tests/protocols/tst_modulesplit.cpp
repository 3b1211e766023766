// A module's reply split in two on the line, through the real window: the
// serial worker's quiet gap at 115200 baud decides whether the halves are one
// frame (a whole reply) or two (a frame that fails its check).
#include "modulebench.h"
#include "testkit.h"

#include <QtTest>

#include "tracecapture.h"

class TestModuleSplit : public QObject, modulebench::Bench {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(openWindow()); }
    void init() { startCase(); }
    void cleanup() { endCase(); }
    void cleanupTestCase() { closeWindow(); }

    void splitReply_data();
    void splitReply();
};

void TestModuleSplit::splitReply_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("gap shorter than the quiet gap") << 0 << true;
    QTest::newRow("gap longer than the quiet gap") << 200 << false;
}

void TestModuleSplit::splitReply()
{
    QFETCH(int, gapMs);
    QFETCH(bool, accepted);
    play("RM1104");
    pty->setSplitGap(gapMs);
    press("RM1104", "get_params");
    pty->setSplitGap(-1);
    QCOMPARE(tracecapture::statuses(), accepted ? QStringList({"2  ", "5  "}) : QStringList({"2  "}));
    if (!accepted)
        QVERIFY(testkit::waitUntil([] { return tracecapture::statuses().size() == 2; }, 4000));
}

QTEST_MAIN(TestModuleSplit)
#include "tst_modulesplit.moc"
