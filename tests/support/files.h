// Whole-file reads and writes for fixtures.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace kivtest {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string,
    // the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    // Any earlier content is dropped.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kivtest
