#include "formula/calc_buffer_pool.h"

#include <new>

float* CalcBufferPool::Take(size_t floats) {
    if (used_ == nodes_.size()) {
        Node node;
        node.buffer.reset(new (std::nothrow) float[floats]);
        if (!node.buffer) return nullptr;
        node.capacity = floats;
        pooled_ += floats;
        nodes_.push_back(std::move(node));
    }
    Node& node = nodes_[used_];
    if (node.capacity < floats) {
        std::unique_ptr<float[]> grown(new (std::nothrow) float[floats + kHeadroomFloats]);
        if (!grown) return nullptr;
        pooled_ += floats + kHeadroomFloats - node.capacity;
        node.buffer = std::move(grown);
        node.capacity = floats + kHeadroomFloats;
    }
    ++used_;
    return node.buffer.get();
}

void CalcBufferPool::ReleaseAll() {
    used_ = 0;
    if (pooled_ > kMaxPooledFloats) {
        nodes_.clear();
        pooled_ = 0;
    }
}
