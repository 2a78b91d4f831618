// Fuzz target of the XML readers: CXML loading a buffer (into GBK or BIG5)
// or a keyed file, then writing the document back in GBK, UTF-8 or UTF-16;
// and CTinyXML parsing a buffer and walking every node and attribute. The
// first byte picks the reader and its options; the rest is the input.
//
// Besides "no crash, no sanitizer report" it checks that the size the writer
// asks for is enough, that a GBK text written from a loaded document loads
// again and, from its second writing on, writes back to itself, and that
// CTinyXML's texts are no longer than the input and its first path is found
// again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input_file.h"
#include "litexml/xml_write_back.h"
#include "litexml/tinyxml.h"
#include "litexml/xml.h"

namespace {

void FuzzBuffer(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    std::vector<char> text(data, data + size);
    CXML xml(nullptr, (selector & 2) ? 950 : 936);
    if (!xml.LoadFromBuffer(text.data(), static_cast<int>(text.size()), xml.GetWorkCodePage())) return;
    CheckWriteBack(xml, selector);
}

// A keyed document comes only from a file.
void FuzzKeyed(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    static CFuzzInputFile input("xml_reader_fuzz");
    const char* path = input.Write(data, size);
    CXML xml(nullptr, 936);
    if (!xml.LoadFromFile(path, "fuzz key text 123456", 936)) return;
    CheckWriteBack(xml, selector);
}

// Names, texts and values are cut from the reader's copy of the input, so
// none is longer than the input.
void CheckText(const char* text, std::size_t size) {
    if (text && std::strlen(text) > size) std::abort();
}

void WalkTiny(const CTinyXML& reader, const TINYXML_NODE* element, int depth, std::size_t size) {
    if (depth > 4096) std::abort();
    for (TINYXML_NODE* node = reader.GetFirstChild(element); node; node = reader.GetNextSibling(node)) {
        if (node->pParent != element) std::abort();
        if (node->nKind < TINYXML_PI || node->nKind > TINYXML_TEXT) std::abort();
        CheckText(node->lpszName, size);
        for (TINYXML_ATTRIB* a = reader.GetFirstAttribute(node); a; a = reader.GetNextAttribute(node, a)) {
            CheckText(a->lpszName, size);
            CheckText(a->lpszValue, size);
            if (a->lpszName && reader.GetAttribute(node, a->lpszName) == nullptr) std::abort();
        }
        CheckText(reader.GetNodeText(node), size);
        if (node->nKind == TINYXML_ELEMENT && node->lpszName) reader.FindChild(node, node->lpszName);
        WalkTiny(reader, node, depth + 1, size);
    }
}

void FuzzTiny(const std::uint8_t* data, std::size_t size) {
    std::vector<char> text(data, data + size);
    CTinyXML reader;
    if (!reader.Parse(text.empty() ? "" : text.data(), static_cast<int>(text.size()))) {
        if (reader.GetFirstChild(nullptr)) std::abort();
        return;
    }
    WalkTiny(reader, nullptr, 0, size);
    std::string path;
    for (const TINYXML_NODE* node = reader.GetFirstChild(nullptr);
         node && (node->nKind == TINYXML_ELEMENT || node->nKind == TINYXML_EMPTY) && path.size() < 256;
         node = node->pFirstChild) {
        if (node->lpszName) path += std::string("/") + node->lpszName;
    }
    if (!path.empty()) {
        CheckText(reader.GetPathText(path.c_str()), size);
        if (!reader.FindPath(path.c_str())) std::abort();
        reader.GetPathAttribute(path.c_str(), "a");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t selector = data[0];
    switch (selector % 3) {
        case 0: FuzzBuffer(selector, data + 1, size - 1); break;
        case 1: FuzzKeyed(selector, data + 1, size - 1); break;
        default: FuzzTiny(data + 1, size - 1); break;
    }
    return 0;
}
