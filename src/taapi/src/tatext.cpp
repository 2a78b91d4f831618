#include "taapi/src/tatext.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "vezeveza/encoding.h"

const char* TAText(const char* pszUtf8) {
    static std::mutex lock;
    // Elements of an unordered map stay where they are when it grows.
    static auto* pTexts = new std::unordered_map<const char*, std::string>;
    std::lock_guard<std::mutex> guard(lock);
    const auto it = pTexts->find(pszUtf8);
    if (it != pTexts->end()) return it->second.c_str();
    const int nLength = static_cast<int>(std::strlen(pszUtf8));
    std::string strGbk(static_cast<size_t>(nLength) + 1, '\0');
    const int nBytes =
        nLength > 0 ? clibUtf8ToGbk(pszUtf8, nLength, strGbk.data(), nLength + 1) : 0;
    strGbk.resize(static_cast<size_t>(nBytes > 0 ? nBytes : 0));
    return pTexts->emplace(pszUtf8, std::move(strGbk)).first->second.c_str();
}
