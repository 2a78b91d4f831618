/*
 * Turns the constant source table into entries with GBK texts and bound implementations, then
 * answers lookups by index, name or id. The first lookup builds everything, and later ones only
 * read. Name and id searches yield a table index, and the entry-returning variants pass it to
 * GetFunctionEntry, which turns -1 into null. Returned pointers stay valid for the life of the
 * process because the dictionary is never destroyed or resized.
 */
#include "formula/function_dictionary.h"

#include "formula/function_table.h"
#include "formula/gbk_text.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Entries with an id outside 0 to this limit can still be found by name or index, but not by id.
constexpr int32_t kMaxFunctionId = 2000;

// Folds only a to z, whatever the locale. Table keys and searched names both pass through it, so
// they compare equal regardless of ASCII case.
std::string UpperAscii(const char* text) {
    std::string s(text);
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// The GBK form of the table with its lookup indexes, built once.
struct Dictionary {
    std::vector<FunctionEntry> entries;
    std::vector<std::string> texts;                       // GBK titles and help texts
    std::unordered_map<std::string, int> byName;          // every entry
    std::unordered_map<std::string, int> byFunctionName;  // kinds 1-18 only
    // Index of the first entry for each id, or -1 where no entry uses the id.
    std::vector<int> byId;

    Dictionary() {
        entries.resize(g_nFunctionSourceCount);
        texts.reserve(2 * g_nFunctionSourceCount);
        byId.assign(kMaxFunctionId + 1, -1);
        for (int i = 0; i < g_nFunctionSourceCount; ++i) {
            const FunctionSource& s = g_aFunctionSources[i];
            FunctionEntry& e = entries[i];
            e.kind = s.kind;
            // Kind 1 gives group 6 and kind 18 gives group 23.
            e.group = s.kind == kFunctionKindOperator ? -1 : s.kind + 5;
            // Mark 3 with call form 11 packs to 3 + 11 * 256 = 2819; mark() and callForm() take it
            // apart again.
            e.flags = (s.mark & 0xFF) | ((s.callForm & 0xFF) << 8);
            e.id = s.id;
            std::memset(e.name, 0, sizeof e.name);
            // Copies at most 15 characters; the zeroed last byte keeps the name terminated.
            std::strncpy(e.name, s.name, sizeof e.name - 1);
            std::memcpy(e.argSpec, s.argSpec, sizeof e.argSpec);
            e.explanationPattern = s.explanationPattern;
            e.implementation = FindCalcFunction(s.id);
            e.implementationFlags = FindCalcFunctionFlags(s.id);
            texts.push_back(Utf8ToGbk(s.title));
            texts.push_back(Utf8ToGbk(s.help));
            std::string key = UpperAscii(s.name);
            // emplace keeps an existing key, so the lowest table index wins for a repeated name.
            // The second map lets a function be found even when an operator of the same name
            // precedes it.
            byName.emplace(key, i);
            if (s.kind != kFunctionKindOperator) byFunctionName.emplace(key, i);
            if (s.id >= 0 && s.id <= kMaxFunctionId && byId[s.id] < 0) byId[s.id] = i;
        }
        // Text pointers are taken only after all strings are stored, since growth of the vector
        // could move them. Entry i owns texts 2i and 2i + 1: entry 3 uses 6 and 7.
        for (int i = 0; i < g_nFunctionSourceCount; ++i) {
            entries[i].title = texts[2 * i].c_str();
            entries[i].help = texts[2 * i + 1].c_str();
        }
    }
};

const Dictionary& TheDictionary() {
    static const Dictionary* dictionary = new Dictionary();
    return *dictionary;
}

}  // namespace

int GetFunctionCount() { return static_cast<int>(TheDictionary().entries.size()); }

const FunctionEntry* GetFunctionEntry(int index) {
    const Dictionary& d = TheDictionary();
    if (index < 0 || index >= static_cast<int>(d.entries.size())) return nullptr;
    return &d.entries[index];
}

int FindFunctionIndex(const char* name, bool skipOperators) {
    if (!name) return -1;
    const Dictionary& d = TheDictionary();
    const auto& map = skipOperators ? d.byFunctionName : d.byName;
    auto it = map.find(UpperAscii(name));
    return it == map.end() ? -1 : it->second;
}

const FunctionEntry* FindFunctionByName(const char* name, bool skipOperators) {
    return GetFunctionEntry(FindFunctionIndex(name, skipOperators));
}

int FindFunctionIndexById(int32_t id) {
    const Dictionary& d = TheDictionary();
    if (id < 0 || id > kMaxFunctionId) return -1;
    return d.byId[id];
}

const FunctionEntry* FindFunctionById(int32_t id) { return GetFunctionEntry(FindFunctionIndexById(id)); }
