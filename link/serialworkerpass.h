#pragma once

#include <QtGlobal>

// One pass of the serial worker, without clock, port or lock: the quiet-gap
// framing, the presence scan and rename counters and the indicator change.
// The worker feeds it the shared link state once per pass; tests step it.
class SerialWorkerPass {
public:
    // Quiet passes beyond which a frame is handed over: 1000 / baud x 8 x 50,
    // truncated, at least 1; a rate of 0 or below counts as 9600.
    static int quietPassLimit(qint32 baudRate);

    // Frame gap for an accumulator of accumulatorSize bytes; true when the
    // accumulated bytes are to be handed over on this pass.
    bool frameGapPass(int accumulatorSize, qint32 baudRate);

    struct Supervision {
        bool scanned = false;    // the port list was read on this pass
        bool postLost = false;   // PORT_EVENT_LOST
        bool postReopen = false; // PORT_EVENT_REOPEN
        int indicatorEvent = -1; // PORT_EVENT_OPENED / PORT_EVENT_CLOSED, or -1
    };
    // Presence scan, rename check and indicator. isPresent is called only on
    // scan passes (every 100th).
    template <typename Probe>
    Supervision supervisionPass(bool portIsOpen, bool noAutoReopen, Probe isPresent)
    {
        Supervision s;
        if (++scanCount > 99) {
            scanCount = 0;
            s.scanned = true;
            portPresent = isPresent();
            s.postLost = !portPresent && portIsOpen;
        }
        if (portPresent) {
            if (renameCount > 49) {
                s.postReopen = !portIsOpen && !noAutoReopen;
                renameCount = 0;
            } else {
                ++renameCount;
            }
        }
        if (portIsOpen != lastOpenSeen) {
            s.indicatorEvent = portIsOpen ? 2 : 3;
            lastOpenSeen = portIsOpen;
        }
        return s;
    }

    // Nothing to frame: the gap state is at rest.
    bool frameGapAtRest() const { return lastRecvSize == 0 && quietCount == 0; }
    // Passes until the next one that scans or may post a rename (>= 1).
    int passesUntilDue() const;
    // Counts n passes on which nothing but the counters moves (an empty
    // accumulator, an unchanged open state); n must stay below passesUntilDue().
    void skipIdlePasses(int n);

    bool lastOpenState() const { return lastOpenSeen; }
    int quietPasses() const { return quietCount; }

private:
    int lastRecvSize = 0;
    int quietCount = 0;
    int scanCount = 0;
    int renameCount = 0;
    bool portPresent = false;
    bool lastOpenSeen = false;
};
