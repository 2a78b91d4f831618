// DeferredChartStore: a chart colour store made when first asked for, not
// at start-up: only the chart screens read it. The changes asked of it
// before then (skin changes, the red/green exchange) are kept in order and
// run on it as it is made, so that it is the store start-up and those
// changes would have made from the same files.
//
// Thread-safety: get() from any thread, the store made once whichever
// thread asks first; change() from the thread that loads the colours.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "quote/core/ColourFileReads.h"
#include "ui/config/EKivGetData.h"

namespace kiv::quote {

class DeferredChartStore {
public:
    using Change = std::function<void(EKivGetData&, ColourFileReads&)>;

    // make: the store as start-up makes it; offer: hands the colour files
    // read before to the reads the kept changes share.
    DeferredChartStore(std::function<std::unique_ptr<EKivGetData>()> make, std::function<void(ColourFileReads&)> offer);
    DeferredChartStore(const DeferredChartStore&) = delete;
    DeferredChartStore& operator=(const DeferredChartStore&) = delete;

    // The store, made now with the kept changes if it is the first call.
    EKivGetData* get() const;
    // Runs the change now, on reads, once the store is made; else keeps it
    // for the store's first use.
    void change(ColourFileReads& reads, Change change);

private:
    mutable std::mutex m_mutex;
    mutable std::atomic<EKivGetData*> m_ready{nullptr};
    mutable bool m_made = false;
    mutable std::function<std::unique_ptr<EKivGetData>()> m_make;
    mutable std::function<void(ColourFileReads&)> m_offer;
    mutable std::vector<Change> m_kept;
    mutable std::unique_ptr<EKivGetData> m_store;
};

}  // namespace kiv::quote
