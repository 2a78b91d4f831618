// Conversion between XML text and JSON text through an XML document with
// path access.
#include <cstring>

#include "litejson/json.h"
#include "litexml/xml.h"
#include "litexml/xmlref.h"

namespace {

constexpr const char kXmlRootName[] = "NA";
constexpr UINT kXmlGbk = 936;

bool isChildElement(int nType) {
    return nType == XML_NODE_PI || nType == XML_NODE_EMPTY || nType == XML_NODE_ELEMENT;
}

// An element with child elements becomes an object member of its name
// (emptied when it exists) holding its children; any other element a string
// member of its name holding its text.
bool JsonNodeFromXMLItem(CXML& xml, HXMLNODE hElement, JsonVariant* hObject) {
    const char* pszName = xml.GetNodeName(hElement);
    JsonVariant* hMember = JsonVariantGetByName(hObject, pszName, TRUE);
    if (!hMember) return false;
    CXMLItemRef item(&xml, hElement);
    bool ok;
    if (item.HasChildElements()) {
        JsonVariant* hEmpty = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
        ok = hEmpty && JsonVariantAssign(hMember, hEmpty);
        JsonVariantRelease(hEmpty);
        for (HXMLNODE hChild = xml.GetFirstChild(hElement); ok && hChild;
             hChild = xml.GetNextSibling(hChild)) {
            if (isChildElement(xml.GetNodeType(hChild)))
                ok = JsonNodeFromXMLItem(xml, hChild, hMember);
        }
    } else {
        const char* pszText = xml.GetNodeText(hElement);
        JsonVariant* hText = JsonVariantCreateString(pszText ? pszText : "");
        ok = hText && JsonVariantAssign(hMember, hText);
        JsonVariantRelease(hText);
    }
    JsonVariantRelease(hMember);
    return ok;
}

// Members become child elements of their key, arrays their compact text,
// null an empty text, other values their text.
void JsonToXMLItem(JsonVariant* hNode, const CXMLItemRef& element) {
    switch (JsonVariantGetType(hNode)) {
        case JT_OBJECT:
            for (POSITION pos = JsonVariantGetFirstPos(hNode); pos;) {
                JsonVariant* hMember = JsonVariantGetNext(hNode, &pos);
                CXMLItemRef child(element, CXMLPathItem(JsonVariantGetName(hMember), TRUE));
                JsonToXMLItem(hMember, child);
                JsonVariantRelease(hMember);
            }
            break;
        case JT_NULL: element.GetXML()->SetNodeText(element.GetNode(), ""); break;
        default:
            element.GetXML()->SetNodeText(element.GetNode(), JsonVariantGetText(hNode, TRUE));
            break;
    }
}

}  // namespace

BOOL JsonFromXMLText(const char* pszXml, TClibStr& strJson) {
    if (!pszXml) return FALSE;
    CXMLPro xml(kXmlRootName);
    if (!xml.LoadFromBuffer(pszXml, static_cast<int>(std::strlen(pszXml)), kXmlGbk)) return FALSE;
    CJson result(JT_OBJECT);
    CXMLItemRef root(&xml, CXMLPathItem("//", FALSE));
    if (!root.IsValid() || !JsonNodeFromXMLItem(xml, root.GetNode(), result.m_hRoot)) return FALSE;
    strJson = JsonVariantGetText(result.m_hRoot, TRUE);
    return TRUE;
}

BOOL JsonToXMLText(const char* pszJson, TClibStr& strXml) {
    JsonVariant* hRoot = JsonParseText(pszJson, kXmlGbk, kXmlGbk);
    JsonVariant* hFirst =
        JsonVariantGetType(hRoot) == JT_OBJECT ? JsonVariantGetAt(hRoot, 0, FALSE) : nullptr;
    BOOL ok = FALSE;
    if (JsonVariantGetType(hFirst) == JT_OBJECT) {
        CXMLPro xml(JsonVariantGetName(hFirst));
        CXMLItemRef root(&xml, CXMLPathItem("//", TRUE));
        if (root.IsValid()) {
            JsonToXMLItem(hFirst, root);
            CXMLItemRef whole(&xml, CXMLPathItem("/", FALSE));
            ok = whole.GetXmlText(strXml, kXmlGbk);
        }
    }
    JsonVariantRelease(hFirst);
    JsonVariantRelease(hRoot);
    return ok;
}
