// Helpers of the XML tests: a compact text of a tree, built through the
// store's public operations, and buffer saves as byte strings.
#pragma once

#include <string>

#include "litexml/xml.h"

namespace xmltest {

std::string Tree(const CXMLCore& xml, HXMLNODE hFirst);

// "name:type{attr=value,...}[children]" of one node; the braces and
// brackets appear only when there is something in them.
inline std::string Node(const CXMLCore& xml, HXMLNODE p) {
    std::string out = xml.GetNodeName(p) ? xml.GetNodeName(p) : "(null)";
    out += ':' + std::to_string(xml.GetNodeType(p));
    if (HXMLATTRIB a = xml.GetFirstAttr(p)) {
        out += '{';
        for (; a; a = xml.GetNextAttr(a)) {
            out += xml.GetAttrName(a) ? xml.GetAttrName(a) : "(null)";
            out += '=';
            out += xml.GetAttrValue(a) ? xml.GetAttrValue(a) : "(null)";
            if (xml.GetNextAttr(a)) out += ',';
        }
        out += '}';
    }
    if (HXMLNODE hChild = xml.GetFirstChild(p)) out += '[' + Tree(xml, hChild) + ']';
    return out;
}

// The node and its following siblings, separated by one blank.
inline std::string Tree(const CXMLCore& xml, HXMLNODE hFirst) {
    std::string out;
    for (HXMLNODE p = hFirst; p; p = xml.GetNextSibling(p)) {
        if (!out.empty()) out += ' ';
        out += Node(xml, p);
    }
    return out;
}

// The whole document.
inline std::string Doc(const CXMLCore& xml) { return Tree(xml, xml.GetFirstChild(nullptr)); }

// SaveToBuffer into an exactly sized buffer; "<failed>" when it fails.
inline std::string Save(CXML& xml, UINT nWork, UINT nFile) {
    int nSize = 0;
    if (!xml.SaveToBuffer(nullptr, 0, &nSize, nWork, nFile)) return "<failed>";
    std::string buffer(static_cast<std::size_t>(nSize), '\0');
    int nLength = 0;
    if (!xml.SaveToBuffer(buffer.data(), nSize, &nLength, nWork, nFile)) return "<failed>";
    buffer.resize(static_cast<std::size_t>(nLength));
    return buffer;
}

inline bool Load(CXML& xml, const std::string& text, UINT nCodePage = 936) {
    return xml.LoadFromBuffer(text.data(), static_cast<int>(text.size()), nCodePage) != 0;
}

}  // namespace xmltest
