#include "ui/config/SkinColourSet.h"

#include "ui/common/KivUtil.h"

SkinColourSet::SkinColourSet(const QString& homePath, const QString& folder) : m_folder(folder) {
    auto document = kiv::platform::XmlDocument::parseFile(
        KivUtil::JoinPath(homePath, QStringLiteral("skin/%1/color_set.xml").arg(folder)));
    if (document) m_document = std::move(document).value();
}
