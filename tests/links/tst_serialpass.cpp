/*
 * Unit-tests SerialWorkerPass, the per-pass counting logic of the serial worker, with no port or
 * thread involved. frameGapPass is given the accumulator size and baud rate on each pass and
 * returns true on the pass that hands the frame over. supervisionPass is given the open and
 * no-reopen flags with a probe lambda and reports scans, lost or reopen posts and indicator
 * changes. passesUntilDue and skipIdlePasses let an idle caller jump over passes, and one test
 * checks that this jump matches stepping pass by pass.
 */
#include "link/myserialport.h"
#include "link/serialworkerpass.h"

#include <QtTest>

class tst_SerialPass : public QObject {
    Q_OBJECT

    // Passes, counted from the last arriving byte, until the hand-over.
    static int quietPassesUntilHandOver(qint32 baud, int maxPasses = 1000)
    {
        // The first call with size 0 sets an empty baseline. The call with 7 is the arrival pass
        // and must not hand over. After that the size stays at 7 and quiet passes are counted
        // until the hand-over.
        SerialWorkerPass pass;
        pass.frameGapPass(0, baud);
        if (pass.frameGapPass(7, baud)) // the bytes arrive on this pass
            return -1;
        for (int n = 1; n <= maxPasses; ++n) {
            if (pass.frameGapPass(7, baud))
                return n;
        }
        return -1;
    }

private slots:
    void gapInPasses_data()
    {
        QTest::addColumn<qint32>("baud");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("passes");
        // In every row passes is limit plus two. At 9600, for example, the limit is 41 and the
        // hand-over comes on the 43rd quiet pass. 500000 is raised to the same minimum as 250000,
        // and 0 or a negative rate gives the 9600 values.
        QTest::newRow("1200") << 1200 << 333 << 335;
        QTest::newRow("2400") << 2400 << 166 << 168;
        QTest::newRow("4800") << 4800 << 83 << 85;
        QTest::newRow("9600") << 9600 << 41 << 43;
        QTest::newRow("19200") << 19200 << 20 << 22;
        QTest::newRow("38400") << 38400 << 10 << 12;
        QTest::newRow("57600") << 57600 << 6 << 8;
        QTest::newRow("115200") << 115200 << 3 << 5;
        QTest::newRow("250000") << 250000 << 1 << 3;
        QTest::newRow("500000 raised to the minimum") << 500000 << 1 << 3;
        QTest::newRow("0 counts as 9600") << 0 << 41 << 43;
        QTest::newRow("negative counts as 9600") << -5 << 41 << 43;
    }
    void gapInPasses()
    {
        QFETCH(qint32, baud);
        QFETCH(int, limit);
        QFETCH(int, passes);
        QCOMPARE(SerialWorkerPass::quietPassLimit(baud), limit);
        QCOMPARE(quietPassesUntilHandOver(baud), passes);
    }

    void arrivingBytesRestartTheGap()
    {
        SerialWorkerPass pass;
        // The size grows on passes 4, 8, …, 200, and each growth restarts the count before 5 quiet
        // passes are reached. After pass 200 the while loop sees 4 false passes and then the
        // hand-over, so quiet + 1 is 5.
        int size = 3;
        pass.frameGapPass(size, 115200);
        // A byte every fourth pass never lets the 115200 gap (5 quiet passes) pass.
        for (int n = 1; n <= 200; ++n) {
            if (n % 4 == 0)
                ++size;
            QVERIFY2(!pass.frameGapPass(size, 115200), qPrintable(QString::number(n)));
        }
        int quiet = 0;
        while (!pass.frameGapPass(size, 115200))
            ++quiet;
        QCOMPARE(quiet + 1, 5);
        // After the hand-over the accumulator is empty: nothing more to frame.
        QVERIFY(!pass.frameGapPass(0, 115200));
        QVERIFY(pass.frameGapAtRest());
    }

    void supervision_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("noAutoReopen");
        QTest::addColumn<int>("lostPosts");
        QTest::addColumn<int>("reopenPosts");
        // 1020 passes: scans on passes 100, 200, ..., 1000; once the port is
        // found, a rename check every 51st pass.
        QTest::newRow("present, closed: rename checks") << true << false << false << 0 << 18;
        QTest::newRow("present, closed by the user") << true << false << true << 0 << 0;
        QTest::newRow("present, open") << true << true << false << 0 << 0;
        QTest::newRow("absent, open: lost at every scan") << false << true << false << 10 << 0;
        QTest::newRow("absent, closed") << false << false << false << 0 << 0;
    }
    void supervision()
    {
        QFETCH(bool, present);
        QFETCH(bool, open);
        QFETCH(bool, noAutoReopen);
        QFETCH(int, lostPosts);
        QFETCH(int, reopenPosts);
        SerialWorkerPass pass;
        int scans = 0;
        int lost = 0;
        int reopen = 0;
        QList<int> scanPasses;
        for (int n = 1; n <= 1020; ++n) {
            // The probe only counts calls, so scans equal to 10 shows it is invoked on scan passes
            // alone.
            const SerialWorkerPass::Supervision s = pass.supervisionPass(open, noAutoReopen, [&] {
                ++scans;
                return present;
            });
            if (s.scanned)
                scanPasses.append(n);
            lost += s.postLost ? 1 : 0;
            reopen += s.postReopen ? 1 : 0;
        }
        QCOMPARE(scans, 10);
        QCOMPARE(scanPasses.first(), 100);
        QCOMPARE(scanPasses.last(), 1000);
        QCOMPARE(lost, lostPosts);
        QCOMPARE(reopen, reopenPosts);
    }

    void indicatorFollowsOpenState()
    {
        SerialWorkerPass pass;
        const auto probe = [] { return true; };
        // -1 on the first closed pass means a new pass starts out as closed. Only a change of the
        // open flag posts an event.
        QCOMPARE(pass.supervisionPass(false, false, probe).indicatorEvent, -1);
        QCOMPARE(pass.supervisionPass(true, false, probe).indicatorEvent, int(PORT_EVENT_OPENED));
        QCOMPARE(pass.supervisionPass(true, false, probe).indicatorEvent, -1);
        QCOMPARE(pass.supervisionPass(false, false, probe).indicatorEvent, int(PORT_EVENT_CLOSED));
    }

    // The idle worker sleeps over passes on which nothing happens; skipping
    // them must post exactly what stepping them one by one posts.
    void skippedIdlePassesMatchSteppedPasses_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("port present") << true;
        QTest::newRow("port absent") << false;
    }
    void skippedIdlePassesMatchSteppedPasses()
    {
        QFETCH(bool, present);
        const auto probe = [present] { return present; };
        SerialWorkerPass stepped;
        QList<int> steppedEvents;
        // Each event is encoded as the pass number times 10 plus 1 for a scan and 2 for a reopen;
        // a scan on pass 100 becomes 1001. This lets the two lists compare both timing and kind.
        for (int n = 1; n <= 2000; ++n) {
            const SerialWorkerPass::Supervision s = stepped.supervisionPass(false, false, probe);
            if (s.scanned || s.postReopen)
                steppedEvents.append(n * 10 + (s.scanned ? 1 : 0) + (s.postReopen ? 2 : 0));
        }
        SerialWorkerPass skipping;
        QList<int> skippedEvents;
        int n = 0;
        while (n < 2000) {
            const int due = skipping.passesUntilDue();
            QVERIFY(due >= 1);
            // Skips all but the due pass and then runs that pass through supervisionPass. The last
            // jump can pass 2000, so events beyond it are filtered out.
            skipping.skipIdlePasses(due - 1);
            n += due;
            const SerialWorkerPass::Supervision s = skipping.supervisionPass(false, false, probe);
            if (n <= 2000 && (s.scanned || s.postReopen))
                skippedEvents.append(n * 10 + (s.scanned ? 1 : 0) + (s.postReopen ? 2 : 0));
        }
        QCOMPARE(skippedEvents, steppedEvents);
    }
};

QTEST_GUILESS_MAIN(tst_SerialPass)
#include "tst_serialpass.moc"
