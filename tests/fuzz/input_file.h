// The file a fuzz target writes each input to, for readers that take only
// a path: one per process, removed when the process ends normally.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

class CFuzzInputFile {
public:
    explicit CFuzzInputFile(const char* lpszPrefix) {
        std::string name = std::string("/tmp/") + lpszPrefix + ".XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0) std::abort();
        close(fd);
        m_path = name;
    }
    ~CFuzzInputFile() { unlink(m_path.c_str()); }
    CFuzzInputFile(const CFuzzInputFile&) = delete;
    CFuzzInputFile& operator=(const CFuzzInputFile&) = delete;

    // Replaces the content by the input; the path to read it from.
    const char* Write(const std::uint8_t* data, std::size_t size) {
        FILE* file = std::fopen(m_path.c_str(), "wb");
        if (!file) std::abort();
        if (size && std::fwrite(data, 1, size, file) != size) std::abort();
        if (std::fclose(file) != 0) std::abort();
        return m_path.c_str();
    }

private:
    std::string m_path;
};
