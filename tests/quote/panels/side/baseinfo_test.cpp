// The base-information controller without a network: rows, targets, the
// answer path, the title dictionary, delays and the refresh timer.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <QTimer>

#include "bytes.h"
#include "panel_fixture.h"
#include "quote/panels/KivBaseInfoViewController.h"
#include "ui/common/HqResultData.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

using namespace paneltest;

namespace {

// A view that records what it is shown.
class RecordingDisplay : public KivBaseInfoDisplay {
public:
    // Joins the arguments into one string, so a test compares a single value: "688001 1 2 0" is
    // code, market, defnum and resnum.
    void ReInit(const QString& code, std::int64_t setcode, int defnum, int resnum) override {
        reinits.push_back(QStringLiteral("%1 %2 %3 %4").arg(code).arg(setcode).arg(defnum).arg(resnum));
    }
    std::optional<QString> GetHyName(std::int16_t hy) override { return QStringLiteral("行业%1").arg(hy); }
    // Pads the number to four digits: 12 becomes T0012.
    std::optional<QString> GetHyCode(std::int16_t hy) override {
        return QStringLiteral("T%1").arg(hy, 4, 10, QChar('0'));
    }
    void showBase(const EKivSinHqInfo& info, const QString& gglb) override {
        shown.push_back(info);
        breeds.push_back(gglb);
    }
    void changeScheme() override { ++schemes; }
    std::vector<QString> reinits;
    std::vector<EKivSinHqInfo> shown;
    std::vector<QString> breeds;
    int schemes = 0;
};

// Builds an answer with one entry: two masks, 16 zero bytes, the entry count at byte 24, then
// market, code, name and the fields. The floats must match the bits of mask1 in number and order;
// 0x11 has two bits set and takes two floats. The code is 688001 whatever was asked, which shows
// that the controller matches answers by the request and not by this code.
QByteArray Answer(std::uint32_t mask1, const QByteArray& name, std::initializer_list<float> fields) {
    Bytes b;
    b.u32(mask1).u32(0).zeros(16).i16(1).u16(1).text("688001", 22).text(name, 44);
    for (float f : fields) b.f32(f);
    return b.get();
}

class QuotePanelBaseInfo : public ::testing::Test {
protected:
    QuotePanelBaseInfo() {
        // The factory is static and its lambda captures this fixture, so the destructor has to
        // reset it; otherwise a later controller would call into a destroyed object.
        KivBaseInfoViewController::SetDisplayFactory(
            [this](const QRect&, PanelCore*, const QString&, std::int64_t, int, int, KivBaseInfoViewController*) {
                // Kept as a plain pointer to look into the view afterwards. It is valid while the
                // controller of the test lives.
                display = new RecordingDisplay;
                return display;
            });
        // Titles reach the tests through the notification centre, so an entry in this list also
        // proves that the controller posted.
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, kiv::notifications::MSG_GGHQ_TITLE,
            [this](const kiv::platform::Notification& n) { titles.push_back(n.userInfo); });
    }
    ~QuotePanelBaseInfo() override { KivBaseInfoViewController::SetDisplayFactory({}); }

    std::unique_ptr<KivBaseInfoViewController> Controller() {
        auto c = std::make_unique<KivBaseInfoViewController>(nullptr, nullptr, std::nullopt, &core);
        // Called for its effect: it has the factory build the display. Before this the display
        // pointer is still null, and the tests read through it right after.
        c->view();
        return c;
    }
    static QVariantList Security(int market, const QString& code) {
        return {QVariantMap{{"ZQCODE", code}, {"ZQSETCODE", market}}};
    }
    // The request as it comes back beside an answer. The controller compares market and code with
    // its current security and drops the answer if either differs.
    static QVariant Asked(int market, const QString& code) {
        return QVariantMap{{"ZQSETCODE", market}, {"ZQCODE", code}};
    }

    FakePanelCore core;
    RecordingDisplay* display = nullptr;
    QObject observer;
    std::vector<QVariantMap> titles;
};

TEST_F(QuotePanelBaseInfo, RowsFollowTheBreedsFieldCount) {
    // The values fit (fields - 5) / 3 in whole numbers, held between 0 and 10: 7 gives 0, 8 gives
    // 1, 34 gives 9, and 40 would give 11 but stays at 10.
    const std::pair<int, int> cases[] = {{0, 0}, {7, 0}, {8, 1}, {10, 1}, {11, 2}, {34, 9}, {35, 10}, {40, 10}};
    for (const auto& [fields, rows] : cases) {
        EXPECT_EQ(KivBaseInfoViewController::RowsForFieldCount(fields), rows) << fields;
    }
    // Eleven fields make (11 - 5) / 3 = 2 rows, the third value in the ReInit string below.
    core.fieldCounts[QStringLiteral("KCB")] = 11;
    core.breeds[{1, QStringLiteral("688001")}] = QStringLiteral("KCB");
    auto c = Controller();
    c->InitWithGGInfos(Security(1, QStringLiteral("688001")));
    ASSERT_EQ(display->reinits.size(), 1u);
    EXPECT_EQ(display->reinits.front(), QStringLiteral("688001 1 2 0"));
    EXPECT_TRUE(c->m_binitflag());
}

TEST_F(QuotePanelBaseInfo, EmptyListChangesNothing) {
    auto c = Controller();
    c->InitWithGGInfos({});
    EXPECT_FALSE(c->m_binitflag());
    EXPECT_TRUE(c->m_zqdm().isEmpty());
    EXPECT_TRUE(display->reinits.empty());
}

TEST_F(QuotePanelBaseInfo, MarketFieldAndTargetFollowTheLevelTwoRules) {
    auto c = Controller();
    core.l2flag = true;
    core.breeds[{71, QStringLiteral("00700")}] = QStringLiteral("HKGG");
    c->InitWithGGInfos(Security(71, QStringLiteral("00700")));
    // With the level-two flag set, market 71 is asked for as 31. The setting switched on further
    // down brings back 71 and moves the target from 3 to 1, with no new security needed.
    EXPECT_EQ(c->RequestMarket(), 31);
    c->ResetL2flag();
    EXPECT_EQ(c->RequestTarget(), 3);
    core.custom.setBtirbflag(true);
    EXPECT_EQ(c->RequestMarket(), 71);
    EXPECT_EQ(c->RequestTarget(), 1);
    core.custom.setBtirbflag(false);
    core.l2flag = false;
    c->InitWithGGInfos(Security(1, QStringLiteral("600000")));
    c->ResetL2flag();
    EXPECT_EQ(c->RequestMarket(), 1);
    EXPECT_EQ(c->RequestTarget(), 0);
    ASSERT_FALSE(core.parms.empty());
    // ResetL2flag asks the core by a message, and the last one sent is the question for the flag.
    EXPECT_EQ(core.parms.back().value("MSGTYPE").toString(), QStringLiteral("GETL2HQFLAG"));
    c->InitWithGGInfos(Security(-2, QStringLiteral("X")));
    EXPECT_EQ(c->m_ntarget(), 1) << "a negative market compares as unsigned";
}

TEST_F(QuotePanelBaseInfo, AnswerFillsRecordViewAndPostsTheTitle) {
    core.breeds[{1, QStringLiteral("688001")}] = QStringLiteral("KCB");
    auto c = Controller();
    c->InitWithGGInfos(Security(1, QStringLiteral("688001")));
    // Mask: close, now, industry (28), flags (30), decimals (31).
    Bytes b;
    // The fields follow in bit order, first mask first: 20.0, 12.34567, 12, the flags, 3 decimals,
    // and at the end 5 for bit 26 of the second mask.
    b.u32(0x11 | (1u << 28) | (1u << 30) | (1u << 31))
        .u32(1u << 26)
        .zeros(16)
        .i16(1)
        .u16(1)
        .text("688001", 22)
        .text("\xBF\xC6\xB4\xB4\xD2\xBB\xBA\xC5", 44);
    b.f32(20.0f).f32(12.34567f).u32(12).u32(0x1000 | 0x2).u32(3).u32(5);
    c->OnHQBaseRecive({{"ERR_CODE", 0}, {"KEY_DATA", b.get()}}, Asked(1, QStringLiteral("688001")));
    // Eight name bytes become four characters, so the name is read in a two-byte encoding and not
    // as UTF-8.
    EXPECT_EQ(c->m_zqname(), QStringLiteral("科创一号"));
    // Rounded to the three decimals of the answer already in the record, not just in the title
    // text.
    EXPECT_FLOAT_EQ(c->sinHqInfo().nowP, 12.346f);
    // The industry name comes from the display's GetHyName, so filling the record depends on the
    // view.
    EXPECT_EQ(c->sinHqInfo().hyname, QStringLiteral("行业12"));
    EXPECT_EQ(c->sinHqInfo().gpcode, QStringLiteral("688001"));
    ASSERT_EQ(display->shown.size(), 1u);
    EXPECT_EQ(display->breeds.front(), QStringLiteral("KCB"));
    ASSERT_EQ(titles.size(), 1u);
    const QVariantMap t = titles.front();
    EXPECT_EQ(t.value("NOW").toString(), QStringLiteral("12.346"));
    EXPECT_EQ(t.value("CLOSE").toString(), QStringLiteral("20.000"));
    EXPECT_EQ(t.value("KSSZT").toString(), QStringLiteral("5"));
    EXPECT_EQ(t.value("KCB").toString(), QStringLiteral("1"));
    EXPECT_EQ(t.value("TPFLAG").toString(), QStringLiteral("1"));
    EXPECT_EQ(t.value("RZRQ").toString(), QStringLiteral("1"));
    EXPECT_EQ(t.value("HYCODE").toString(), QStringLiteral("T0012"));
}

TEST_F(QuotePanelBaseInfo, ErrorsEmptyAnswersAndOtherSecuritiesAreDropped) {
    auto c = Controller();
    c->InitWithGGInfos(Security(1, QStringLiteral("600000")));
    // Good data throughout, so that each call below can fail for its own reason alone: error code,
    // no data, cut data, other code, other market.
    const QByteArray data = Answer(0x11, "n", {10, 11});
    c->OnHQBaseRecive({{"ERR_CODE", 5}, {"KEY_DATA", data}}, Asked(1, QStringLiteral("600000")));
    c->OnHQBaseRecive({}, Asked(1, QStringLiteral("600000")));
    // The header with its count takes 4 + 4 + 16 + 2 = 26 bytes; 25 cut the count in half.
    c->OnHQBaseRecive({{"ERR_CODE", 0}, {"KEY_DATA", data.left(25)}}, Asked(1, QStringLiteral("600000")));
    c->OnHQBaseRecive({{"ERR_CODE", 0}, {"KEY_DATA", data}}, Asked(1, QStringLiteral("600001")));
    c->OnHQBaseRecive({{"ERR_CODE", 0}, {"KEY_DATA", data}}, Asked(0, QStringLiteral("600000")));
    EXPECT_TRUE(titles.empty());
    EXPECT_FLOAT_EQ(c->sinHqInfo().nowP, 0);
}

TEST_F(QuotePanelBaseInfo, ASwitchClearsTheRecordAndAnAnswerWithoutEntryStillRefreshes) {
    auto c = Controller();
    c->InitWithGGInfos(Security(1, QStringLiteral("600000")));
    c->OnHQBaseRecive({{"ERR_CODE", 0}, {"KEY_DATA", Answer(0x11, "A", {10, 11})}}, Asked(1, QStringLiteral("600000")));
    EXPECT_FLOAT_EQ(c->sinHqInfo().nowP, 11);
    // The switch must clear the old price and name at once, or they would stand under the new code
    // until its answer comes.
    c->InitWithGGInfos(Security(0, QStringLiteral("000001")));
    EXPECT_FLOAT_EQ(c->sinHqInfo().nowP, 0);
    EXPECT_TRUE(c->m_zqname().isEmpty());
    QByteArray none = Answer(0x11, "B", {20, 21});
    // Byte 24 is the low byte of the entry count, so the answer now says that it holds no entry,
    // though the entry's bytes still follow.
    none[24] = 0;
    c->OnHQBaseRecive({{"ERR_CODE", 0}, {"KEY_DATA", none}}, Asked(0, QStringLiteral("000001")));
    // One title from each answer; the switch between them posts none.
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles.back().value("ZQCODE").toString(), QStringLiteral("000001"));
    EXPECT_EQ(titles.back().value("NOW").toString(), QStringLiteral("0.00"));
    // An empty name is sent as one space.
    EXPECT_EQ(titles.back().value("ZQNAME").toString(), QStringLiteral(" "));
}

TEST_F(QuotePanelBaseInfo, AuxiliarySocketAnswersTakeTheSamePath) {
    auto c = Controller();
    c->InitWithGGInfos(Security(1, QStringLiteral("600000")));
    HqResultData result;
    result.setResultStat(1);
    result.setResultData(Answer(0x11, "A", {10, 11}));
    // Full data and a good status, but the wrong message number: 4651 is taken, 4650 is not.
    c->OnReceiveData(4650, 0, result);
    EXPECT_TRUE(titles.empty());
    // Now the number is right and the status is 0, which also drops the answer.
    result.setResultStat(0);
    c->OnReceiveData(4651, 0, result);
    EXPECT_TRUE(titles.empty());
    result.setResultStat(1);
    c->OnReceiveData(4651, 0, result);
    EXPECT_EQ(titles.size(), 1u);
    EXPECT_FLOAT_EQ(c->sinHqInfo().nowP, 11);
}

TEST_F(QuotePanelBaseInfo, TitleDictionaryForStockIndexAndStarSecurity) {
    struct Case {
        const char* breed;
        int market;
        std::int32_t flags;
        const char* name;
        std::map<QString, QString> expected;
    };
    // The same bit can give different results by breed: 0x1000 yields TPFLAG 0 for JYSZS but 1 for
    // KCB, and 0x800 yields FKBCXG 1 for KCB but 0 for HKGG. A market prefix is cut from the name,
    // and "美股-" leaves nothing, so a space is sent.
    const Case cases[] = {
        {"AGG",
         0,
         0x2000 | 0x200 | 0x100 | 0x4,
         "平安银行",
         {{"TPFLAG", "2"},
          {"HGT", "1"},
          {"HGTZZZQ", "1"},
          {"CXG", "1"},
          {"FKBCXG", "0"},
          {"KCB", "0"},
          {"ZQNAME", "平安银行"},
          {"ZQSETCODE", "0"},
          {"ZQVIEWFLAG", "1"},
          {"MSGTYPE", "GGHQ_TITLE"}}},
        {"JYSZS",
         1,
         0x1000 | 0x200,
         "上证指数",
         {{"TPFLAG", "0"}, {"HGT", "0"}, {"HGTZZZQ", "1"}, {"KCB", "0"}, {"GG", "0"}, {"QH", "0"}}},
        {"KCB", 1, 0x1000 | 0x800, "科创一号", {{"TPFLAG", "1"}, {"KCB", "1"}, {"FKBCXG", "1"}, {"KSSZT", "3"}}},
        {"HKGG", 71, 0x800, "港股-腾讯控股", {{"ZQNAME", "腾讯控股"}, {"GG", "1"}, {"HGT", "1"}, {"FKBCXG", "0"}}},
        {"MGGG", 74, 0, "美股-", {{"ZQNAME", " "}, {"MG", "1"}}},
        {"MAINQH", 28, 0, "", {{"ZQNAME", " "}, {"QH", "1"}}},
    };
    for (const Case& c : cases) {
        EKivSinHqInfo r;
        r.zqflag = c.flags;
        r.ksszt = 3;
        r.xsflag = 2;
        r.nowP = 12.5f;
        // Static, so the record is filled by hand and no controller or view takes part.
        const QVariantMap t = KivBaseInfoViewController::TitleDictionary(
            r, QString::fromLatin1(c.breed), c.market, QStringLiteral("X"), QString::fromUtf8(c.name));
        for (const auto& [key, value] : c.expected) {
            EXPECT_EQ(t.value(key).toString(), value) << c.breed << " " << key.toStdString();
        }
        EXPECT_EQ(t.value("NOW").toString(), QStringLiteral("12.50"));
        // The same value is sent under a lower-case key as well as under KSSZT; both count towards
        // the 25 entries.
        EXPECT_EQ(t.value("ksszt").toString(), QStringLiteral("3"));
        EXPECT_EQ(t.size(), 25);
    }
}

TEST_F(QuotePanelBaseInfo, DelayedQuotesFollowTheTwoSettings) {
    auto c = Controller();
    c->InitWithGGInfos(Security(1, QStringLiteral("600000")));
    c->OnHQBaseRecive({{"ERR_CODE", 0},
                       {"KEY_DATA",
                        []() {
                            Bytes b;
                            // Only bit 2 of the second mask is set, so the single field after the
                            // name is the delay, 15.
                            b.u32(0).u32(1u << 2).zeros(16).i16(1).u16(1).text("600000", 22).text("n", 44).u32(15);
                            return b.get();
                        }()}},
                      Asked(1, QStringLiteral("600000")));
    EXPECT_EQ(c->GetDelayHqNum(), 15);
    EXPECT_EQ(c->GetDelayHqNum2(), 15);
    // This setting makes the security count as not delayed, and both numbers drop to 0.
    core.custom.setM_bdelayhqshowtick(true);
    EXPECT_EQ(c->IsDelayHq(), 0);
    EXPECT_EQ(c->GetDelayHqNum(), 0);
    EXPECT_EQ(c->GetDelayHqNum2(), 0);
    // The second setting brings back the 15 for GetDelayHqNum2.
    core.custom.setM_bdelayhqshowtip(true);
    EXPECT_EQ(c->GetDelayHqNum2(), 15);
}

TEST_F(QuotePanelBaseInfo, OneTimerWhileOnScreenWithAtLeastOneSecond) {
    auto c = Controller();
    core.custom.setNGGReflushTime(0);
    c->viewDidAppear();
    c->viewDidAppear();
    EXPECT_TRUE(c->timerActive());
    const auto timers = c->findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    // A refresh time of 0 is raised to one second; a 0 ms timer would fire on every pass of the
    // event loop.
    EXPECT_EQ(timers.front()->interval(), 1000);
    c->viewDidDisappear();
    EXPECT_FALSE(c->timerActive());
    // No event loop runs in between, so the timer must be gone when the call returns, not merely
    // stopped.
    EXPECT_TRUE(c->findChildren<QTimer*>().isEmpty());
}

TEST_F(QuotePanelBaseInfo, SecuAsDictAndScheme) {
    auto c = Controller();
    c->InitWithGGInfos(Security(8, QStringLiteral("S1")));
    const QVariantMap d = c->GetSecuAsDict1();
    EXPECT_EQ(d.value("ZQCODE").toString(), QStringLiteral("S1"));
    EXPECT_EQ(d.value("ZQNAME").toString(), QStringLiteral(""));
    EXPECT_EQ(d.value("ZQSETCODE").toInt(), 8);
    // Market 8 gives target 1 before any answer has come.
    EXPECT_EQ(d.value("TARGET").toInt(), 1);
    c->changeScheme();
    EXPECT_EQ(display->schemes, 1);
}

}  // namespace
