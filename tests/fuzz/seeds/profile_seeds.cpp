// Seeds of the INI readers: profile files written by the profile writer
// (values, whole sections, structs), read as files and as the INI text a
// login answer carries, and array texts written by the JSON writer.
#include <cstdlib>
#include <string>

#include "litejson/json.h"
#include "seeds/seed_writer.h"
#include "vezeveza/profile.h"

namespace fuzzseeds {
namespace {

struct Entry {
    const char* section;
    const char* key;
    const char* value;
};

// The file the profile writer leaves after the entries, a section list and
// a struct.
std::string Profile(std::initializer_list<Entry> entries) {
    const Bytes bytes = FileBytes(".ini", [&](const std::string& path) {
        // The profile cache knows files by path and time: start afresh.
        WritePrivateProfileString(nullptr, nullptr, nullptr, path.c_str());
        bool ok = true;
        for (const Entry& entry : entries) {
            ok = ok && WritePrivateProfileString(entry.section, entry.key, entry.value, path.c_str());
        }
        const unsigned char window[6] = {0, 1, 0x7F, 0x80, 0xFF, 0x20};
        ok = ok &&
             WritePrivateProfileSection("Hosts", "host1=127.0.0.1:7708\0host2=127.0.0.1:7709\0\0", path.c_str()) &&
             WritePrivateProfileStruct("Window", "Place", window, sizeof(window), path.c_str());
        WritePrivateProfileString(nullptr, nullptr, nullptr, path.c_str());
        return ok;
    });
    return std::string(bytes.begin(), bytes.end());
}

// A login answer's settings: GBK texts ("中文" is D6D0 CEC4).
std::string GbkSettings() {
    return Profile({{"Trade", "Name", "\xD6\xD0\xCE\xC4"},
                    {"Trade", "Timeout", "30"},
                    {"Trade", "Quoted", "\"in quotes\""},
                    {"Quote", "Refresh", "3"},
                    {"Quote", "Empty", ""},
                    {"Trade", "Timeout", "45"}});
}

// The same in BIG5 ("中文" is A4A4 A4E5).
std::string Big5Settings() { return Profile({{"Trade", "Name", "\xA4\xA4\xA4\xE5"}, {"Trade", "Market", "SH"}}); }

std::vector<Seed> ProfileFiles() {
    const std::string strings = Profile(
        {{"Strings", "1001", "\xB5\xC7\xC2\xBC"}, {"Strings", "1002", "OK"}, {"Errors", "-1", "\xCD\xF8\xC2\xE7"}});
    return {
        {"written-settings", Join({}, GbkSettings())},
        {"written-big5-settings", Join({}, Big5Settings())},
        {"written-strings", Join({}, strings)},
    };
}

// ini_text_fuzz's selector: bit 0 the array-text importer, bit 1 BIG5.
std::vector<Seed> IniTexts() {
    CJson json(JT_ARRAY);
    JsonVariant* row = JsonVariantCreateChild(json.m_hRoot, nullptr, JT_OBJECT);
    JsonVariant* code = JsonVariantCreateString("600000");
    JsonVariantSetName(code, "code");
    JsonVariantAdoptChild(row, code);
    JsonVariant* list = JsonVariantCreateChild(row, "rows", JT_ARRAY);
    JsonVariantAdoptChild(list, JsonVariantCreateInt(1));
    JsonVariantAdoptChild(list, JsonVariantCreateString("\xD6\xD0"));
    JsonVariantRelease(list);
    JsonVariantRelease(row);
    std::string array(1024, '\0');
    int length = 0;
    if (!json.SaveToBuffer(TRUE, array.data(), static_cast<int>(array.size()), &length, 936, 936)) std::abort();
    array.resize(static_cast<std::size_t>(length));
    return {
        {"written-gbk-settings", Join({0}, GbkSettings())},
        {"written-big5-settings", Join({2}, Big5Settings())},
        {"written-array", Join({1}, array)},
    };
}

}  // namespace

std::vector<TargetSeeds> ProfileSeeds() {
    return {{"vezeveza", "profile_fuzz", &ProfileFiles}, {"litexml", "ini_text_fuzz", &IniTexts}};
}

}  // namespace fuzzseeds
