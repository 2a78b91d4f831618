// Taking and giving back message buffers of 1 byte to 64 KiB through the
// resource manager's spread pools, against plain malloc and free doing the
// same, from 1 and from 8 threads. Each thread keeps 8 buffers in flight and
// replaces one at a time; sizes spread evenly over the powers of two, and
// the first and last byte of every buffer are written.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "vezeveza/clibmisc/rsmanager.h"

namespace {

constexpr int kInFlight = 8;
constexpr int kSizes = 4096;

std::vector<DWORD> sizesFor(int nSeed) {
    std::mt19937 random(static_cast<unsigned>(nSeed));
    std::vector<DWORD> sizes(kSizes);
    for (DWORD& size : sizes) {
        DWORD low = DWORD{1} << (random() % 17);
        size = low + static_cast<DWORD>(random() % low);
        if (size > 65536) size = 65536;
    }
    return sizes;
}

CSysRSManager& engineManager() {
    static CSysRSManager* manager = [] {
        auto* m = new CSysRSManager();
        m->SetUnitSize(65536);
        m->SetAllPoolParams(0, 10000);
        m->CreateSpreadPools();
        return m;
    }();
    return *manager;
}

void touch(void* pBuf, DWORD nSize) {
    auto* bytes = static_cast<volatile char*>(pBuf);
    bytes[0] = 1;
    bytes[nSize - 1] = 2;
}

void BM_SpreadPoolBuffers(benchmark::State& state) {
    CSysRSManager& manager = engineManager();
    std::vector<DWORD> sizes = sizesFor(state.thread_index() + 1);
    CBufferRecord held[kInFlight];
    std::size_t next = 0;
    for (auto _ : state) {
        CBufferRecord& r = held[next % kInFlight];
        manager.FreeBuffer(&r.m_nPool, &r.m_pBuf, &r.m_nSize);
        DWORD size = sizes[next % kSizes];
        r.m_pBuf = manager.AllocBuffer(size, &r.m_nPool, &r.m_nSize);
        if (!r.m_pBuf) {
            state.SkipWithError("no buffer");
            break;
        }
        touch(r.m_pBuf, size);
        ++next;
    }
    for (CBufferRecord& r : held) manager.FreeBuffer(&r.m_nPool, &r.m_pBuf, &r.m_nSize);
    state.SetItemsProcessed(state.iterations());
}

void BM_MallocFree(benchmark::State& state) {
    std::vector<DWORD> sizes = sizesFor(state.thread_index() + 1);
    void* held[kInFlight] = {};
    std::size_t next = 0;
    for (auto _ : state) {
        void*& slot = held[next % kInFlight];
        std::free(slot);
        DWORD size = sizes[next % kSizes];
        slot = std::malloc(size);
        if (!slot) {
            state.SkipWithError("no buffer");
            break;
        }
        touch(slot, size);
        ++next;
    }
    for (void* p : held) std::free(p);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SpreadPoolBuffers)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_MallocFree)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
