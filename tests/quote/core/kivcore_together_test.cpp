// The start loads its models at the same time: what it makes, and what it
// logs, is what the steps make one after another from the same files,
// shipped, damaged or missing.
#include <gtest/gtest.h>

#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QRegularExpression>

#include "core_fixture.h"
#include "formula/main_calc_interface.h"
#include "quote/core/ZbxxInfo.h"
#include "quote/core/timecfgInfo.h"
#include "quote/panels/records/Zone.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"

namespace coretest {
namespace {

// Runs the core's start over home folders filled by the case, once through KivCore::Create and
// once as constructor, InitAfterCfg and InitEGetData, and compares the outcomes. Start makes the
// temporary home, lets the case fill it, catches Qt's messages through g_messages, and has
// Describe flatten the models into text lines. Neither the number nor the order of those lines
// depends on the files in the home, so two results can be compared index by index. The order in
// Start matters: the files must be in place before a core is made, and the message handler must be
// put back before the messages are moved out.
const std::vector<const char*> kStartFiles = {
    "syscfg/posinfo_6p.dict", "syscfg/size_set.xml",     "skin/white/color_set.xml", "skin/black/color_set.xml",
    "config/zstoolbar.xml",   "config/hqzoneinfo.xml",   "config/mgrule.xml",        "syscfg/timecfg.ini",
    "config/zbtype.dict",     "user/customsetting.plist"};

// Reads from the source tree, not from the temporary home, in binary so that line ends and GBK or
// UTF-8 bytes come through unchanged. A file that can't be opened gives an empty string and no
// failure here.
std::string Shipped(const char* relative) {
    std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a start made, as text, and what it logged.
struct Made {
    // One "key=value" line for each setting looked at; both starts must produce them in the same
    // order.
    std::vector<std::string> values;
    std::vector<Timecfgmx> times;
    std::vector<Zbxxmx> indicators;
    std::vector<std::string> messages;
};

// An unset colour becomes "none", which keeps it apart from a black one, whose text begins
// "0,0,0,".
std::string ColourText(const KivColour& colour) {
    if (!colour) return "none";
    return std::to_string(colour->red) + "," + std::to_string(colour->green) + "," + std::to_string(colour->blue) +
           "," + std::to_string(colour->alpha);
}

void AddColours(std::vector<std::string>& values, const std::string& table, const ColourInfo& colours) {
    // The key lists are macros that apply their argument to each entry; KIV_NAME keeps just the
    // key, so a key added to either list is compared without a change here.
    const QStringList keys{
#define KIV_NAME(key, name, Setter) QStringLiteral(key),
        KIV_COLOUR_SKIN_KEYS(KIV_NAME) KIV_COLOUR_SCHEME_KEYS(KIV_NAME)
#undef KIV_NAME
    };
    for (const QString& key : keys) {
        // The suffix records IsConfigColor beside the value, so two tables that give the same
        // colour but disagree on whether the key is a colour still differ.
        values.push_back(table + key.toStdString() + "=" + ColourText(colours.colourForKey(key)) +
                         (colours.IsConfigColor(key) ? "" : " colourless"));
    }
    values.push_back(table + "reversed=" + std::to_string(colours.breverse_redgreen()));
    for (const float alpha : {colours.GGHQ4_UnderlineColor_Alpha(), colours.GGBAR_UnderlineColor_Alpha(),
                              colours.GGKTab_UnderlineColor_Alpha()})
        values.push_back(table + "alpha=" + std::to_string(alpha));
}

void AddPositions(std::vector<std::string>& values, const PositionInfo& positions) {
    // A position entry gives one key, a size entry two: adjacent literals join, so a size named X
    // is looked up as "X" and as "XBold".
    const QStringList keys{
#define KIV_POSITION_NAME(name, Setter) QStringLiteral(#name),
#define KIV_SIZE_NAME(name, Setter, rate) QStringLiteral(#name), QStringLiteral(#name "Bold"),
        KIV_POSITION_KEYS(KIV_POSITION_NAME) KIV_SIZE_KEYS(KIV_SIZE_NAME)
#undef KIV_POSITION_NAME
#undef KIV_SIZE_NAME
    };
    for (const QString& key : keys)
        values.push_back(key.toStdString() + "=" + std::to_string(positions.valueForKey(key)));
    for (const float rate : {positions.Rate_Font(), positions.Rate_Size(), positions.Rate_ImgSize()})
        values.push_back("rate=" + std::to_string(rate));
}

// The ids come from the shipped zone file even when the home holds a damaged one or none. That way
// the same zones are asked for in each case, and one the core doesn't know shows as "none" instead
// of dropping out of the list.
void AddZones(std::vector<std::string>& values, const KivCore& core) {
    static const QRegularExpression id(QStringLiteral("<Zone ID=\"([^\"]+)\""));
    for (const QRegularExpressionMatch& match :
         id.globalMatch(QString::fromStdString(Shipped("config/hqzoneinfo.xml")))) {
        const std::shared_ptr<Zone> zone = core.GetZoneInfo(match.captured(1));
        // Of the two lists in a zone only the lengths go into the line.
        values.push_back(
            match.captured(1).toStdString() + "=" +
            (zone ? (zone->name + u'/' + zone->type + u'/' + QString::number(zone->ndomainid) + u'/' +
                     QString::number(zone->StkInfoList.size()) + u'/' + QString::number(zone->ShowContList.size()))
                        .toStdString()
                  : std::string("none")));
    }
}

// Copies everything out of the core as values, so the result can outlive the core it was read
// from. The "white:" and "black:" prefixes keep the two skins apart, as both have the same keys.
Made Describe(KivCore& core) {
    Made made;
    AddColours(made.values, "white:", *core.GetColorInfo());
    AddColours(made.values, "black:", *core.GetColorInfo_Black());
    AddPositions(made.values, *core.GetPosInfo());
    for (const CustomSetting::KeyRow& row : CustomSetting::KeyTable())
        made.values.push_back(std::string(row.key) + "=" + row.get(*core.GetCustomSetting()).toString().toStdString());
    made.values.push_back("skin=" + core.GetCustomSetting()->skin_foldername().toStdString());
    AddZones(made.values, core);
    made.values.push_back("formulas=" + std::to_string(core.GetTCalc()->GetFormulaCount(0)));
    made.values.push_back("indicator types=" +
                          QStringList(core.GetZbxxInfo()->zbtypeDicts.keys()).join(u',').toStdString());
    made.times = core.GetTimeCfgInfo()->timecfgs();
    made.indicators = core.GetZbxxInfo()->zbmxs;
    return made;
}

// qInstallMessageHandler takes a plain function pointer, so the handler's lambda can't capture the
// vector of the running Start and reaches it through this pointer. It is set only while Start
// runs.
std::vector<std::string>* g_messages = nullptr;

// A start on a home folder of its own: together, as Create runs it, or
// step after step.
Made Start(const std::function<void(const kivtest::TempHome&)>& files, bool bTogether) {
    kivtest::TempHome home;
    files(home);
    std::vector<std::string> messages;
    // Set before the handler is installed, since the handler follows the pointer without a check.
    g_messages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { g_messages->push_back(text.toStdString()); });
    Made made;
    if (bTogether) {
        // The core ends with this block, while the handler is still in place, so a message from
        // its destructor is caught too; the other branch has its core on the stack for the same
        // span.
        const std::unique_ptr<KivCore> core = KivCore::Create(nullptr);
        made = Describe(*core);
    } else {
        KivCore core;
        core.InitAfterCfg();
        core.InitEGetData(nullptr);
        made = Describe(core);
    }
    // The old handler returns before the pointer is cleared; the other way round, a message in
    // between would be written through null.
    qInstallMessageHandler(previous);
    g_messages = nullptr;
    made.messages = std::move(messages);
    return made;
}

TEST(KivCoreTogether, MakesWhatTheStepsMakeOneAfterAnother) {
    struct Case {
        const char* name;
        std::function<void(const kivtest::TempHome&)> files;
        // Whether the start is expected to log at all. Without it, two empty message lists would
        // pass as equal in the damaged case.
        bool bLogs;
    };
    const Case cases[] = {
        {"shipped",
         [](const kivtest::TempHome& home) {
             for (const char* file : kStartFiles) home.write(file, Shipped(file));
         },
         false},
        // Each file cut in two, ending inside an element; the trading times
        // with lines the loader skips and logs.
        {"damaged",
         [](const kivtest::TempHome& home) {
             for (const char* file : kStartFiles) {
                 const std::string bytes = Shipped(file);
                 // Integer division: of 101 bytes the first 50 are kept.
                 home.write(file, bytes.substr(0, bytes.size() / 2));
             }
             // The loop has just written half of this file as well; this later write gives it the
             // whole text with two more lines at its end.
             home.write("syscfg/timecfg.ini", Shipped("syscfg/timecfg.ini") +
                                                  "'FE',????,1200,0900\n'SH',??????,0930,1130,0000,0000,1300,-1\n");
         },
         true},
        {"missing", [](const kivtest::TempHome&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each Start has a temporary home of its own, so the second run can't pick up anything the
        // first one left behind.
        const Made apart = Start(c.files, false);
        const Made together = Start(c.files, true);
        EXPECT_EQ(together.values, apart.values);
        EXPECT_EQ(together.times, apart.times);
        EXPECT_EQ(together.indicators, apart.indicators);
        EXPECT_EQ(together.messages, apart.messages);
        // Looking at one side is enough, as the line above compares both message lists.
        EXPECT_EQ(!apart.messages.empty(), c.bLogs);
    }
}

// The shipped files are read at all: the comparison above is not one of
// tables left as they start.
TEST(KivCoreTogether, TheShippedFilesChangeEveryModel) {
    const Made shipped = Start(
        [](const kivtest::TempHome& home) {
            for (const char* file : kStartFiles) home.write(file, Shipped(file));
        },
        true);
    const Made bare = Start([](const kivtest::TempHome&) {}, true);
    // An assertion, not an expectation: differs uses one index for both vectors and would read
    // past the end of the shorter one.
    ASSERT_EQ(shipped.values.size(), bare.values.size());
    // True when at least one line chosen by the predicate reads differently with the shipped files
    // than with an empty home.
    const auto differs = [&](const std::function<bool(const std::string&)>& of) {
        for (std::size_t i = 0; i < shipped.values.size(); ++i) {
            if (of(shipped.values[i]) && shipped.values[i] != bare.values[i]) return true;
        }
        return false;
    };
    EXPECT_TRUE(differs([](const std::string& v) { return v.starts_with("white:Default_"); })) << "the white skin";
    EXPECT_TRUE(differs([](const std::string& v) { return v.starts_with("black:"); }));
    // The "=" belongs to the prefix: without it a "Default_FontBold=" line would match as well.
    EXPECT_TRUE(differs([](const std::string& v) { return v.starts_with("Default_Font="); })) << "the size file";
    EXPECT_TRUE(differs([](const std::string& v) { return v.starts_with("sc_header_height="); }))
        << "the position list";
    EXPECT_TRUE(differs([](const std::string& v) { return v.starts_with("hk_zs="); })) << "the zones";
    // The trading times aren't among the text lines, so they are checked as a table: filled from
    // the shipped file, empty without it.
    EXPECT_FALSE(shipped.times.empty());
    EXPECT_TRUE(bare.times.empty());
    EXPECT_TRUE(differs([](const std::string& v) { return v.starts_with("indicator types="); }));
}

}  // namespace
}  // namespace coretest
