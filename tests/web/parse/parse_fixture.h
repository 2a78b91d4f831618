// Trade answers for the parser tests: a 5X answer text written from field
// ids, titles and rows, and a colour table whose falling, note and fund
// colours are told apart from red and white.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QVariantMap>

#include "support/ui/TempHome.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"
#include "ui/config/CustomSetting.h"

namespace webtest {

struct Column {
    int id;
    std::string title;
};

// "0|<total>|<message>|" then the field line and the rows.
inline std::string AnswerText(const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows,
                              int total) {
    std::string text = "0|" + std::to_string(total) + "||\r\n";
    for (const Column& c : columns) text += "F" + std::to_string(c.id) + "|" + c.title + "|0|";
    text += "\r\n";
    for (const auto& row : rows) {
        for (const std::string& cell : row) text += cell + "|";
        text += "\r\n";
    }
    return text;
}

inline QVariantMap Answer(const std::string& text) {
    return {{"ERR_CODE", 0}, {"KEY_DATA", QString::fromStdString(text)}};
}

constexpr char kColours[] = R"(<Nodes>
  <Default><Node name="Down" R="0" G="160" B="0"/></Default>
  <TradeList><Node name="NoteTxtColor" R="200" G="200" B="200"/></TradeList>
</Nodes>)";

class ParserHome {
public:
    ParserHome() {
        m_home.write("skin/white/color_set.xml", kColours);
        KivUtil::SetSkinCfg({KivColorCfg{"white", "white", {}, 0}});
        KivUtil::SetSkinScheme(0);
        m_colors = std::make_unique<KivColorSet>();
    }
    ~ParserHome() { KivUtil::SetSkinCfg({}); }

    const KivColorSet* colors() const { return m_colors.get(); }
    CustomSetting& custom() { return m_custom; }

    static KivRgba down() { return KivRgba::fromRgb255(0, 160, 0); }
    static KivRgba note() { return KivRgba::fromRgb255(200, 200, 200); }

private:
    kivtest::TempHome m_home;
    CustomSetting m_custom;
    std::unique_ptr<KivColorSet> m_colors;
};

}  // namespace webtest
