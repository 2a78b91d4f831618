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
#include <utility>
#include <vector>

#include "ui/common/KivUtil.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/XmlStream.h"

namespace {

// The NodesLx groups of /Nodes with their Item children, in document order.
class ToolBarReader : public kiv::platform::XmlStreamHandler {
public:
    void startElement(int depth, std::string_view name, const kiv::platform::XmlStreamAttributes& attributes) override {
        if (depth == 0) {
            m_nodesRoot = name == "Nodes";
        } else if (depth == 1) {
            m_group = m_nodesRoot && name == "NodesLx";
            if (m_group) groups.emplace_back(attributes.value("ID"), QVariantList());
        } else if (depth == 2 && m_group && name == "Item") {
            groups.back().second.append(QVariantMap{
                {QStringLiteral("code"), attributes.value("Code")},
                {QStringLiteral("setCode"), attributes.value("SetCode")},
                {QStringLiteral("name"), attributes.value("Jc")},
                {QStringLiteral("zqName"), attributes.value("Name")},
            });
        }
    }

    std::vector<std::pair<QString, QVariantList>> groups;

private:
    bool m_nodesRoot = false;
    bool m_group = false;
};

}  // namespace

void CustomSetting::LoadToolBarInfo() {
    m_toolbarDict.clear();
    ToolBarReader reader;
    if (!kiv::platform::readXmlStreamFile(
            KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("config/zstoolbar.xml")), reader))
        return;
    for (auto& [id, entries] : reader.groups) m_toolbarDict.insert(id, std::move(entries));
}

std::optional<QVariantList> CustomSetting::GetToolBarInfoDict(const QString& groupID) const {
    const auto it = m_toolbarDict.constFind(groupID);
    if (it == m_toolbarDict.constEnd()) return std::nullopt;
    return it.value();
}
