// The attribute readers of the XML document tree that every configuration
// reader goes through. They never fail: an absent attribute reads as the
// empty text, whose number is 0.
#pragma once

#include <QString>

namespace kiv::platform {
class XmlNode;
}

// The attribute's text; empty when the node has no such attribute (or is
// not an element).
QString GetAttributeStringValue(const kiv::platform::XmlNode& node, const QString& name);
// The leading decimal integer of the attribute's text (leading blanks and
// a sign allowed); 0 when it has none.
int GetAttrbuteIntValue(const kiv::platform::XmlNode& node, const QString& name);
