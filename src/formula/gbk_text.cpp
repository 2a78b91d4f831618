/*
 * Converts text between UTF-8 and GBK in a worst-case buffer trimmed to the converter's count;
 * GbkText caches such results under one lock.
 */
#include "formula/gbk_text.h"

#include "vezeveza/encoding.h"

#include <mutex>
#include <unordered_map>

std::string Utf8ToGbk(const std::string& utf8) {
    if (utf8.empty()) return std::string();
    // GBK never takes more bytes than UTF-8 for the same text.
    std::string out(utf8.size(), '\0');
    const int n = clibUtf8ToGbk(utf8.data(), static_cast<int>(utf8.size()), out.data(), static_cast<int>(out.size()));
    // A zero or negative count gives an empty string.
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string GbkToUtf8(const std::string& gbk) {
    if (gbk.empty()) return std::string();
    // Two GBK bytes become at most three UTF-8 bytes.
    std::string out(gbk.size() * 2, '\0');
    const int n = clibGbkToUtf8(gbk.data(), static_cast<int>(gbk.size()), out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

const char* GbkText(const char* utf8) {
    static std::mutex lock;
    // Never deleted, so returned pointers survive static destruction at exit.
    static std::unordered_map<const char*, std::string>* cache = new std::unordered_map<const char*, std::string>();
    std::lock_guard<std::mutex> guard(lock);
    // The key is the address, not the characters: a reused buffer would get its first text's
    // conversion.
    auto it = cache->find(utf8);
    if (it == cache->end()) it = cache->emplace(utf8, Utf8ToGbk(utf8)).first;
    // Rehashing moves no elements and nothing is erased, so the pointer stays valid after
    // unlocking.
    return it->second.c_str();
}
