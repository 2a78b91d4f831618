// Zip packages for tests, written with minizip: each entry deflated (or
// stored) under its name.
#pragma once

#include <minizip/zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kivtest {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// Writes the archive (its folder created first); false when minizip
// refuses a step.
inline bool MakeZip(const std::string& path, const ZipEntries& entries, bool bDeflate = true) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       bDeflate ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Writes an archive whose entries made on a Unix system carry these file
// modes (0100644 a file, 0120777 a symbolic link whose bytes are its
// target); false when minizip refuses a step.
struct ZipModeEntry {
    std::string name;
    std::string bytes;
    unsigned mode;
};

inline bool MakeZipWithModes(const std::string& path, const std::vector<ZipModeEntry>& entries) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const ZipModeEntry& e : entries) {
        zip_fileinfo info{};
        info.external_fa = static_cast<uLong>(e.mode) << 16;
        constexpr uLong kMadeOnUnix = (3u << 8) | 20u;
        ok =
            ok && zipOpenNewFileInZip4(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, -MAX_WBITS,
                                       DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnUnix, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, e.bytes.data(), static_cast<unsigned>(e.bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Writes an archive of one stored entry whose headers state `size` bytes
// (and the CRC-32 of `bytes`) whatever `bytes` holds: a damaged package.
inline bool MakeZipStatingSize(const std::string& path, const std::string& name, const std::string& bytes,
                               unsigned long size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    zip_fileinfo info{};
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    bool ok = zipOpenNewFileInZip2(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZipRaw(zip, size, crc) == ZIP_OK;
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace kivtest
