// Memory of the output buffers the engine hands to charts. Untouched memory
// reads as the no-value marker without ever being written: the pages are a
// private mapping of one process-wide file that holds nothing but marker
// bytes, so a page takes memory of its own only once something writes into
// it. Setting a range back to no value drops the pages it covers whole,
// which then read as the marker again, and rewrites only the parts of the
// pages at its two ends: the cost follows the pages written since, not the
// length of the range. A chart that asks for six series of a million bars
// and draws one pays for one.
//
// Where the file cannot be made or mapped, the memory is an ordinary heap
// block and a reset writes the marker wherever it does not hold it yet.
//
// Thread-safety: none; the engine runs on the main thread (the backing file
// is shared by every block of the process).
#pragma once

#include <cstddef>

class NoValueMemory {
public:
    NoValueMemory() = default;
    ~NoValueMemory();
    NoValueMemory(NoValueMemory&& other) noexcept;
    NoValueMemory& operator=(NoValueMemory&& other) noexcept;
    NoValueMemory(const NoValueMemory&) = delete;
    NoValueMemory& operator=(const NoValueMemory&) = delete;

    // A block of `floats` floats that reads as the marker; an empty block
    // (data() null) when memory runs out.
    static NoValueMemory Allocate(size_t floats);

    float* data() const { return data_; }
    size_t size() const { return floats_; }
    // Whether the block is a marker mapping (false: a heap block).
    bool Mapped() const { return mappedBytes_ != 0; }

    // Sets data()[offset, offset + count) to the marker; the range is cut to
    // the block.
    void Reset(size_t offset, size_t count);

private:
    void Free();

    float* data_ = nullptr;
    size_t floats_ = 0;
    size_t mappedBytes_ = 0;
};
