// The result buffers of one calculation context. A run takes one buffer per
// row (and any scratch buffers its functions ask for) and gives them all
// back at once when it ends, so buffers are reused across rows of later runs
// and no run allocates per bar.
//
// Taking: the first free node is used; one smaller than the request grows to
// the request plus 600 floats of headroom; with no free node a new one of
// exactly the request is added. Buffers are not cleared: callers fill what
// they use. Releasing frees every node for reuse, or drops the whole pool
// once it holds more than 300,000,000 floats.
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

    // A buffer of at least `floats` floats, valid until ReleaseAll; null when
    // memory runs out.
    float* Take(size_t floats);
    void ReleaseAll();
    size_t PooledFloats() const { return pooled_; }
    size_t InUse() const { return used_; }

private:
    struct Node {
        size_t capacity = 0;
        std::unique_ptr<float[]> buffer;
    };

    // Nodes [0, used_) are in use: a run takes nodes in order and gives all
    // of them back at once, so the first free node is always nodes_[used_].
    std::vector<Node> nodes_;
    size_t used_ = 0;
    size_t pooled_ = 0;
};
