// The quote core's start-up and model holders: the singleton, the files
// each step reads, the host forwarders, the fixed answers, the login type
// and the number text.
#include <gtest/gtest.h>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "core_fixture.h"
#include "formula/main_calc_interface.h"
#include "quote/core/KivUserInfo.h"
#include "quote/core/ZbxxInfo.h"
#include "quote/core/timecfgInfo.h"
#include "quote/panels/records/Zone.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/PositionInfo.h"

namespace coretest {
namespace {

// The only test of this program that makes the process's core.
TEST(KivCoreSingleton, ASecondCallWithAnotherHostKeepsTheFirst) {
    kivtest::TempHome home;
    RecordingHost first;
    RecordingHost second;
    KivCore* core = KivCore::sharedInstanceios(&first);
    ASSERT_NE(core, nullptr);
    // The second host is ignored: the same core comes back, and the next check shows that it still
    // holds the first host.
    EXPECT_EQ(KivCore::sharedInstanceios(&second), core);
    EXPECT_EQ(core->maccoresdk(), &first);
    EXPECT_EQ(core->m_sdkDelegate(), core) << "the core is its own SDK delegate";
}

TEST_F(CoreTest, KivCoreStartupReadsEveryTableInOrder) {
    // The files are in place before the core is first asked for, since its start-up reads from the
    // home folder.
    CopyShipped(home, {"config/breedhq.xml", "config/breedconst.xml", "config/hqzoneinfo.xml", "config/mgrule.xml",
                       "config/zbtype.dict", "syscfg/timecfg.ini"});
    // A user formula written by one run is in the next run's catalogue: the
    // engine is loaded before the catalogue is built from it.
    ASSERT_EQ(Core().ImportGs(
                  {{"acCode", "MYMA"}, {"acName", "mine"}, {"lpszDefTxt", "M:MA(CLOSE,5);"}, {"NOPUSHMSGFLAG", 1}}),
              1);
    // Begins the second run. The home folder stays, and with it the formula written by the first.
    Restart();
    KivCore& core = Core();
    ASSERT_NE(core.GetTCalc(), nullptr);
    const tag_INDEXINFO* mine = core.GetTCalc()->FindFormula(0, "MYMA");
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(core.GetZbxxInfo(), nullptr);
    // Equal counts show that the catalogue was built from the engine after the formulas were
    // loaded; built earlier, it would lack the user's.
    EXPECT_EQ(static_cast<int>(core.GetZbxxInfo()->zbmxs.size()), core.GetTCalc()->GetFormulaCount(0));
    // The engine's index number of the formula also has to find its entry in the catalogue.
    EXPECT_TRUE(core.GetZbmx(mine->nIndexNo).has_value());

    EXPECT_FALSE(core.GetBreedQuoteSettings().m_gg_pzxxdict.isEmpty());
    EXPECT_FALSE(core.GetGgHyDict().isEmpty());
    EXPECT_NE(core.GetZoneInfo("hs_zs"), nullptr);
    // An empty zone name gives null even though the zones are loaded.
    EXPECT_EQ(core.GetZoneInfo(QString()), nullptr);
    EXPECT_FALSE(core.GetTimeCfgInfo()->timecfgs().empty());
    EXPECT_EQ(core.GetCustomSetting()->skin_foldername(), "white");
    // The core registers itself as a centre object under this name. The variant holds a QObject
    // pointer, which must be the core itself and not another object.
    EXPECT_EQ(core.CenterobjectForKey("KivCoreHqProtocol").value<QObject*>(), &core);
    ASSERT_NE(core.GetFxtColorData(), nullptr);
    EXPECT_EQ(core.GetFxtColorData()->m_nstyle(), 1) << "the chart stores start black";
    EXPECT_EQ(core.GetFxtColorData_Black()->m_nstyle(), 1);
    EXPECT_EQ(core.GetColorInfo_Black()->colourForKey("Ggbaseinfo_labeltextColor"),
              ColourInfo::ColourFromNumber("214214214"));
    EXPECT_EQ(core.GetColorInfo()->colourForKey("Ggbaseinfo_labeltextColor"),
              ColourInfo::ColourFromNumber("034034034"));
}

// The black colour set starts from the white set as the first step read it,
// whatever the white set became before the second step.
TEST_F(CoreTest, KivCoreBlackColoursAreThoseOfAFreshSet) {
    // A core made directly, not through Core(), so that the test can run the two start-up steps
    // itself and change the white set between them.
    KivCore core;
    core.InitAfterCfg();
    ColourInfo* white = core.GetColorInfo();
    ASSERT_NE(white, nullptr);
    const KivColour whiteDown = white->colourForKey("hq_down");
    // The flag is set before the exchange, and the ASSERT below confirms that red and green did
    // change places. Otherwise the white set would be unchanged and the test would say nothing.
    white->setBreverse_redgreen(1);
    white->reverse_redgreen();
    ASSERT_EQ(white->colourForKey("hq_up"), whiteDown) << "the white set has changed";
    // Asked between the steps, so the pointer can be compared with the one given after the second
    // step.
    ColourInfo* const early = core.GetColorInfo_Black();
    ASSERT_NE(early, nullptr) << "the copy of the first step";
    core.InitEGetData(nullptr);

    ColourInfo fresh;
    fresh.fillScehme(QStringLiteral("colourInfo_black"));
    fresh.FillColorSet(QStringLiteral("black"));
    ColourInfo* black = core.GetColorInfo_Black();
    ASSERT_NE(black, nullptr);
    // Whoever took the pointer early must still hold the live table after the second step, so
    // equal contents are not enough.
    EXPECT_EQ(black, early) << "one table from the first step on";
    // The white set's flag is 1 by now; a black table copied from it at this point would carry
    // that 1 along.
    EXPECT_EQ(black->breverse_redgreen(), fresh.breverse_redgreen());
    for (const char* key : {"Ggbaseinfo_labeltextColor", "Ggbaseinfo_textColor_up", "Ggbaseinfo_textColor_down",
                            "hq_up", "hq_down", "SC_BklzgZfColor"})
        EXPECT_EQ(black->colourForKey(key), fresh.colourForKey(key)) << key;
}

TEST_F(CoreTest, KivCoreStartupGoesOnWithoutAnyFile) {
    KivCore& core = Core();
    EXPECT_TRUE(core.GetBreedQuoteSettings().m_gg_pzxxdict.isEmpty());
    EXPECT_TRUE(core.GetGgHyDict().isEmpty());
    // The same zone name is found when the zone file is there, so the null comes from the absent
    // file.
    EXPECT_EQ(core.GetZoneInfo("hs_zs"), nullptr);
    EXPECT_TRUE(core.GetTimeCfgInfo()->timecfgs().empty());
    // The user's group is empty because no formula file exists, while the system formulas do not
    // depend on one.
    EXPECT_EQ(core.GetTCalc()->GetGroupFormulaCount(0, kUserFormulaGroup), 0);
    EXPECT_GT(core.GetTCalc()->GetFormulaCount(0), 0) << "the system formulas";
    EXPECT_NE(core.GetColorInfo(), nullptr);
    EXPECT_NE(core.GetPosInfo(), nullptr);
    EXPECT_NE(core.GetKivUserInfo(), nullptr);
    // Without a settings file the flag has whatever value the settings start with; the chart store
    // must agree with it.
    EXPECT_EQ(core.GetCustomSetting()->m_nggqsflag(), core.GetFxtColorData()->m_nggqsflag());
    EXPECT_EQ(core.GetLockIndex(), 0);
}

TEST_F(CoreTest, KivCoreCopiesTheQuoteTrendFlagIntoTheChartStore) {
    // Written before the first call of Core(), so that start-up finds it. The 3 cannot be mistaken
    // for the 0 expected in the black store.
    home.write("user/customsetting.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>GGQSFLAG</key><integer>3</integer>"
               "</dict></plist>");
    EXPECT_EQ(Core().GetCustomSetting()->m_nggqsflag(), 3);
    EXPECT_EQ(Core().GetFxtColorData()->m_nggqsflag(), 3);
    EXPECT_EQ(Core().GetFxtColorData_Black()->m_nggqsflag(), 0) << "only the first store";
}

TEST_F(CoreTest, KivCoreStartupStepsRunOnce) {
    KivCore& core = Core();
    ColourInfo* colours = core.GetColorInfo();
    EKivGetData* store = core.GetFxtColorData();
    // Both steps have already run, so these calls must do nothing: the table and the store keep
    // their addresses, and pointers held elsewhere stay valid.
    core.InitAfterCfg();
    core.InitEGetData(nullptr);
    EXPECT_EQ(core.GetColorInfo(), colours);
    EXPECT_EQ(core.GetFxtColorData(), store);
    // The second step was given a null argument this time, and the delegate must still be the
    // core.
    EXPECT_EQ(core.m_sdkDelegate(), &core);
}

TEST_F(CoreTest, KivCoreForwardsToItsHostInOrder) {
    SessionMgrBridge hostBridge;
    // The host gets its bridge before the core is made, as the forwarders answer with what the
    // host holds.
    host.bridge = &hostBridge;
    KivCore& core = Core();
    EXPECT_TRUE(host.calls.empty()) << "start-up asks the host nothing";
    EXPECT_EQ(core.GetSessionMgr(), &hostBridge);
    // The two getters differ: GetSessionMgr asks the host, sessionmgrPro gives the core's own
    // bridge.
    EXPECT_NE(core.sessionmgrPro(), &hostBridge) << "the core keeps a bridge of its own";
    EXPECT_NE(core.sessionmgrPro(), nullptr);
    EXPECT_EQ(core.GetKivSkinImg("up.png"), QVariant("image of up.png"));
    EXPECT_EQ(core.GetKivSkinImg2("black", "down.png"), QVariant("image of black/down.png"));
    // The whole list is compared, so an extra call to the host would fail as well. The two reads
    // of sessionmgrPro leave no entry, which shows that they do not go to the host.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"GetSessionMgr", "GetKivSkinImg:up.png", "GetKivSkinImg2:black/down.png"}));
}

TEST_F(CoreTest, KivCoreFixedAnswers) {
    KivCore& core = Core();
    // A default QVariant is invalid, and that is how these getters say there is nothing to give.
    EXPECT_FALSE(core.GetCurTabController().isValid());
    EXPECT_FALSE(core.GetMainToolBarProtocol().isValid());
    EXPECT_FALSE(core.GetBindPhone().isValid());
    EXPECT_FALSE(core.CreateViewController("x").isValid());
    EXPECT_FALSE(core.GetParms({{"MSGTYPE", "X"}}).has_value());
    EXPECT_FALSE(core.GetKivRegisterViewControllorClassName("x").isValid());
    EXPECT_FALSE(KivCore::CreateEMSearchController("x").isValid());
    EXPECT_FALSE(core.GetEGetData().isValid());
    for (int n : {core.getSessionType(), core.GetZsFxtHeriFlag(), core.isHuShenStock("600000"), core.isQiHuoStock("IF"),
                  core.isHKStock("00700"), core.isUSStock("AAPL")})
        EXPECT_EQ(n, 0);
    EXPECT_EQ(core.isConnectionAvailable(), 1);
    EXPECT_TRUE(core.getAllZXG().isEmpty());
    // Setting the flag has no effect on the answer, which stays false. Code that asks IsBackGround
    // cannot learn of the change here.
    core.SetBackGroundFlag(true);
    EXPECT_FALSE(core.IsBackGround());
    EXPECT_EQ(core.GetZXGProtocol(), nullptr) << "no watch-list store until the lists register one";
    EXPECT_EQ(core.GetLastReviewProtocol(), nullptr);
    EXPECT_EQ(core.GetMultiHqXmlUtil(), nullptr);
    EXPECT_EQ(KivCore::GetReleaseDate(), "2017-12-29 16:28");
    // These two flags, unlike the background one, do keep what they are given.
    core.SetL2Hqflag(true);
    core.SetGgL2Hqflag(true);
    EXPECT_TRUE(core.GetL2Hqflag());
    EXPECT_TRUE(core.GetGgL2Hqflag());
    EXPECT_EQ(KivCore::getMarketTypeFromSetCode(1), 100);
}

// The list models come from the factories the quote lists register.
TEST_F(CoreTest, KivCoreMakesTheListModelsOfTheRegisteredFactories) {
    struct Store : KIVZXGMgrProtocol {
        bool ReplaceZXG(const QVariantList&) override { return true; }
    };
    struct Reviews : KIVLastedReviewProtocol {
        QVariantList GetReviews() const override { return {QVariant("600000")}; }
    };
    struct Columns : MultiHqXmlUtilProtocol {};
    // The factories go by position: watch list, last reviews, list columns. They are registered
    // before the core is first asked for.
    SetKivListModelFactories({[] { return std::make_unique<Store>(); }, [] { return std::make_unique<Reviews>(); },
                              [] { return std::make_unique<Columns>(); }});
    KivCore& core = Core();
    // Cleared at once, so that the cores of later tests have no list models. The getters below are
    // asked after this and must still answer, so they do not depend on the factories being
    // registered by then.
    SetKivListModelFactories({});
    // The cast checks the concrete type: a model other than the one the factory makes gives null.
    EXPECT_NE(dynamic_cast<Store*>(core.GetZXGProtocol()), nullptr);
    ASSERT_NE(core.GetLastReviewProtocol(), nullptr);
    EXPECT_EQ(core.GetLastReviewProtocol()->GetReviews().size(), 1);
    EXPECT_NE(dynamic_cast<Columns*>(core.GetMultiHqXmlUtil()), nullptr);
}

TEST_F(CoreTest, KivCoreLoginType) {
    struct Row {
        const char* kivid;
        const char* token;
        const char* uid;
        int nType;
    };
    // Without a kivid the answer is 0, whatever else is there. With one it is 1 while the token or
    // the uid is missing, and 2 when the three are present.
    const Row rows[] = {
        {nullptr, "t", "u", 0},  {"", "t", "u", 0},  {"id", nullptr, "u", 1}, {"id", "", "u", 1},
        {"id", "t", nullptr, 1}, {"id", "t", "", 1}, {"id", "t", "u", 2},
    };
    for (const Row& row : rows) {
        // The rows share one core, so the three fields are written each time and nothing of the
        // row before remains.
        KivUserInfo& user = *Core().GetKivUserInfo();
        // A null row text gives a null QString, "" an empty one. Qt tells the two apart, but the
        // login type must treat both as missing.
        user.m_kivid = row.kivid ? QString(row.kivid) : QString();
        user.m_token = row.token ? QString(row.token) : QString();
        user.m_uid = row.uid ? QString(row.uid) : QString();
        EXPECT_EQ(Core().getLoginType(), row.nType)
            << (row.kivid ? row.kivid : "none") << " " << (row.token ? row.token : "none") << " "
            << (row.uid ? row.uid : "none");
    }
}

TEST(KivCoreFormat, FormatWanYi) {
    struct Row {
        double dValue;
        const char* text;
    };
    // The decimals follow the size of the unrounded quotient: two below 10, one below 100, none
    // above. So 99999 is 9.9999 and is written 10.00, and 99999999 stays in the smaller unit as
    // 10000 although it rounds up to the next one. Values below 10000, negative ones of any size
    // included, are written as whole numbers without a unit.
    const Row rows[] = {
        {0, "0"},
        {9999, "9999"},
        {9999.4, "9999"},
        {10000, "1.00万"},
        {99999, "10.00万"},  // 9.9999 written with two decimals
        {99940, "9.99万"},
        {100000, "10.0万"},
        {123456, "12.3万"},
        {999999, "100.0万"},  // 99.9999 with one decimal
        {1000000, "100万"},
        {99999999, "10000万"},
        {100000000, "1.00亿"},
        {999000000, "9.99亿"},
        {1234567890, "12.3亿"},
        {12345678901.0, "123亿"},
        {-50000, "-50000"},
        {-1e9, "-1000000000"},
    };
    // The expected texts hold characters outside ASCII, so they are decoded as UTF-8 explicitly.
    for (const Row& row : rows) EXPECT_EQ(KivCore::FormatWanYi(row.dValue), QString::fromUtf8(row.text)) << row.dValue;
}

}  // namespace
}  // namespace coretest
