#include "formula/calc_buffer_pool.h"

#include <bit>
#include <cstdint>
#include <new>

bool CalcBufferPool::Allocate(Node& node, size_t floats) {
    std::unique_ptr<float[]> storage(new (std::nothrow) float[floats + kSkewFloats]);
    if (!storage) return false;
    pooled_ += floats - node.capacity;
    node.storage = std::move(storage);
    node.capacity = floats;
    return true;
}

float* CalcBufferPool::Take(size_t floats) {
    if (free_.empty()) {
        Node node;
        // Steps of 272 bytes: 15 nodes before two share a 4 KiB offset.
        node.skew = nodes_.size() * 68 % kSkewFloats;
        if (!Allocate(node, floats)) return nullptr;
        node.inUse = true;
        nodes_.push_back(std::move(node));
        return nodes_.back().buffer();
    }
    size_t at = free_.size() - 1;
    for (size_t k = free_.size(); k-- > 0;) {
        if (!nodes_[free_[k]].marked) {
            at = k;
            break;
        }
    }
    return TakeFree(at, floats);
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
