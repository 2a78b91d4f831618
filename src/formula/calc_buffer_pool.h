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
// A buffer filled with one value on n elements can be marked so; a later
// request for that value on n elements gets it back, already filled, even
// in a later run. A plain Take takes an unmarked free node; while fewer
// than kKeptMarkedNodes marked nodes are free it adds a node rather than
// take one of them (a constant whose last reader has run would otherwise be
// overwritten by the next row and written afresh in every run), beyond
// that it takes the marked one given back first and clears its mark.
// Whoever lets a buffer be written other than by the one that took it (a
// function that may change its arguments) clears the mark first (Unmark).
//
// Thread-safety: none (owned by one context).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class CalcBufferPool {
public:
    static constexpr size_t kHeadroomFloats = 600;
    static constexpr size_t kMaxPooledFloats = 300000000;
    static constexpr size_t kKeptMarkedNodes = 4;

    // A buffer of at least `floats` floats, valid until it is released;
    // null when memory runs out.
    float* Take(size_t floats);
    // A buffer of at least `floats` floats whose first `count` elements
    // hold the bits of `value` when `*filled` is set (a marked one); else a
    // plain Take. Null when memory runs out.
    float* TakeFilled(size_t floats, size_t count, float value, bool* filled);
    // Marks a taken buffer as holding `value` on its first `count` elements.
    void Mark(const float* buffer, size_t count, float value);
    // Clears the mark of a buffer; other pointers are ignored.
    void Unmark(const float* buffer);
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

    struct FreeFloats {
        void operator()(float* p) const { std::free(p); }
    };
    using Storage = std::unique_ptr<float[], FreeFloats>;

    struct Node {
        size_t capacity = 0;
        size_t skew = 0;
        bool inUse = false;
        bool marked = false;
        uint32_t markBits = 0;
        size_t markCount = 0;
        Storage storage;
        float* buffer() const { return storage.get() + skew; }
    };

    bool Allocate(Node& node, size_t floats);
    Node* Find(const float* buffer);
    // Takes free_[at] (grown to `floats` when smaller); null when memory runs out.
    float* TakeFree(size_t at, size_t floats);

    std::vector<Node> nodes_;
    std::vector<size_t> free_;  // indexes of free nodes, next to take last
    size_t pooled_ = 0;
};
