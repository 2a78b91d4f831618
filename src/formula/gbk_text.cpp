#include "formula/gbk_text.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

namespace {

std::string Convert(const std::string& text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out(text.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            size_t used = out.size() - outLeft;
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // An unconvertible or broken character: write '?' and skip one byte
        // (or one whole UTF-8 sequence).
        if (outLeft == 0) continue;
        *dst++ = '?';
        --outLeft;
        size_t skip = 1;
        if (std::string(from) == "UTF-8") {
            auto lead = static_cast<unsigned char>(*in);
            skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (skip > inLeft) skip = inLeft;
        }
        in += skip;
        inLeft -= skip;
    }
    out.resize(out.size() - outLeft);
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Utf8ToGbk(const std::string& utf8) { return Convert(utf8, "GBK", "UTF-8"); }

std::string GbkToUtf8(const std::string& gbk) { return Convert(gbk, "UTF-8", "GBK"); }

const char* GbkText(const char* utf8) {
    static std::mutex lock;
    static std::unordered_map<const char*, std::string>* cache =
        new std::unordered_map<const char*, std::string>();
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache->find(utf8);
    if (it == cache->end()) it = cache->emplace(utf8, Utf8ToGbk(utf8)).first;
    return it->second.c_str();
}
