// Engine-wide state of the formula runtime, one per process: the host's data
// callback, the pool of sub-contexts that formula references run in, and the
// pool of output buffers that calculation objects hand to their callers.
// CMainCalcInterface sets the callback and empties the pools when it goes.
//
// Thread-safety: none; the engine runs on the main thread.
#pragma once

#include "formula/calc_data.h"
#include "formula/no_value_memory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CCalcContext;

class CalcEngine {
public:
    static CalcEngine& Instance();

    CalcDataCallback DataCallback() const { return callback_; }
    void SetDataCallback(CalcDataCallback callback) { callback_ = callback; }

    // A sub-context for a formula reference: the first free one of the pool
    // (created on first use), or a new one put at the head when all are
    // busy. Null when memory runs out. Give it back with ReleaseContext.
    CCalcContext* AcquireContext();
    void ReleaseContext(CCalcContext* context);
    // Destroys the idle sub-contexts except the first of the pool (after
    // every top-level calculation).
    void TrimContexts();
    size_t ContextCount() const { return contexts_.size(); }

    // A zero-filled output buffer of 6n + 2 floats: the first free node is
    // reused (grown to the request + 100 floats when too small), else a node
    // of exactly the request is added. Null for n < 0 or when memory runs
    // out. The memory is a NoValueMemory block: the series a run leaves
    // without value cost nothing while nobody writes into them.
    float* AllocOutput(int n);
    // Marks the buffer's node free; unknown or null pointers are ignored.
    void FreeOutput(const float* buffer);
    // Capacity in floats of a buffer from AllocOutput; 0 for any other
    // pointer.
    size_t OutputCapacity(const float* buffer) const;
    size_t OutputCount() const { return outputs_.size(); }
    // Sets buffer[offset, offset + count) to the no-value marker: for a
    // buffer from AllocOutput only the pages written since cost anything
    // (cut to its capacity); any other buffer is checked and rewritten
    // where it differs.
    void ResetOutput(float* buffer, size_t offset, size_t count);

    // Forgets the callback and frees both pools.
    void Reset();
    // Counts the resets: a buffer from AllocOutput is gone once it moved.
    uint64_t Generation() const { return generation_; }

private:
    CalcEngine();

    struct ContextNode {
        bool inUse = false;
        std::unique_ptr<CCalcContext> context;
    };
    struct OutputNode {
        bool inUse = false;
        NoValueMemory memory;
    };

    CalcDataCallback callback_ = nullptr;
    std::vector<std::unique_ptr<ContextNode>> contexts_;
    std::vector<OutputNode> outputs_;
    uint64_t generation_ = 0;
};
