/*
 * Keeps a locked table of faults counted down per function number, and hands a drawn fault on to
 * later code of the same thread through a thread-local mark.
 */
#include "market/TradeFaults.h"

namespace market {

namespace {

thread_local TradeFault t_frameFault = TradeFault::kNone;

}  // namespace

void CTradeFaults::Set(WORD wFunc, TradeFault fault, int nTimes) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (fault == TradeFault::kNone || nTimes <= 0) {
        m_faults.erase(wFunc);
        return;
    }
    m_faults[wFunc] = {fault, nTimes};
}

TradeFault CTradeFaults::Take(WORD wFunc) {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_faults.find(wFunc);
    if (it == m_faults.end()) return TradeFault::kNone;
    const TradeFault fault = it->second.first;
    // A fault set for 2 requests stays at 1 after the first and loses its entry on the second.
    if (--it->second.second <= 0) m_faults.erase(it);
    return fault;
}

void CTradeFaults::MarkFrame(TradeFault fault) { t_frameFault = fault; }

TradeFault CTradeFaults::TakeFrame() {
    const TradeFault fault = t_frameFault;
    t_frameFault = TradeFault::kNone;
    return fault;
}

}  // namespace market
