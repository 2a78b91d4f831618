/*
 * The first get() makes the store under the lock, replays the queued changes in order and then
 * publishes the pointer. Later calls read that pointer without locking, while change() takes the
 * lock to choose between queueing and running.
 */
#include "quote/core/DeferredChartStore.h"

#include <utility>

namespace kiv::quote {

DeferredChartStore::DeferredChartStore(std::function<std::unique_ptr<EKivGetData>()> make,
                                       std::function<void(ColourFileReads&)> offer)
    : m_make(std::move(make)), m_offer(std::move(offer)) {}

EKivGetData* DeferredChartStore::get() const {
    if (EKivGetData* ready = m_ready.load(std::memory_order_acquire)) return ready;
    const std::lock_guard lock(m_mutex);
    if (!m_made) {
        m_made = true;
        // The factory and the changes run with the mutex held, so they must not call back into
        // this object.
        m_store = m_make();
        if (m_store && !m_kept.empty()) {
            // The kept changes share their reads, as the changes of one
            // skin change do.
            ColourFileReads reads;
            m_offer(reads);
            for (const Change& change : m_kept) change(*m_store, reads);
        }
        m_kept.clear();
        m_make = nullptr;
        m_offer = nullptr;
        // Published last: the release pairs with the acquire above, so a thread that sees the
        // pointer also sees the replayed changes.
        m_ready.store(m_store.get(), std::memory_order_release);
    }
    return m_store.get();
}

void DeferredChartStore::change(ColourFileReads& reads, Change change) {
    const std::lock_guard lock(m_mutex);
    if (!m_made) {
        m_kept.push_back(std::move(change));
    } else if (m_store) {
        change(*m_store, reads);
    }
}

}  // namespace kiv::quote
