// The groups of the time-share toolbar, "config/zstoolbar.xml" of the home
// folder:
//
//   <Nodes>
//     <NodesLx ID="group">
//       <Item Code="600000" SetCode="1" Jc="short name" Name="full name"/>
//     </NodesLx>
//   </Nodes>
//
// A later group of the same ID replaces an earlier one; a missing,
// unreadable, empty or malformed file leaves no group.
#include <QFile>

#include "ui/common/KivUtil.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/XmlAttributes.h"
#include "ui/platform/XmlDocument.h"

using kiv::platform::XmlDocument;
using kiv::platform::XmlNode;

void CustomSetting::LoadToolBarInfo() {
    m_toolbarDict.clear();
    QFile file(KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("config/zstoolbar.xml")));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return;
    const auto document = XmlDocument::parse(bytes);
    if (!document) return;
    for (const XmlNode& group : document.value().select(QStringLiteral("/Nodes/NodesLx"))) {
        QVariantList entries;
        for (const XmlNode& item : group.select(QStringLiteral("./Item"))) {
            entries.append(QVariantMap{
                {QStringLiteral("code"), GetAttributeStringValue(item, QStringLiteral("Code"))},
                {QStringLiteral("setCode"), GetAttributeStringValue(item, QStringLiteral("SetCode"))},
                {QStringLiteral("name"), GetAttributeStringValue(item, QStringLiteral("Jc"))},
                {QStringLiteral("zqName"), GetAttributeStringValue(item, QStringLiteral("Name"))},
            });
        }
        m_toolbarDict.insert(GetAttributeStringValue(group, QStringLiteral("ID")), entries);
    }
}

std::optional<QVariantList> CustomSetting::GetToolBarInfoDict(const QString& groupID) const {
    const auto it = m_toolbarDict.constFind(groupID);
    if (it == m_toolbarDict.constEnd()) return std::nullopt;
    return it.value();
}
