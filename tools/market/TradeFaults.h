// CTradeFaults: what the demo firm does with the next requests of one
// trading function instead of answering them, for the tests of a client's
// outcomes: the request is lost before the firm takes it, or the firm takes
// it (an order is placed, a cancel or a transfer done) and then answers
// nothing, or takes it and the link drops before its answer leaves.
//
// The desk side (CTradeSessions::Call) counts a fault off and marks the
// request the trading port's thread is answering; the port reads the mark
// once the firm's answer is made (TakeFrame) and sends nothing or closes
// the link instead.
//
// Thread-safety: Set and Take lock the table; the mark is the calling
// thread's own.
#pragma once

#include <map>
#include <mutex>
#include <utility>

#include "vezeveza/gnu2win.h"

namespace market {

enum class TradeFault {
    kNone,
    kLose,          // not taken, no answer (the client's job times out)
    kTakeSilently,  // taken, no answer
    kTakeThenDrop,  // taken, then the link closes without the answer
};

class CTradeFaults {
public:
    // The next nTimes requests of the function meet the fault; kNone (or
    // nTimes 0) clears it.
    void Set(WORD wFunc, TradeFault fault, int nTimes);
    // The fault of the next request of the function, counted off.
    TradeFault Take(WORD wFunc);
    // The fault of the request this thread answers: marked by the desk,
    // read and cleared by the port.
    static void MarkFrame(TradeFault fault);
    static TradeFault TakeFrame();

private:
    std::mutex m_lock;
    std::map<WORD, std::pair<TradeFault, int>> m_faults;
};

}  // namespace market
