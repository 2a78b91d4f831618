// The quote core's models made when first asked for: the breed settings,
// the black colour table and the chart colour stores are those the loaders
// make from the same files, damaged files included, whoever asks first and
// however many ask at once; and the changes asked before the first use give
// what they give after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "core_fixture.h"
#include "quote/core/SchemePlan.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace coretest {
namespace {

// The list is built on the first call and kept for the process. C++ guards the initialisation of a
// local static, so concurrent first calls are harmless. The key lists come from the macros, so a
// key added there is compared here with no edit.
const std::vector<QString>& ColourKeys() {
#define KIV_KEY_TEXT(key, name, Setter) QStringLiteral(key),
    // KIV_KEY_TEXT keeps the key and drops the name and the setter. The comma it ends with joins
    // the two lists, skin keys first, and the last one is legal in a braced list.
    static const std::vector<QString> keys{KIV_COLOUR_SKIN_KEYS(KIV_KEY_TEXT) KIV_COLOUR_SCHEME_KEYS(KIV_KEY_TEXT)};
#undef KIV_KEY_TEXT
    return keys;
}

// Every colour, whether it is the skin's own, and the reversal flag.
void ExpectSameTable(const ColourInfo& actual, const ColourInfo& expected, const std::string& at) {
    // A differing flag does not stop the check, so the colours are still compared and one run
    // shows both kinds of difference.
    EXPECT_EQ(actual.breverse_redgreen(), expected.breverse_redgreen()) << at;
    int nDiffering = 0;
    for (const QString& key : ColourKeys()) {
        // Two tables can give the same colour while one takes it from the skin and the other does
        // not, hence the second comparison.
        if (actual.colourForKey(key) != expected.colourForKey(key) ||
            actual.IsConfigColor(key) != expected.IsConfigColor(key)) {
            ADD_FAILURE() << at << ": " << key.toStdString();
            // Stops at the fifth differing key, so that a wholly wrong table gives five failures
            // and not one for each key.
            if (++nDiffering == 5) return;
        }
    }
}

// A document libxml2 refuses after its first elements.
constexpr const char* kDamaged = "<Nodes><NodesLx ID=\"ABGG\" CanJy=\"YES\"><Item Name=\"a\"/></Nodes>";

// A null store ends only this function: the ASSERT returns from here and the calling test goes on
// with its next check. The expected store is a reference and cannot be null.
void ExpectSameStore(const EKivGetData* actual, const EKivGetData& expected, const std::string& at) {
    ASSERT_NE(actual, nullptr) << at;
    EXPECT_EQ(actual->colorcfg(), expected.colorcfg()) << at;
    EXPECT_EQ(actual->m_nstyle(), expected.m_nstyle()) << at;
    EXPECT_EQ(actual->m_nggqsflag(), expected.m_nggqsflag()) << at;
    EXPECT_EQ(actual->colourlessKeys(), expected.colourlessKeys()) << at;
}

// Puts each file in the home folder as the shipped one (null text), leaves
// it out ("") or writes the text.
void PlaceFiles(const kivtest::TempHome& home, std::initializer_list<std::pair<const char*, const char*>> files) {
    for (const auto& [file, text] : files) {
        // The old file goes first, because a former row may have left one and the "" case writes
        // nothing over it. Removing a file that is not there is no error.
        std::filesystem::remove(home.home() + file);
        // The null test has to come before *text, which would otherwise read through a null
        // pointer. An empty text fails both tests, and the file stays removed.
        if (!text) CopyShipped(home, {file});
        else if (*text) home.write(file, text);
    }
}

// The chart store start-up makes, with the quote trend flag.
EKivGetData StartStore(std::int32_t nTrendFlag) {
    // Expected stores are built by the loaders directly, without the core, from the files in place
    // at the time of the call. A caller must therefore place its files first.
    EKivGetData store = EKivGetData::initWithScheme(QStringLiteral("black"));
    store.setM_nggqsflag(nTrendFlag);
    return store;
}

TEST_F(CoreTest, KivCoreBreedSettingsAreThoseOfTheLoadersFromTheSameFiles) {
    struct Row {
        const char* name;
        const char* breedhq;     // null: the shipped file; "": none
        const char* breedconst;  // the same
    };
    // One file is damaged at a time, so a row also shows that the other table is still filled when
    // its neighbour cannot be read.
    const Row rows[] = {
        {"shipped", nullptr, nullptr},
        {"damaged breeds", kDamaged, nullptr},
        {"damaged industries", nullptr, kDamaged},
        {"no files", "", ""},
    };
    for (const Row& row : rows) {
        // Each row begins a new run before its files are placed, and the core is asked only after
        // that, so the answers belong to this row's files.
        Restart();
        PlaceFiles(home, {{"config/breedhq.xml", row.breedhq}, {"config/breedconst.xml", row.breedconst}});
        BreedQuoteSettings loaded;
        loaded.LoadPzxx();
        loaded.InitHyDict();
        // Null stands for the shipped file, which must fill the table; with any text, "" included,
        // the table must be empty. For kDamaged that means the ABGG element standing before the
        // break leaves no entry. Without this check two empty tables would compare equal in the
        // shipped row too.
        EXPECT_EQ(loaded.m_gg_pzxxdict.isEmpty(), row.breedhq != nullptr) << row.name;
        EXPECT_EQ(loaded.m_gg_hydict.isEmpty(), row.breedconst != nullptr) << row.name;

        // This is the first time the row's core is asked for the settings, so the comparison
        // covers the making of the model.
        const BreedQuoteSettings& settings = Core().GetBreedQuoteSettings();
        EXPECT_EQ(settings.m_gg_pzxxdict, loaded.m_gg_pzxxdict) << row.name;
        EXPECT_EQ(settings.m_gg_hydict, loaded.m_gg_hydict) << row.name;
        // The addresses are compared, not the contents: the industry table must be the one inside
        // the settings, and an equal copy would fail.
        EXPECT_EQ(&Core().GetGgHyDict(), &settings.m_gg_hydict) << row.name << ": read once";
    }
}

TEST_F(CoreTest, KivCoreBlackTableIsThatOfTheLoadersFromTheSameFiles) {
    struct Row {
        const char* name;
        const char* skin;  // black/color_set.xml; null: the shipped file; "": none
    };
    const Row rows[] = {{"shipped", nullptr}, {"damaged", kDamaged}, {"none", ""}};
    // The white file is copied once and stays the same through the rows, so only the black file
    // can make a difference between them.
    CopyShipped(home, {"skin/white/color_set.xml"});
    for (const Row& row : rows) {
        Restart();
        PlaceFiles(home, {{"skin/black/color_set.xml", row.skin}});
        ColourInfo loaded;
        // The scheme is filled in before the colour set of the skin folder. The expected tables of
        // the later tests are built in the same order.
        loaded.fillScehme(QStringLiteral("colourInfo_black"));
        loaded.FillColorSet(QStringLiteral("black"));

        const ColourInfo* black = Core().GetColorInfo_Black();
        ASSERT_NE(black, nullptr) << row.name;
        ExpectSameTable(*black, loaded, row.name);
        // A second call must give the same pointer; a table made anew with equal colours would
        // fail.
        EXPECT_EQ(Core().GetColorInfo_Black(), black) << row.name << ": made once";
    }
}

TEST_F(CoreTest, KivCoreChartStoresAreThoseOfTheLoadersFromTheSameFiles) {
    struct Row {
        const char* name;
        const char* skin;   // black/color_set.xml; null: the shipped file; "": none
        const char* chart;  // config/colorset.xml; the same
    };
    const Row rows[] = {
        {"shipped", nullptr, nullptr},
        {"damaged skin", kDamaged, nullptr},
        {"damaged chart colours", nullptr, kDamaged},
        {"no files", "", ""},
    };
    // The flag is 2 because the black store is expected to keep 0: with a 0 here the two stores
    // could not be told apart by it. The file is written once, before the loop, and serves each
    // row.
    home.write("user/customsetting.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>GGQSFLAG</key><integer>2</integer>"
               "</dict></plist>");
    // Holds the store of the first row for the others to be compared with, so the shipped row must
    // stay first.
    std::optional<EKivGetData> shipped;
    for (const Row& row : rows) {
        Restart();
        PlaceFiles(home, {{"skin/black/color_set.xml", row.skin}, {"config/colorset.xml", row.chart}});
        KivCore& core = Core();
        const EKivGetData expected = StartStore(2);
        // The first row fills the holder; each later row must differ from it. If a damaged or
        // absent file gave the shipped colours, the comparisons below would prove nothing about
        // which files were read.
        if (!shipped) shipped = expected;
        else EXPECT_NE(expected.colorcfg(), shipped->colorcfg()) << row.name << ": the files count";
        EKivGetData* store = core.GetFxtColorData();
        ExpectSameStore(store, expected, row.name);
        // The expected trend flag is 0 here, although the settings say 2: only the first chart
        // store receives it.
        ExpectSameStore(core.GetFxtColorData_Black(), StartStore(0), std::string(row.name) + ": the black store");
        EXPECT_EQ(core.GetFxtColorData(), store) << row.name << ": made once";
    }
}

// The shipped skins and chart colours, and the skins' list.
class KivCoreChartStoreChangeTest : public CoreTest {
protected:
    // Only white and black get a colour file. "red" is in the list without one, so a change to it
    // has to work with no skin file.
    void SetUp() override {
        CopyShipped(home, {"skin/white/color_set.xml", "skin/black/color_set.xml", "config/colorset.xml"});
        // ChangeScheme takes a position in this list: 0 is white, 1 black and 2 red. The rows of
        // the test and its folders array rely on that order.
        KivUtil::SetSkinCfg({{"white", "白", {}, 0}, {"black", "黑", {}, 0}, {"red", "红", {}, 0}});
    }
    // The skin list is set through a static call and does not go away with the fixture, so it is
    // emptied for the tests that follow.
    void TearDown() override { KivUtil::SetSkinCfg({}); }

    // Applies a skin change to an expected store by way of its back colour, for example 255, 0, 0
    // for "red". A folder whose plan has no back colour fails the check, and that ends only this
    // helper, not the test.
    static void Load(EKivGetData& store, const char* folder) {
        const kiv::quote::SchemePlan plan = kiv::quote::PlanScheme(QString::fromLatin1(folder));
        ASSERT_TRUE(plan.backColour) << folder;
        store.ReinitWithBackColor((*plan.backColour)[0], (*plan.backColour)[1], (*plan.backColour)[2]);
    }
};

TEST_F(KivCoreChartStoreChangeTest, TheChangesAskedBeforeTheFirstUseAreTakenInOrderOnce) {
    // Skin changes by index into the list; -1 the red/green exchange.
    struct Row {
        const char* name;
        std::vector<int> changes;
        bool bBoth;
    };
    const char* const folders[] = {"white", "black", "red"};
    // The orders matter: {1, 0, -1} exchanges the colours of the white skin last, while {-1, 0}
    // exchanges first and then loads white over the result.
    const Row rows[] = {
        {"white", {0}, false},
        {"black then white", {1, 0}, false},
        {"exchange", {-1}, false},
        {"exchange last", {1, 0, -1}, false},
        {"exchange then white", {-1, 0}, false},
        {"both stores", {0, 2}, true},
    };
    for (const Row& row : rows) {
        EKivGetData first = StartStore(0);
        EKivGetData black = StartStore(0);
        // The expected stores take the changes one by one in the order asked. An exchange goes to
        // the first store only; a skin change reaches the black one just in the row for both.
        for (int change : row.changes) {
            if (change < 0) {
                first.reverse_RedGreen();
                continue;
            }
            Load(first, folders[change]);
            if (row.bBoth) Load(black, folders[change]);
        }
        // Makes sure that the changes leave a trace. If they ended at the start-up colours, a core
        // that dropped them would pass.
        ASSERT_NE(first.colorcfg(), StartStore(0).colorcfg()) << row.name << ": the changes count";
        // Once with the stores read before the changes, once not, once by
        // many threads at once.
        for (const char* when : {"read first", "read after", "read at once"}) {
            const std::string at = std::string(row.name) + ", " + when;
            Restart();
            KivCore& core = Core();
            // The trend flag of the settings ends up in the first chart store, so it is set to 0
            // before that store is read, to agree with StartStore(0) above.
            core.GetCustomSetting()->setM_nggqsflag(0);
            // With 1 a skin change also goes to the black models, with 0 it leaves them alone. It
            // must be set before the changes are asked.
            core.GetCustomSetting()->setM_bbwflag_heri(row.bBoth ? 1 : 0);
            // The text is compared through std::string; comparing two char pointers would compare
            // addresses.
            if (when == std::string("read first")) {
                ASSERT_NE(core.GetFxtColorData(), nullptr);
                ASSERT_NE(core.GetFxtColorData_Black(), nullptr);
            }
            // The argument of reverse_redgreen is the wanted state, not a toggle. A row holds at
            // most one -1, so asking for 1 gives one exchange, as in the expected store.
            for (int change : row.changes) {
                if (change < 0) core.reverse_redgreen(1);
                else core.ChangeScheme(change);
            }
            // Both vectors have their full size before a thread starts. Each thread then writes
            // its own element and nothing is reallocated under another one.
            std::vector<const EKivGetData*> stores(8), blacks(8);
            if (when == std::string("read at once")) {
                // A jthread joins when destroyed, so the end of this block waits for the threads
                // and the results can be read after it.
                std::vector<std::jthread> threads;
                for (std::size_t i = 0; i < stores.size(); ++i) {
                    // The index is captured by value, because the loop goes on counting while the
                    // thread runs.
                    threads.emplace_back([&, i] {
                        stores[i] = core.GetFxtColorData();
                        blacks[i] = core.GetFxtColorData_Black();
                    });
                }
            } else {
                // One answer fills the eight places, so the checks below serve the three ways of
                // reading alike.
                std::fill(stores.begin(), stores.end(), core.GetFxtColorData());
                std::fill(blacks.begin(), blacks.end(), core.GetFxtColorData_Black());
            }
            for (std::size_t i = 0; i < stores.size(); ++i) {
                EXPECT_EQ(stores[i], stores[0]) << at << " " << i;
                EXPECT_EQ(blacks[i], blacks[0]) << at << " " << i;
            }
            // Comparing with the expected store shows that the changes were applied once: a second
            // exchange would put red and green back and differ from it.
            ExpectSameStore(stores[0], first, at);
            ExpectSameStore(blacks[0], black, at + ": the black store");
        }
    }
}

TEST_F(CoreTest, KivCoreFirstUsesAtOnceSeeOneModel) {
    CopyShipped(home, {"config/breedhq.xml", "config/breedconst.xml", "skin/black/color_set.xml"});
    KivCore& core = Core();
    constexpr int kThreads = 8;
    std::vector<const BreedQuoteSettings*> settings(kThreads);
    std::vector<const ColourInfo*> tables(kThreads);
    {
        // The inner block ends before the results are looked at, and its end joins the threads.
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                settings[i] = &core.GetBreedQuoteSettings();
                tables[i] = core.GetColorInfo_Black();
            });
        }
    }
    // The expected models are loaded after the core's; the files have not changed in between, so
    // the order makes no difference.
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
    // The table comes as a pointer and may be null, so it is checked before use. The settings came
    // as a reference and need no such check.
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
        // The store starts black and then takes the change, as the core's does. "blue" shows why:
        // its plan has no back colour, so only the colours are loaded and the style stays that of
        // the black start.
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
            // The two expected tables start as copies of the same new table, so they can differ
            // only by the fills that follow.
            ColourInfo white;
            ColourInfo switched(white);
            switched.fillScehme(plan.scheme);
            switched.FillColorSet(plan.colourSet);
            ColourInfo black(white);
            black.fillScehme(QStringLiteral("colourInfo_black"));
            black.FillColorSet(QStringLiteral("black"));
            // With both flags on, the plan is filled over the finished black table and not over a
            // new one, so whatever the plan leaves alone stays black.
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
                    // This read makes the black table before the change; in the other pass the
                    // change comes first and the table is made after it.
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
                // The black store keeps a trend flag of 0 even when it takes the change, and
                // without the flag for both it must still be the one made at start-up.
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
    // A copy of the three components, taken once the plan is known to have them, since reading an
    // empty optional is undefined.
    const std::array<std::int32_t, 3> back = *plan.backColour;
    for (const Row& row : rows) {
        Restart();
        // Puts the shipped files back, as the row before may have written its own over them.
        CopyShipped(home, {"skin/black/color_set.xml", "config/colorset.xml"});
        // Settled, as the files of an installed home folder are.
        for (const char* file : {"skin/black/color_set.xml", "config/colorset.xml"}) {
            // File times can be coarse, and a file written again within one tick would show the
            // same time. An hour's distance makes the later write plainly newer.
            std::filesystem::last_write_time(home.home() + file,
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        }
        // The expected models live through both changes of the row and take the same steps as the
        // core, so what a first change leaves behind is expected after the second as well.
        ColourInfo colours;
        EKivGetData store = EKivGetData::initWithScheme(QStringLiteral("black"));
        store.setM_nggqsflag(Core().GetCustomSetting()->m_nggqsflag());
        // Applies one change to the expected models, which read the files at that moment, and then
        // to the core. Index 1 is the black skin.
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
        // Asks for the skin already in use; the files written since must show all the same.
        change(std::string(row.name) + ": written since");
        if (row.bSkin) {
            // Names the new colour outright, so that the check does not rest on the expected table
            // alone. The key joins section and node: Default and Up give 1, 2, 3, while the Up of
            // GGK has 4, 5, 6.
            EXPECT_EQ(Core().GetColorInfo()->colourForKey("Default_Up"), KivRgba::fromRgb255(1, 2, 3, 1.0));
        }
        if (row.bChart) {
            EXPECT_EQ(Core().GetFxtColorData()->colorcfg().GridBackColor.red, 7) << row.name;
        }
    }
}

}  // namespace
}  // namespace coretest
