#include "formula/calc_buffer_pool.h"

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
    Node& node = nodes_[free_.back()];
    if (node.capacity < floats && !Allocate(node, floats + kHeadroomFloats)) return nullptr;
    free_.pop_back();
    node.inUse = true;
    return node.buffer();
}

void CalcBufferPool::Release(const float* buffer) {
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& node = nodes_[i];
        if (node.buffer() != buffer) continue;
        if (node.inUse) {
            node.inUse = false;
            free_.push_back(i);
        }
        return;
    }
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
