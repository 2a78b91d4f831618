// The quote core's models made when first asked for: the breed settings
// and the black colour table are those the loaders make from the same
// files, damaged files included, whoever asks first and however many ask
// at once; and a skin change before the first use gives what it gives after.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "core_fixture.h"
#include "quote/core/SchemePlan.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace coretest {
namespace {

const std::vector<QString>& ColourKeys() {
#define KIV_KEY_TEXT(key, name, Setter) QStringLiteral(key),
    static const std::vector<QString> keys{KIV_COLOUR_SKIN_KEYS(KIV_KEY_TEXT) KIV_COLOUR_SCHEME_KEYS(KIV_KEY_TEXT)};
#undef KIV_KEY_TEXT
    return keys;
}

// Every colour, whether it is the skin's own, and the reversal flag.
void ExpectSameTable(const ColourInfo& actual, const ColourInfo& expected, const std::string& at) {
    EXPECT_EQ(actual.breverse_redgreen(), expected.breverse_redgreen()) << at;
    int nDiffering = 0;
    for (const QString& key : ColourKeys()) {
        if (actual.colourForKey(key) != expected.colourForKey(key) ||
            actual.IsConfigColor(key) != expected.IsConfigColor(key)) {
            ADD_FAILURE() << at << ": " << key.toStdString();
            if (++nDiffering == 5) return;
        }
    }
}

// A document libxml2 refuses after its first elements.
constexpr const char* kDamaged = "<Nodes><NodesLx ID=\"ABGG\" CanJy=\"YES\"><Item Name=\"a\"/></Nodes>";

TEST_F(CoreTest, KivCoreBreedSettingsAreThoseOfTheLoadersFromTheSameFiles) {
    struct Row {
        const char* name;
        const char* breedhq;     // null: the shipped file; "": none
        const char* breedconst;  // the same
    };
    const Row rows[] = {
        {"shipped", nullptr, nullptr},
        {"damaged breeds", kDamaged, nullptr},
        {"damaged industries", nullptr, kDamaged},
        {"no files", "", ""},
    };
    for (const Row& row : rows) {
        Restart();
        for (const auto& [file, text] :
             {std::pair{"config/breedhq.xml", row.breedhq}, std::pair{"config/breedconst.xml", row.breedconst}}) {
            std::filesystem::remove(home.home() + file);
            if (!text) CopyShipped(home, {file});
            else if (*text) home.write(file, text);
        }
        BreedQuoteSettings loaded;
        loaded.LoadPzxx();
        loaded.InitHyDict();
        EXPECT_EQ(loaded.m_gg_pzxxdict.isEmpty(), row.breedhq != nullptr) << row.name;
        EXPECT_EQ(loaded.m_gg_hydict.isEmpty(), row.breedconst != nullptr) << row.name;

        const BreedQuoteSettings& settings = Core().GetBreedQuoteSettings();
        EXPECT_EQ(settings.m_gg_pzxxdict, loaded.m_gg_pzxxdict) << row.name;
        EXPECT_EQ(settings.m_gg_hydict, loaded.m_gg_hydict) << row.name;
        EXPECT_EQ(&Core().GetGgHyDict(), &settings.m_gg_hydict) << row.name << ": read once";
    }
}

TEST_F(CoreTest, KivCoreBlackTableIsThatOfTheLoadersFromTheSameFiles) {
    struct Row {
        const char* name;
        const char* skin;  // black/color_set.xml; null: the shipped file; "": none
    };
    const Row rows[] = {{"shipped", nullptr}, {"damaged", kDamaged}, {"none", ""}};
    CopyShipped(home, {"skin/white/color_set.xml"});
    for (const Row& row : rows) {
        Restart();
        std::filesystem::remove(home.home() + "skin/black/color_set.xml");
        if (!row.skin) CopyShipped(home, {"skin/black/color_set.xml"});
        else if (*row.skin) home.write("skin/black/color_set.xml", row.skin);
        ColourInfo loaded;
        loaded.fillScehme(QStringLiteral("colourInfo_black"));
        loaded.FillColorSet(QStringLiteral("black"));

        const ColourInfo* black = Core().GetColorInfo_Black();
        ASSERT_NE(black, nullptr) << row.name;
        ExpectSameTable(*black, loaded, row.name);
        EXPECT_EQ(Core().GetColorInfo_Black(), black) << row.name << ": made once";
    }
}

TEST_F(CoreTest, KivCoreFirstUsesAtOnceSeeOneModel) {
    CopyShipped(home, {"config/breedhq.xml", "config/breedconst.xml", "skin/black/color_set.xml"});
    KivCore& core = Core();
    constexpr int kThreads = 8;
    std::vector<const BreedQuoteSettings*> settings(kThreads);
    std::vector<const ColourInfo*> tables(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                settings[i] = &core.GetBreedQuoteSettings();
                tables[i] = core.GetColorInfo_Black();
            });
        }
    }
    BreedQuoteSettings loaded;
    loaded.LoadPzxx();
    ColourInfo black;
    black.fillScehme(QStringLiteral("colourInfo_black"));
    black.FillColorSet(QStringLiteral("black"));
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(settings[i], settings[0]) << i;
        EXPECT_EQ(tables[i], tables[0]) << i;
    }
    EXPECT_EQ(settings[0]->m_gg_pzxxdict, loaded.m_gg_pzxxdict);
    ASSERT_NE(tables[0], nullptr);
    ExpectSameTable(*tables[0], black, "black");
}

// The shipped skins and chart colours; "red" and "blue" have no folder.
class KivCoreSkinSwitchTest : public CoreTest {
protected:
    void SetUp() override {
        CopyShipped(home, {"skin/white/color_set.xml", "skin/black/color_set.xml", "config/colorset.xml"});
        KivUtil::SetSkinCfg(
            {{"white", "白", {}, 0}, {"black", "黑", {}, 0}, {"red", "红", {}, 0}, {"blue", "蓝", {}, 0}});
    }
    void TearDown() override { KivUtil::SetSkinCfg({}); }

    // The chart store as start-up and then the change would make it.
    static EKivGetData SwitchedStore(const kiv::quote::SchemePlan& plan, std::int32_t nTrendFlag) {
        EKivGetData store = EKivGetData::initWithScheme(QStringLiteral("black"));
        store.setM_nggqsflag(nTrendFlag);
        if (plan.backColour)
            store.ReinitWithBackColor((*plan.backColour)[0], (*plan.backColour)[1], (*plan.backColour)[2]);
        else store.LoadColorCfg(plan.colourSet);
        return store;
    }
};

TEST_F(KivCoreSkinSwitchTest, ASwitchShowsTheOtherSkinsColoursWhetherOrNotTheBlackTableWasRead) {
    const char* const folders[] = {"white", "black", "red", "blue"};
    for (int nIndex = 0; nIndex < 4; ++nIndex) {
        for (bool bBoth : {false, true}) {
            const std::string at = std::string(folders[nIndex]) + (bBoth ? " both" : " one");
            const kiv::quote::SchemePlan plan = kiv::quote::PlanScheme(QString::fromLatin1(folders[nIndex]));
            ColourInfo white;
            ColourInfo switched(white);
            switched.fillScehme(plan.scheme);
            switched.FillColorSet(plan.colourSet);
            ColourInfo black(white);
            black.fillScehme(QStringLiteral("colourInfo_black"));
            black.FillColorSet(QStringLiteral("black"));
            if (bBoth) {
                black.fillScehme(plan.scheme);
                black.FillColorSet(plan.colourSet);
            }

            // Once with the black table read before the change, once not.
            for (bool bReadFirst : {true, false}) {
                const std::string when = at + (bReadFirst ? ", read first" : ", read after");
                Restart();
                KivCore& core = Core();
                core.GetCustomSetting()->setM_bbwflag_heri(bBoth ? 1 : 0);
                if (bReadFirst) {
                    ASSERT_NE(core.GetColorInfo_Black(), nullptr);
                }
                core.ChangeScheme(nIndex);
                ExpectSameTable(*core.GetColorInfo(), switched, when + ": the table");
                ExpectSameTable(*core.GetColorInfo_Black(), black, when + ": the black table");
                const std::int32_t nTrend = core.GetCustomSetting()->m_nggqsflag();
                const EKivGetData store = SwitchedStore(plan, nTrend);
                EXPECT_EQ(core.GetFxtColorData()->colorcfg(), store.colorcfg()) << when;
                EXPECT_EQ(core.GetFxtColorData()->m_nstyle(), store.m_nstyle()) << when;
                EXPECT_EQ(core.GetFxtColorData()->colourlessKeys(), store.colourlessKeys()) << when;
                const EKivGetData blackStore =
                    bBoth ? SwitchedStore(plan, 0) : EKivGetData::initWithScheme(QStringLiteral("black"));
                EXPECT_EQ(core.GetFxtColorData_Black()->colorcfg(), blackStore.colorcfg()) << when;
            }
        }
    }
}

// The black skin's colour files read at start-up serve a change to it while
// they are as they were; a file written since is read again.
TEST_F(KivCoreSkinSwitchTest, AChangeToTheBlackSkinReadsItsFilesAgainOnceTheyChanged) {
    struct Row {
        const char* name;
        bool bSkin, bChart;  // the files written after start-up
    };
    const Row rows[] = {{"skin", true, false}, {"chart colours", false, true}, {"both", true, true}};
    const kiv::quote::SchemePlan plan = kiv::quote::PlanScheme(QStringLiteral("black"));
    ASSERT_TRUE(plan.backColour);
    const std::array<std::int32_t, 3> back = *plan.backColour;
    for (const Row& row : rows) {
        Restart();
        CopyShipped(home, {"skin/black/color_set.xml", "config/colorset.xml"});
        // Settled, as the files of an installed home folder are.
        for (const char* file : {"skin/black/color_set.xml", "config/colorset.xml"}) {
            std::filesystem::last_write_time(home.home() + file,
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        }
        ColourInfo colours;
        EKivGetData store = EKivGetData::initWithScheme(QStringLiteral("black"));
        store.setM_nggqsflag(Core().GetCustomSetting()->m_nggqsflag());
        const auto change = [&](const std::string& at) {
            colours.fillScehme(plan.scheme);
            colours.FillColorSet(plan.colourSet);
            store.ReinitWithBackColor(back[0], back[1], back[2]);
            Core().ChangeScheme(1);
            ExpectSameTable(*Core().GetColorInfo(), colours, at);
            EXPECT_EQ(Core().GetFxtColorData()->colorcfg(), store.colorcfg()) << at;
            EXPECT_EQ(Core().GetFxtColorData()->colourlessKeys(), store.colourlessKeys()) << at;
        };
        change(std::string(row.name) + ": as read at start-up");
        if (row.bSkin) {
            home.write("skin/black/color_set.xml",
                       "<Nodes><Default><Node name=\"Up\" R=\"1\" G=\"2\" B=\"3\"/></Default>"
                       "<GGK><Node name=\"Up\" R=\"4\" G=\"5\" B=\"6\"/></GGK></Nodes>");
        }
        if (row.bChart) {
            home.write("config/colorset.xml",
                       "<colors><Nodes style=\"black\"><Node name=\"GridBackColor\" R=\"7\" G=\"8\" B=\"9\"/>"
                       "</Nodes></colors>");
        }
        change(std::string(row.name) + ": written since");
        if (row.bSkin) {
            EXPECT_EQ(Core().GetColorInfo()->colourForKey("Default_Up"), KivRgba::fromRgb255(1, 2, 3, 1.0));
        }
        if (row.bChart) {
            EXPECT_EQ(Core().GetFxtColorData()->colorcfg().GridBackColor.red, 7) << row.name;
        }
    }
}

}  // namespace
}  // namespace coretest
