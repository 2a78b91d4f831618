// The attribute readers of the XML document tree (ui/platform/XmlDocument.h)
// that every configuration reader of the user interface goes through. The
// readers never fail: an absent attribute reads as the empty text, whose
// number is 0 and whose truth value is false. They read the attribute of
// the element directly; the result is that of the XPath "./@name".
//
// Thread-safety: as the node's document (one thread).
#pragma once

#include <cstdint>

#include <QString>

namespace kiv::platform {
class XmlNode;
}

// The attribute's text; empty when the node has no such attribute (or is
// not an element).
QString GetAttributeStringValue(const kiv::platform::XmlNode& node, const QString& name);
// The leading decimal integer of the attribute's text (leading blanks and a
// sign allowed, clamped to 32 bits); 0 when it has none.
std::int32_t GetAttrbuteIntValue(const kiv::platform::XmlNode& node, const QString& name);
// True when the text is "YES" in any letter case, or "1"; false otherwise,
// also when absent.
bool GetAttrbuteBoolValue(const kiv::platform::XmlNode& node, const QString& name);
// True when the element has the attribute, even with an empty value.
bool IsAttriExit(const kiv::platform::XmlNode& node, const QString& name);
// Replaces the value of an attribute the element has; an absent attribute
// is not created and nothing changes.
void SetAttributeStringValue(kiv::platform::XmlNode& node, const QString& name, const QString& value);
