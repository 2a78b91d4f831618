/*
 * Keeps two pools of reusable nodes, each marked by an in-use flag: calculation contexts and float
 * output buffers. Taking one sets the flag and giving it back only clears it, so memory stays for
 * the next taker until TrimContexts or Reset frees it. Output buffers are recognised by their data
 * pointer, found by a linear search.
 */
#include "formula/calc_engine.h"

#include "formula/calc_context.h"
#include "formula/calc_series.h"

#include <cstring>
#include <new>
#include <utility>

CalcEngine::CalcEngine() = default;

CalcEngine& CalcEngine::Instance() {
    static CalcEngine* engine = new CalcEngine();
    return *engine;
}

// A reused context still holds its last run's state, so the caller must call SetData before Run.
// Nodes are held by pointer, so inserting at the head does not move contexts already handed out.
CCalcContext* CalcEngine::AcquireContext() {
    for (auto& node : contexts_) {
        if (node->inUse) continue;
        if (!node->context) node->context.reset(new (std::nothrow) CCalcContext());
        if (!node->context) return nullptr;
        node->inUse = true;
        return node->context.get();
    }
    auto node = std::make_unique<ContextNode>();
    node->context.reset(new (std::nothrow) CCalcContext());
    if (!node->context) return nullptr;
    node->inUse = true;
    CCalcContext* context = node->context.get();
    contexts_.insert(contexts_.begin(), std::move(node));
    return context;
}

void CalcEngine::ReleaseContext(CCalcContext* context) {
    for (auto& node : contexts_) {
        if (node->context.get() == context) node->inUse = false;
    }
}

void CalcEngine::TrimContexts() {
    // Walks backwards so that erasing leaves the indexes still to visit unchanged; with three
    // nodes it visits 2, then 1, and never 0.
    for (size_t i = contexts_.size(); i-- > 1;) {
        if (!contexts_[i]->inUse) contexts_.erase(contexts_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

float* CalcEngine::AllocOutput(int n) {
    if (n < 0) return nullptr;
    const size_t floats = CalcBufferFloats(n);
    OutputNode* chosen = nullptr;
    for (OutputNode& node : outputs_) {
        if (!node.inUse) {
            chosen = &node;
            break;
        }
    }
    // Only the first free node is considered, even if a later one is larger. For n = 10 the
    // request is 62 floats, so a smaller node grows to 162.
    if (chosen && chosen->memory.size() < floats) {
        NoValueMemory grown = NoValueMemory::Allocate(floats + 100);
        if (!grown.data()) return nullptr;
        chosen->memory = std::move(grown);
    }
    if (!chosen) {
        OutputNode node;
        node.memory = NoValueMemory::Allocate(floats);
        if (!node.memory.data()) return nullptr;
        outputs_.push_back(std::move(node));
        chosen = &outputs_.back();
    }
    chosen->inUse = true;
    std::memset(chosen->memory.data(), 0, chosen->memory.size() * sizeof(float));
    return chosen->memory.data();
}

void CalcEngine::FreeOutput(const float* buffer) {
    if (!buffer) return;
    for (OutputNode& node : outputs_) {
        if (node.memory.data() == buffer) node.inUse = false;
    }
}

size_t CalcEngine::OutputCapacity(const float* buffer) const {
    for (const OutputNode& node : outputs_) {
        if (node.memory.data() == buffer) return node.memory.size();
    }
    return 0;
}

void CalcEngine::ResetOutput(float* buffer, size_t offset, size_t count) {
    for (OutputNode& node : outputs_) {
        if (node.memory.data() != buffer) continue;
        node.memory.Reset(offset, count);
        return;
    }
    RefillNoValue(buffer + offset, count);
}

void CalcEngine::Reset() {
    // Contexts and buffers still in use are destroyed too, so holders must compare Generation()
    // before touching a kept pointer.
    ++generation_;
    callback_ = nullptr;
    contexts_.clear();
    outputs_.clear();
}
