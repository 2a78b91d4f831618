// The result buffers of one calculation context. A run takes one buffer per
// row (and any scratch buffers its functions ask for); a row's buffer goes
// back as soon as the last row that reads it has run, and all of them when
// the run ends, so few buffers serve a long formula and buffers are reused
// across runs: no run allocates per bar.
//
// Taking: a free node is reused (the one given back last, warm in the
// cache); one smaller than the request grows to the request plus 600
// floats of headroom; with no free node a new one of exactly the request
// is added. Buffers are not cleared: callers fill what they use. Releasing
// all frees every node for reuse, or drops the whole pool once it holds
// more than 300,000,000 floats.
//
// Thread-safety: none (owned by one context).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class CalcBufferPool {
public:
    static constexpr size_t kHeadroomFloats = 600;
    static constexpr size_t kMaxPooledFloats = 300000000;

    // A buffer of at least `floats` floats, valid until it is released;
    // null when memory runs out.
    float* Take(size_t floats);
    // Gives one buffer back; pointers the pool did not hand out are ignored.
    void Release(const float* buffer);
    void ReleaseAll();
    size_t PooledFloats() const { return pooled_; }
    size_t Nodes() const { return nodes_.size(); }

private:
    // Each node's buffer starts at a different offset within a 4 KiB page,
    // so that the several series a row reads and writes at once do not
    // compete for the same cache sets.
    static constexpr size_t kSkewFloats = 1024;

    struct Node {
        size_t capacity = 0;
        size_t skew = 0;
        bool inUse = false;
        std::unique_ptr<float[]> storage;
        float* buffer() const { return storage.get() + skew; }
    };

    bool Allocate(Node& node, size_t floats);

    std::vector<Node> nodes_;
    std::vector<size_t> free_;  // indexes of free nodes, next to take last
    size_t pooled_ = 0;
};
