#include "ui/platform/XmlAttributes.h"

#include "ui/platform/NumberText.h"
#include "ui/platform/XmlDocument.h"

QString GetAttributeStringValue(const kiv::platform::XmlNode& node, const QString& name) {
    return node.attribute(name);
}

std::int32_t GetAttrbuteIntValue(const kiv::platform::XmlNode& node, const QString& name) {
    return TextIntValue(GetAttributeStringValue(node, name));
}

bool GetAttrbuteBoolValue(const kiv::platform::XmlNode& node, const QString& name) {
    const QString value = GetAttributeStringValue(node, name);
    return value.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
}

bool IsAttriExit(const kiv::platform::XmlNode& node, const QString& name) { return node.hasAttribute(name); }

void SetAttributeStringValue(kiv::platform::XmlNode& node, const QString& name, const QString& value) {
    if (IsAttriExit(node, name)) node.setAttribute(name, value);
}
