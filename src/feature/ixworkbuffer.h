// TIXWorkBuffer: scratch space for the codings, on the stack up to N bytes
// and on the heap beyond, so that the common small values allocate nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

template <std::size_t N>
class TIXWorkBuffer {
public:
    // Data() is null when the heap could not provide dwSize bytes.
    explicit TIXWorkBuffer(std::size_t size) : m_size(size) {
        if (size > N) m_heap.reset(new (std::nothrow) unsigned char[size]);
    }
    TIXWorkBuffer(const TIXWorkBuffer&) = delete;
    TIXWorkBuffer& operator=(const TIXWorkBuffer&) = delete;

    unsigned char* Data() { return m_size > N ? m_heap.get() : m_stack; }
    char* Chars() { return reinterpret_cast<char*>(Data()); }
    std::size_t Size() const { return m_size; }

private:
    std::size_t m_size;
    std::unique_ptr<unsigned char[]> m_heap;
    unsigned char m_stack[N];
};
