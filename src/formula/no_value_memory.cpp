#include "formula/no_value_memory.h"

#include "formula/calc_series.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Ranges shorter than this are checked rather than dropped.
constexpr size_t kCheckedBytes = size_t{64} << 10;

size_t PageBytes() {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// The file of marker bytes that every mapping reads: made on first use and
// grown, never shrunk, to the largest block asked for. Bytes once written
// never change, so a page no block has written into reads as the marker.
class NoValueFile {
public:
    static NoValueFile& Instance() {
        static NoValueFile* file = new NoValueFile();
        return *file;
    }

    // The file, holding at least `bytes` marker bytes; -1 when it cannot.
    int Holding(size_t bytes) {
        if (fd_ < 0 && !unavailable_) {
            fd_ = memfd_create("kiv-no-value", MFD_CLOEXEC);
            unavailable_ = fd_ < 0;
        }
        if (fd_ < 0) return -1;
        if (bytes <= size_) return fd_;
        // Whole steps of 1 MiB: a chart that adds bars a few at a time does
        // not grow the file on every request.
        constexpr size_t kStep = size_t{1} << 20;
        const size_t target = (bytes + kStep - 1) / kStep * kStep;
        static const auto chunk = [] {
            auto bytesOfMarker = std::make_unique<unsigned char[]>(kStep);
            std::memset(bytesOfMarker.get(), kNoValueByte, kStep);
            return bytesOfMarker;
        }();
        // Written through the file rather than a mapping: a full memory
        // limit is then an error, not a fault.
        for (size_t at = size_; at < target;) {
            const ssize_t wrote = pwrite(fd_, chunk.get(), std::min(kStep, target - at), static_cast<off_t>(at));
            if (wrote <= 0) {
                if (ftruncate(fd_, static_cast<off_t>(size_)) != 0) unavailable_ = true;
                return -1;
            }
            at += static_cast<size_t>(wrote);
        }
        size_ = target;
        return fd_;
    }

private:
    int fd_ = -1;
    bool unavailable_ = false;
    size_t size_ = 0;
};

}  // namespace

NoValueMemory::~NoValueMemory() { Free(); }

NoValueMemory::NoValueMemory(NoValueMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      floats_(std::exchange(other.floats_, 0)),
      mappedBytes_(std::exchange(other.mappedBytes_, 0)) {}

NoValueMemory& NoValueMemory::operator=(NoValueMemory&& other) noexcept {
    if (this != &other) {
        Free();
        data_ = std::exchange(other.data_, nullptr);
        floats_ = std::exchange(other.floats_, 0);
        mappedBytes_ = std::exchange(other.mappedBytes_, 0);
    }
    return *this;
}

void NoValueMemory::Free() {
    if (mappedBytes_) munmap(data_, mappedBytes_);
    else delete[] data_;
    data_ = nullptr;
    floats_ = 0;
    mappedBytes_ = 0;
}

NoValueMemory NoValueMemory::Allocate(size_t floats) {
    NoValueMemory memory;
    const size_t page = PageBytes();
    const size_t bytes = ((floats ? floats : 1) * sizeof(float) + page - 1) / page * page;
    if (const int fd = NoValueFile::Instance().Holding(bytes); fd >= 0) {
        void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            memory.data_ = static_cast<float*>(mapped);
            memory.floats_ = floats;
            memory.mappedBytes_ = bytes;
            return memory;
        }
    }
    memory.data_ = new (std::nothrow) float[floats ? floats : 1];
    if (!memory.data_) return memory;
    memory.floats_ = floats;
    FillNoValue(memory.data_, floats);
    return memory;
}

void NoValueMemory::Reset(size_t offset, size_t count) {
    if (offset >= floats_) return;
    if (count > floats_ - offset) count = floats_ - offset;
    float* begin = data_ + offset;
    if (!Mapped()) {
        RefillNoValue(begin, count);
        return;
    }
    const size_t page = PageBytes();
    const auto from = reinterpret_cast<uintptr_t>(begin);
    const uintptr_t to = from + count * sizeof(float);
    const uintptr_t first = (from + page - 1) / page * page;
    const uintptr_t last = to / page * page;
    // A short range is checked and rewritten where it differs: reading a
    // few pages costs less than the system call that drops them. Where
    // something had to be rewritten, its whole pages are dropped after all
    // (holding the marker by then, a drop that fails changes nothing): they
    // are the file's pages again, which the same range of every other block
    // reads too, so that the checks of the next runs read one copy of them
    // (the lines of a formula then share the cache) instead of one each.
    if (count * sizeof(float) < kCheckedBytes) {
        if (RefillNoValue(begin, count) && first < last)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
        return;
    }
    // The pages inside the range are dropped; the parts of the pages at its
    // ends are rewritten where they differ.
    if (first >= last) {
        RefillNoValue(begin, count);
        return;
    }
    RefillNoValue(begin, (first - from) / sizeof(float));
    auto* whole = reinterpret_cast<float*>(first);
    if (madvise(whole, last - first, MADV_DONTNEED) != 0) RefillNoValue(whole, (last - first) / sizeof(float));
    RefillNoValue(reinterpret_cast<float*>(last), (to - last) / sizeof(float));
}
