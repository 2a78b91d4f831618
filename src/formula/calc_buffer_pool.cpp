#include "formula/calc_buffer_pool.h"

#include <bit>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace {

constexpr size_t kHugePageBytes = size_t{2} << 20;

// A buffer of two huge pages or more starts on a huge page and is advised
// to be backed by them: a run over a million bars walks a dozen series of
// 4 MiB, more small pages than the processor's address translation cache
// holds, so every page of every series would miss it. Null when memory
// runs out.
float* AllocateFloats(size_t floats) {
    const size_t bytes = floats * sizeof(float);
    if (bytes < 2 * kHugePageBytes) return static_cast<float*>(std::malloc(bytes));
    const size_t whole = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* memory = std::aligned_alloc(kHugePageBytes, whole);
    // Only advice: where huge pages are off the memory stays in small ones.
    if (memory) madvise(memory, whole, MADV_HUGEPAGE);
    return static_cast<float*>(memory);
}

}  // namespace

bool CalcBufferPool::Allocate(Node& node, size_t floats) {
    Storage storage(AllocateFloats(floats + kSkewFloats));
    if (!storage) return false;
    pooled_ += floats - node.capacity;
    node.storage = std::move(storage);
    node.capacity = floats;
    return true;
}

float* CalcBufferPool::Take(size_t floats) {
    size_t markedFree = 0;
    for (size_t k = free_.size(); k-- > 0;) {
        if (!nodes_[free_[k]].marked) return TakeFree(k, floats);
        ++markedFree;
    }
    // Only marked nodes are free: the one given back first is taken once
    // enough of them are kept, else a node is added so that their constants
    // are still there for the next run.
    if (markedFree >= kKeptMarkedNodes) return TakeFree(0, floats);
    Node node;
    // Steps of 272 bytes: 15 nodes before two share a 4 KiB offset.
    node.skew = nodes_.size() * 68 % kSkewFloats;
    if (!Allocate(node, floats)) return nullptr;
    node.inUse = true;
    nodes_.push_back(std::move(node));
    return nodes_.back().buffer();
}

float* CalcBufferPool::TakeFree(size_t at, size_t floats) {
    Node& node = nodes_[free_[at]];
    if (node.capacity < floats && !Allocate(node, floats + kHeadroomFloats)) return nullptr;
    free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(at));
    node.inUse = true;
    node.marked = false;
    return node.buffer();
}

float* CalcBufferPool::TakeFilled(size_t floats, size_t count, float value, bool* filled) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (size_t k = free_.size(); k-- > 0;) {
        Node& node = nodes_[free_[k]];
        if (!node.marked || node.markBits != bits || node.markCount != count || node.capacity < floats) continue;
        free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(k));
        node.inUse = true;
        *filled = true;
        return node.buffer();
    }
    *filled = false;
    return Take(floats);
}

CalcBufferPool::Node* CalcBufferPool::Find(const float* buffer) {
    for (size_t i = nodes_.size(); i-- > 0;) {
        if (nodes_[i].buffer() == buffer) return &nodes_[i];
    }
    return nullptr;
}

void CalcBufferPool::Mark(const float* buffer, size_t count, float value) {
    Node* node = Find(buffer);
    if (!node || !node->inUse || count > node->capacity) return;
    node->marked = true;
    node->markBits = std::bit_cast<uint32_t>(value);
    node->markCount = count;
}

void CalcBufferPool::Unmark(const float* buffer) {
    if (Node* node = Find(buffer)) node->marked = false;
}

void CalcBufferPool::Release(const float* buffer) {
    Node* node = Find(buffer);
    if (!node || !node->inUse) return;
    node->inUse = false;
    free_.push_back(static_cast<size_t>(node - nodes_.data()));
}

void CalcBufferPool::ReleaseAll() {
    if (pooled_ > kMaxPooledFloats) {
        nodes_.clear();
        free_.clear();
        pooled_ = 0;
        return;
    }
    free_.clear();
    for (size_t i = nodes_.size(); i-- > 0;) {
        nodes_[i].inUse = false;
        free_.push_back(i);
    }
}
