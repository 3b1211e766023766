/*
 * Decides, pass by pass, when received bytes form a finished frame and how many idle passes may be
 * skipped before the presence scan or rename check is due.
 */
#include "link/serialworkerpass.h"

#include <algorithm>

int SerialWorkerPass::quietPassLimit(qint32 baudRate)
{
    const double rate = baudRate > 0 ? double(baudRate) : 9600.0;
    // At 9600 baud the limit is int(1000/9600*8*50) = 41; at 115200 it is 3. The limit is never
    // below 1.
    const int limit = int(1000.0 / rate * 8.0 * 50.0);
    return limit > 0 ? limit : 1;
}

bool SerialWorkerPass::frameGapPass(int accumulatorSize, qint32 baudRate)
{
    bool handOver = false;
    if (lastRecvSize != 0 && accumulatorSize == lastRecvSize) {
        // With limit 3, the fifth pass that sees an unchanged non-zero size hands the frame over.
        if (quietCount > quietPassLimit(baudRate)) {
            handOver = true;
            quietCount = 0;
            accumulatorSize = 0;
        } else {
            ++quietCount;
        }
    } else {
        quietCount = 0;
    }
    lastRecvSize = accumulatorSize;
    return handOver;
}

int SerialWorkerPass::passesUntilDue() const
{
    const int untilScan = 100 - scanCount;
    if (!portPresent)
        return untilScan;
    // The rename count is counted only while the port is present.
    const int untilRename = renameCount > 49 ? 1 : 51 - renameCount;
    return std::min(untilScan, untilRename);
}

void SerialWorkerPass::skipIdlePasses(int n)
{
    scanCount += n;
    if (portPresent)
        renameCount += n;
}
