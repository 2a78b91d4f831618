// The order-entry model's Hong Kong connect account type, new-issue codes
// and risk prompt text.
#include "OrderEntryFixture.h"

namespace ordertest {
namespace {

// Feeds hand-made answers through the fixture's bridge and reads back what the order-entry model
// made of them. Start sends request 178 and Connects builds its answer, one row per connect type
// in field 125; the model then settles on a type or stops. Config rewrites the settings file and
// drops the shared instance, so it has to run before the model whose settings it changes. The
// bridge keeps the jobs of the whole test, so expected function lists count from the last clear.
class OrderEntryHk : public OrderEntryTest {
protected:
    void Config(const std::string& body = "<key>QUERYIPO</key><integer>1</integer>") {
        home.write("jycfg/jycfg0/KivTradeConfig_V2.plist",
                   R"(<?xml version="1.0"?><plist version="1.0"><dict>)" + body + "</dict></plist>");
        KivTradeConfig_V2::ResetSharedInstanceForTesting();
    }
    // Kind 14 on 00700 after the market information request.
    void Start(KivAStockManager& m, const QVariantMap& handOver = {}) {
        SetUpModel(m, 1, 0, 14, QStringLiteral("00700"), 31);
        m.setCcPassStockInfoDict(handOver);
        m.sendAgreementGGTSCXX();
    }
    static QString Connects(const QStringList& types) {
        std::vector<QStringList> rows;
        for (const QString& type : types) rows.push_back({type});
        return tradetest::FiveX(0, "", {125}, rows);
    }
};

// A type is settled when the account holds it and the 178 answer also names it. Held 40 and 41
// against an answer of 41 gives 41; held 40 against 41 has no overlap and stops. Two matches stop
// as well, unless the handed-over field 125 decides, as 40 does in the sixth case.
TEST_F(OrderEntryHk, SettlingTheAccountType) {
    struct Case {
        std::vector<GD> held;
        QStringList connects;
        QVariantMap handOver;
        int settled;  // 0: the model stops
    } cases[] = {
        {{{40, "H40", "Z"}, {41, "H41", "Z"}}, {"41"}, {}, 41},
        {{{40, "H40", "Z"}}, {"40", "41"}, {}, 40},
        {{{40, "H40", "Z"}}, {"40"}, {}, 40},
        {{{40, "H40", "Z"}}, {"41"}, {}, 0},
        {{{40, "H40", "Z"}, {41, "H41", "Z"}}, {"40", "41"}, {}, 0},
        {{{40, "H40", "Z"}, {41, "H41", "Z"}}, {"40", "41"}, {{"125", "40"}}, 40},
        {{}, {"40"}, {}, 0},
    };
    // The number goes up before use, so the cases log in as 3001, 3002 and so on, and no case
    // meets the shareholder records of an earlier one.
    std::int32_t session = 3000;
    for (const Case& c : cases) {
        auto client = tradetest::MakeClient({.session = ++session, .account = QString::number(session)});
        for (const GD& gd : c.held) client->othergdinfoList().push_back(Record(gd));
        Core().setClientinfos({client});
        bridge.jobs.clear();
        KivAStockManager m;
        Start(m, c.handOver);
        ASSERT_EQ(Functions(), (QList<quint32>{178}));
        EXPECT_EQ(m.ScInfoRequest().function, 178u);
        AnswerLast(Connects(c.connects));
        if (c.settled) {
            EXPECT_EQ(m.nHSGGTSCLB(), c.settled) << c.connects.join(",").toStdString();
            // Request 102 after 178 shows that the chain went on. A model that stops leaves 178 as
            // the last call.
            EXPECT_EQ(Functions(), (QList<quint32>{178, 102})) << c.connects.join(",").toStdString();
        } else {
            EXPECT_EQ(Functions(), (QList<quint32>{178})) << c.connects.join(",").toStdString();
        }
        // Expected even after the case that handed over 125=40: the hand-over is used up by the
        // answer and cannot decide a later one.
        EXPECT_TRUE(m.ccPassStockInfoDict().isEmpty());
    }
}

// The account holds two codes of type 41, which tells the choices apart: kind 13 ends with the
// second, H041b, while kind 14 settled on 41 ends with the first, H041a. In the last case the
// handed-over HX and its type 40 override the settled 41, in the code, the list entry and nZHLB.
TEST_F(OrderEntryHk, ShareholderCodeByKind) {
    Login(0, {}, {{40, "H040", "Z"}, {41, "H041a", "Z"}, {41, "H041b", "Z"}});
    struct Case {
        int sttype, settled;
        const char *handedOver, *handedType;
        const char *gddm, *entry;
        int zhlb;
    } cases[] = {{13, 0, "", "", "H041b", "深港 H041b", 41},
                 {7, 0, "", "", "H040", "沪港 H040", 40},
                 {14, 41, "", "", "H041a", "深港 H041a", 41},
                 {14, 41, "HX", "40", "HX", "沪港 HX", 40}};
    for (const Case& c : cases) {
        KivAStockManager m;
        m.setVtype(2);
        SetUpModel(m, 2, 0, c.sttype, QStringLiteral("00700"), 31);
        m.setNHSGGTSCLB(c.settled);
        m.setStrJYMCGDDMFrom1114(QString::fromLatin1(c.handedOver));
        m.setStrJYMCZHLB(QString::fromLatin1(c.handedType));
        m.failConnectToHQServer();
        EXPECT_EQ(m.m_strGDDM(), QString::fromLatin1(c.gddm)) << c.sttype;
        EXPECT_EQ(m.m_lstrGDDM(), QString::fromUtf8(c.entry)) << c.sttype;
        EXPECT_EQ(m.nZHLB(), c.zhlb) << c.sttype;
        EXPECT_EQ(bridge.jobs.back().func, 1452u);
    }
}

TEST_F(OrderEntryHk, NewIssueCodes) {
    Config();
    Login(0);
    KivAStockManager m;
    SetUpModel(m, 1, 0, 1, QStringLiteral("600000"), 1);
    m.startData();
    ASSERT_EQ(Functions(), (QList<quint32>{102, 1156}));
    // Index 1 is the 1156 call, sent after 102. The row with an empty code stays in the expected
    // set, so the set holds three entries.
    Answer(1, tradetest::FiveX(0, "", {140, 141}, {{"732001", "新股申购"}, {"", "空"}, {"301999", "深新股"}}));
    EXPECT_EQ(m.setIPOCode(), (std::set<QString>{"732001", "", "301999"}));
    m.sendAgreementSGXG();
    AnswerLast(QString(), -1);
    EXPECT_EQ(m.setIPOCode().size(), 3u);  // a failed query keeps the set
    m.sendAgreementSGXG();
    AnswerLast(tradetest::FiveX(0, "", {140}, {{"787001"}}));
    // A good answer replaces the set instead of adding to it.
    EXPECT_EQ(m.setIPOCode(), (std::set<QString>{"787001"}));
}

// The flag chooses the text. Flags 0, 1 and 3 give the second text or the return text with line
// breaks removed, so "b\r\nc" becomes "bc". Flag 2 keeps the first text as it is and falls back to
// the return text if that is empty, unless nTSFXXYQS is 1. Flag 4 joins the second text, a blank
// line and the return text, but gives nothing when both are empty. An unknown flag such as 7
// clears the prompt.
TEST_F(OrderEntryHk, RiskPromptByFlag) {
    struct Case {
        const char *flag, *retinfo, *first, *second;
        int yqs;
        const char* text;
    } cases[] = {
        {"", "r", "a", "b", 0, "kept"},
        {"0", "r", "a", "b\r\nc", 0, "bc"},
        {"0", "r", "a", "", 0, ""},
        {"1", "r\r\n1", "a", "b", 0, "r1"},
        {"3", "r\r\n3", "a", "b", 0, "r3"},
        {"2", "r", "a\r\n", "b", 0, "a\r\n"},
        {"2", "r\r\n2", "", "b", 0, "r2"},
        {"2", "r\r\n2", "", "b", 1, "kept"},
        {"4", "r\r\n4", "a", "b", 0, "b\n\nr4"},
        {"4", "", "a", "", 0, ""},
        {"4", "r", "a", "", 0, "\n\nr"},
        {"7", "r", "a", "b", 0, ""},
    };
    for (const Case& c : cases) {
        Config("<key>nTSFXXYQS</key><integer>" + std::to_string(c.yqs) + "</integer>");
        KivAStockManager m;
        m.setHostType(0);
        // A marker set beforehand, so that a prompt left alone can be told from one that was
        // cleared.
        m.setFXAlertInfo(QStringLiteral("kept"));
        m.setM_dictRiskAlertInfo({{"KIV_ID_XT_CHECKRISKFLAG", c.flag},
                                  {"KIV_ID_RETINFO", QString::fromLatin1(c.retinfo)},
                                  {"KIV_ID_TSXX1", QString::fromLatin1(c.first)},
                                  {"KIV_ID_TSXX2", QString::fromLatin1(c.second)}});
        m.fengXianTS();
        EXPECT_EQ(m.FXAlertInfo(), QString::fromLatin1(c.text)) << c.flag << " " << c.retinfo;
    }
}

}  // namespace
}  // namespace ordertest
