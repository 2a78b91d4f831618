// Fuzz target of the INI profile reader and writer: the input is the file;
// every section and key found is read, then a key and a struct are written
// and read back.
//
// Besides "no crash, no sanitizer report" it checks that lists end within
// their buffers, that a written value and struct read back as written, and
// that writing keeps every section the file had.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "input_file.h"
#include "vezeveza/profile.h"

namespace {

constexpr DWORD kListSize = 1 << 16;

// The texts of a list (NUL-terminated texts and one more NUL) of used
// bytes; the list must end within its buffer.
std::vector<std::string> Texts(const std::vector<char>& list, DWORD used) {
    if (used + 1 >= list.size() || list[used] != '\0') std::abort();
    std::vector<std::string> texts;
    for (const char* p = list.data(); p < list.data() + used && *p; p += std::strlen(p) + 1) texts.emplace_back(p);
    return texts;
}

std::set<std::string> SectionNames(const char* path) {
    std::vector<char> list(kListSize);
    const DWORD used = GetPrivateProfileSectionNames(list.data(), kListSize, path);
    const std::vector<std::string> names = Texts(list, used);
    return std::set<std::string>(names.begin(), names.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CFuzzInputFile file("profile_fuzz");
    const char* path = file.Write(data, size);
    // The cache knows files by their time in whole seconds: drop it.
    WritePrivateProfileString(nullptr, nullptr, nullptr, path);
    const std::set<std::string> before = SectionNames(path);
    std::vector<char> list(kListSize);
    char value[512];
    int sections = 0;
    for (const std::string& name : before) {
        if (++sections > 16) break;
        Texts(list, GetPrivateProfileSection(name.c_str(), list.data(), kListSize, path));
        for (const std::string& key :
             Texts(list, GetPrivateProfileString(name.c_str(), nullptr, "", list.data(), kListSize, path))) {
            const DWORD length = GetPrivateProfileString(name.c_str(), key.c_str(), "", value, sizeof(value), path);
            // A value may hold a zero byte of the file: the length counts
            // every byte copied, and the copy is terminated behind them.
            if (length >= sizeof(value) || value[length] != '\0') std::abort();
            GetPrivateProfileInt(name.c_str(), key.c_str(), 0, path);
        }
    }
    // A section of a plain name: lookups trim names, so a name of blanks
    // or control bytes from the file may address another section.
    const std::string kept = "FuzzSection";
    if (!WritePrivateProfileString(kept.c_str(), "FuzzKey", "a value", path)) return 0;
    if (GetPrivateProfileString(kept.c_str(), "FuzzKey", "", value, sizeof(value), path) != 7 ||
        std::strcmp(value, "a value") != 0) {
        std::abort();
    }
    const BYTE bytes[5] = {0, 1, 0x7F, 0x80, 0xFF};
    BYTE back[5] = {};
    if (!WritePrivateProfileStruct(kept.c_str(), "FuzzStruct", bytes, sizeof(bytes), path) ||
        !GetPrivateProfileStruct(kept.c_str(), "FuzzStruct", back, sizeof(back), path) ||
        std::memcmp(back, bytes, sizeof(bytes)) != 0) {
        std::abort();
    }
    std::set<std::string> after = SectionNames(path);
    for (const std::string& name : before) {
        if (!after.count(name)) std::abort();
    }
    return 0;
}
