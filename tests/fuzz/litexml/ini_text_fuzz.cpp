// Fuzz target of the CXML importers of foreign text: the INI text a login
// answer carries (ImportIniText, GBK or BIG5) and the JSON-like array text
// (ImportArrayText). The first byte picks the importer and its options; the
// rest is the input.
//
// Besides "no crash, no sanitizer report" it checks that the INI importer
// makes no more sections than the text has "[" and no more keys than it has
// "=" (in GBK), that no value keeps a double quote, and that the document written
// from what was imported loads again and writes back to itself.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "litexml/xml.h"
#include "litexml/xml_write_back.h"

namespace {

void FuzzIni(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    CXML xml("Ini", 936);
    HXMLNODE root = xml.GetRootElement();
    if (!xml.ImportIniText(root, text, static_cast<int>(size), (selector & 2) ? 950 : 936)) {
        if (size && xml.GetFirstChild(root)) std::abort();
        return;
    }
    const auto brackets = static_cast<std::size_t>(std::count(text, text + size, '['));
    const auto equals = static_cast<std::size_t>(std::count(text, text + size, '='));
    std::size_t sections = 0, keys = 0;
    for (HXMLNODE section = xml.GetFirstChild(root); section; section = xml.GetNextSibling(section)) {
        ++sections;
        for (HXMLNODE key = xml.GetFirstChild(section); key; key = xml.GetNextSibling(key)) {
            ++keys;
            const char* value = xml.GetAttribute(key, "Val");
            if (!value || std::strchr(value, '"')) std::abort();
        }
    }
    // BIG5 text is converted first, which may make new trail bytes "[" or "=".
    if (!(selector & 2) && (sections > brackets || keys > equals)) std::abort();
    CheckWriteBack(xml, selector);
}

void FuzzArray(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    CXML xml("Root", 936);
    if (!xml.ImportArrayText(xml.GetRootElement(), reinterpret_cast<const char*>(data), static_cast<int>(size))) {
        return;
    }
    CheckWriteBack(xml, selector);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t selector = data[0];
    // The importers take a pointer and a length: a copy of its own size lets
    // AddressSanitizer see a read past the end.
    std::vector<std::uint8_t> input(data + 1, data + size);
    if (selector & 1) {
        FuzzArray(selector, input.data(), input.size());
    } else {
        FuzzIni(selector, input.data(), input.size());
    }
    return 0;
}
