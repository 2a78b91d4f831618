/*
 * Reads XML attributes as text or as a number, the number being parsed from what the text reader
 * returns.
 */
#include "ui/common/XmlAttributes.h"

#include <cstdlib>

#include "ui/platform/XmlDocument.h"

QString GetAttributeStringValue(const kiv::platform::XmlNode& node, const QString& name) {
    if (!node.isElement()) return QString();
    return node.attribute(name);
}

int GetAttrbuteIntValue(const kiv::platform::XmlNode& node, const QString& name) {
    // Parsing stops at the first character that is no digit: "12px" reads as 12, "px" as 0.
    return std::atoi(GetAttributeStringValue(node, name).toUtf8().constData());
}
