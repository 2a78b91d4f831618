// Status texts and badge placement without a window.
#include <gtest/gtest.h>

#include "baseinfo_fixture.h"
#include "quote/panels/BaseInfoValues.h"

using namespace baseinfotest;
using namespace kiv::baseinfo;

namespace {

// Feeds plain records, flag bits and numbers to free functions and compares the text, frames or
// message they return. StatusLine yields the same phase, receipt and transfer texts as the smaller
// functions, joined into one line, unless a quote delay replaces them. BadgesShown turns a record
// into five booleans and PlaceBadges turns such booleans into frames, so the two are tested apart.
// Several tests change one record step by step, so the order of their lines matters.
TEST(BaseInfoIntake, OpeningPhasesOfBothMarketClasses) {
    // Markets 0 and 1 read the phase from one list, 44 and 71 from another: phase 3 is 连续竞价 for
    // market 1 but 盘前竞价/美股盘前交易 for 44. A phase without an entry gives an empty text. GetBigSCType
    // divides markets differently, since it puts 44 in one class with 0 and 1.
    const struct {
        int market, phase;
        const char* text;
    } cases[] = {{0, 1, "开盘前"},
                 {1, 3, "连续竞价"},
                 {1, 13, "盘中休市"},
                 {1, 14, ""},
                 {1, 0, ""},
                 {71, 1, "未开盘"},
                 {44, 3, "盘前竞价/美股盘前交易"},
                 {44, 7, "停牌"},
                 {44, 8, ""},
                 {2, -1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(getOpenStatus(c.market, c.phase), QString::fromUtf8(c.text)) << c.market << c.phase;
}

TEST(BaseInfoIntake, DepositaryReceiptNotes) {
    // The number is read in decimal parts: the leading 1 gives CDR, the middle 01 or 02 the profit
    // text and the last 01 the voting text.
    EXPECT_EQ(GetSpecCDRStr(10101), QStringLiteral("CDR 已盈利 投票权无差异"));
    // Parts without a text still leave their separating spaces, hence the two at the end.
    EXPECT_EQ(GetSpecCDRStr(10000), QStringLiteral("CDR  "));
    EXPECT_EQ(GetSpecCDRStr(20201), QStringLiteral(" 尚未盈利 投票权无差异"));
    EXPECT_EQ(GetGDRDesByFlag(0x4000), QStringLiteral("含GDR"));
    // QString compares a null and an empty string as equal, so this accepts either.
    EXPECT_EQ(GetGDRDesByFlag(0x2000), QString());
}

TEST(BaseInfoIntake, TransferSystemNotes) {
    EKivSinHqInfo r;
    r.closeP = 5;
    // Type 4 needs neither a limit-down price nor a day's range to allow agreement transfers; the
    // double space before that text is part of the result.
    EXPECT_EQ(GetSpecStr(4, 1, r), QStringLiteral("基础-做市转让 挂牌  可协议转让"));
    // Status 0 adds nothing, and type 1 gets no agreement text even though the record has a close.
    EXPECT_EQ(GetSpecStr(1, 0, r), QStringLiteral("创新-协议转让"));
    EXPECT_EQ(GetSpecStr(1, 4, r), QStringLiteral("创新-协议转让 除权"));
    // An unknown type empties the whole text, not just its first part.
    EXPECT_EQ(GetSpecStr(12, 1, r), QString());
    // Auction transfers: with a limit-down price the close decides.
    EKivSinHqInfo limited;
    limited.fdtj = 4;
    // No close is set yet, so nothing stands against the limit-down price of 4 and the answer is
    // no; the close of 5 set next turns it to yes.
    EXPECT_EQ(GetSpecStr(5, 2, limited), QStringLiteral("创新-竞价转让 挂牌 首日交易 不可协议转让"));
    limited.closeP = 5;
    EXPECT_EQ(GetSpecStr(5, 2, limited), QStringLiteral("创新-竞价转让 挂牌 首日交易 可协议转让"));
    // Without a limit-down price the day's range decides.
    EKivSinHqInfo ranged;
    ranged.minP = 4;
    ranged.maxP = 5;
    EXPECT_EQ(GetSpecStr(6, 3, ranged), QStringLiteral("基础-竞价转让 挂牌 新增交易 可协议转让"));
    EXPECT_EQ(GetSpecStr(6, 3, EKivSinHqInfo()), QStringLiteral("基础-竞价转让 挂牌 新增交易 不可协议转让"));
    // Suspended: no agreement text.
    EXPECT_EQ(GetSpecStr(4, 7, r), QStringLiteral("基础-做市转让 挂牌 停牌不可申报 "));
    // The separator before the left-out agreement text remains, so the expected string ends in a
    // space.
    EXPECT_EQ(GetSpecStr(2, 8, r), QStringLiteral("创新-做市转让 挂牌 停牌可申报 "));
}

TEST(BaseInfoIntake, StatusLines) {
    EKivSinHqInfo gdr;
    gdr.setcode = 1;
    gdr.zqflag = 0x4000;
    gdr.dspectype = 20201;
    // The delay notice hides the GDR and receipt notes that the same record shows as soon as the
    // delay is 0.
    EXPECT_EQ(StatusLine(gdr, "AGG", 15, true), QStringLiteral("行情延时最少15分钟"));
    // Without a CDR part the receipt note begins with a space, which is what separates it from
    // 含GDR. The last argument switches this note off and leaves 含GDR alone.
    EXPECT_EQ(StatusLine(gdr, "AGG", 0, true), QStringLiteral("含GDR 尚未盈利 投票权无差异"));
    EXPECT_EQ(StatusLine(gdr, "AGG", 0, false), QStringLiteral("含GDR"));
    gdr.ksszt = 3;
    EXPECT_EQ(StatusLine(gdr, "KCB", 0, true), QStringLiteral("连续竞价 含GDR 尚未盈利 投票权无差异"));
    EKivSinHqInfo star;
    star.setcode = 1;
    // With no opening phase set, the KCB line has no phase text and no stray space.
    EXPECT_EQ(StatusLine(star, "KCB", 0, true), QString());
    star.ksszt = 2;
    EXPECT_EQ(StatusLine(star, "KCB", 0, true), QStringLiteral("开盘集合竞价"));
    // GDR outside Shanghai and Shenzhen shows no note.
    gdr.setcode = 71;
    // The receipt number is cleared too, otherwise its note could fill the line and hide what the
    // market change does.
    gdr.dspectype = 0;
    EXPECT_EQ(StatusLine(gdr, "AGG", 0, true), QString());
    EKivSinHqInfo transfer;
    transfer.dspectype = 1;
    transfer.dspecstatus = 0;
    // For breed SBGG dspectype is the transfer type that GetSpecStr takes, whereas above the same
    // field held a receipt number. The breed decides how it is read.
    EXPECT_EQ(StatusLine(transfer, "SBGG", 0, true), QStringLiteral("创新-协议转让"));
    EXPECT_EQ(StatusLine(transfer, "HKGG", 0, true), QString());
}

TEST(BaseInfoIntake, BadgeConditions) {
    EKivSinHqInfo r;
    r.setcode = 0;
    r.zqflag = 0x4 | 0x2 | 0x200;
    r.dspectype = 20201;
    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments at its commas.
    EXPECT_EQ(BadgesShown(r, "KCB"), (std::array<bool, 5>{true, true, true, true, true}));
    r.setcode = 71;
    r.zqflag = 0;
    r.dspectype = 10101;
    // Here the first badge shows with no flag bit set.
    EXPECT_EQ(BadgesShown(r, "HKGG"), (std::array<bool, 5>{true, false, false, false, false}));
    r.setcode = 22;
    r.zqflag = 0x400;  // only on Shanghai and Shenzhen
    // dspectype is still 10101 from the case before, yet the first badge is gone, so that number
    // alone does not bring it up.
    EXPECT_EQ(BadgesShown(r, "AGG"), (std::array<bool, 5>{false, false, false, false, false}));
}

TEST(BaseInfoIntake, BadgesInARow) {
    // 738 and 740 with nssxs_style 1, W 300, E1 10, w 16.
    const BadgePlacement two = PlaceBadges({true, true, false, false, false}, 16, 11, 10, 300, 1);
    // The first badge ends E1 left of the middle: 300 / 2 - 10 - 16 = 124. The next lies another
    // 16 + 10 to the left, at 98, and fgqrleft is 10 less than the leftmost badge, 88.
    EXPECT_EQ(two.frames[0], QRect(124, 11, 16, 16));
    EXPECT_EQ(two.frames[1], QRect(98, 11, 16, 16));
    EXPECT_FLOAT_EQ(*two.fgqrleft, 88);
    EXPECT_TRUE(two.bgqrflag);
    // 742 alone.
    const BadgePlacement uk = PlaceBadges({false, false, false, true, false}, 16, 11, 10, 300, 1);
    EXPECT_EQ(uk.frames[3], QRect(124, 11, 16, 16));
    EXPECT_FLOAT_EQ(*uk.fgqrleft, 114);
    EXPECT_FALSE(uk.bgqrflag);
    // Beside 738 without 740 goes 743.
    const BadgePlacement tk = PlaceBadges({true, false, false, false, true}, 16, 11, 10, 300, 1);
    EXPECT_EQ(tk.frames[4], QRect(98, 11, 16, 16));
}

TEST(BaseInfoIntake, BadgesTheRulesLeaveOpenNeverOverlap) {
    const std::array<bool, 5> sets[] = {{true, false, true, false, false},
                                        {true, true, false, false, true},
                                        {true, true, true, true, true},
                                        {false, true, true, true, false}};
    for (int style : {0, 1}) {
        // The expected positions are left open here. What must hold in both styles is that each
        // shown badge has a frame and no two shown badges share a pixel.
        for (const auto& shown : sets) {
            const BadgePlacement p = PlaceBadges(shown, 16, 11, 10, 300, style);
            for (int a = 0; a < 5; ++a) {
                if (!shown[a]) continue;
                EXPECT_FALSE(p.frames[a].isNull()) << style << " badge " << a;
                for (int b = a + 1; b < 5; ++b) {
                    if (shown[b]) {
                        EXPECT_FALSE(p.frames[a].intersects(p.frames[b])) << style << " " << a << "/" << b;
                    }
                }
            }
        }
    }
    // In a row each further badge continues to the left, m_fgqrleft with it.
    const BadgePlacement row = PlaceBadges({true, false, true, false, false}, 16, 11, 10, 300, 1);
    EXPECT_EQ(row.frames[0].x(), 124);
    // The hidden badge 1 leaves no hole: badge 2 takes the next place in the row.
    EXPECT_EQ(row.frames[2].x(), 98);
    EXPECT_FLOAT_EQ(*row.fgqrleft, 88);
}

TEST(BaseInfoIntake, StackedBadges) {
    const BadgePlacement both = PlaceBadges({true, true, false, false, false}, 16, 11, 10, 300, 0);
    EXPECT_EQ(both.frames[1], QRect(10, 11, 16, 16));
    // Stacked badges stand at x = E1, each 16 + 5 below the one above, so the second is at 11 + 21
    // = 32. When 738 and 740 both show, 740 is on top.
    EXPECT_EQ(both.frames[0], QRect(10, 32, 16, 16));
    // A stack sets no left edge, so callers must check fgqrleft before reading it.
    EXPECT_FALSE(both.fgqrleft);
    const BadgePlacement star = PlaceBadges({false, false, false, false, true}, 16, 11, 10, 300, 0);
    EXPECT_EQ(star.frames[4], QRect(10, 11, 16, 16));
    const BadgePlacement open = PlaceBadges({true, false, true, false, false}, 16, 11, 10, 300, 0);
    EXPECT_EQ(open.frames[0], QRect(10, 11, 16, 16));
    EXPECT_EQ(open.frames[2], QRect(10, 32, 16, 16));
}

TEST(BaseInfoHost, IndustryMessages) {
    // An entry is a pair of keys: the number gives the name and the number with _code the code.
    // For AGG the number is padded to four digits behind a T, so 101 is looked up as T0101.
    const QMap<QString, QString> industries = {{"1234", "地产"},    {"1234_code", "HK1234"}, {"17", "软件"},
                                               {"17_code", "US17"}, {"99", "其他"},          {"99_code", "12"},
                                               {"T0101", "银行"},   {"T0101_code", "880301"}};
    // The prefix of the code picks the base: HK1234 gives 20000 + 1234 and US17 gives 30000 + 17.
    EXPECT_EQ(IndustryMessage("HKGG", 1234, industries)->message.value("PARAM1"), QVariant(21234));
    EXPECT_EQ(IndustryMessage("MGGG", 17, industries)->message.value("PARAM1"), QVariant(30017));
    // A code without such a prefix still yields a message, but with PARAM1 0.
    EXPECT_EQ(IndustryMessage("HKGG", 99, industries)->message.value("PARAM1"), QVariant(0));
    const QVariantMap list = IndustryMessage("HKGG", 1234, industries)->message;
    // The whole map is compared, so an extra or missing key fails as well as a wrong value.
    EXPECT_EQ(list, (QVariantMap{{"MSGTYPE", "MULTIHQVIEW"},
                                 {"PARAM0", "地产"},
                                 {"PARAM1", 21234},
                                 {"PARAM2", "KivCfgZS"},
                                 {"PARAM3", 1},
                                 {"PARAM4", 14},
                                 {"PARAM5", 1},
                                 {"PARAM6", 1}}));
    const QVariantMap stock = IndustryMessage("AGG", 101, industries)->message;
    EXPECT_EQ(stock.value("MSGTYPE"), QVariant("GGVIEW"));
    EXPECT_EQ(stock.value("PARAM0").toList().front().toMap(),
              (QVariantMap{{"ZQNAME", "银行"}, {"ZQCODE", "880301"}, {"ZQSETCODE", 1}, {"TARGET", 0}}));
    EXPECT_FALSE(IndustryMessage("AGG", 7, industries));
    // An entry for 101 exists, but this breed gets no message at all.
    EXPECT_FALSE(IndustryMessage("BKZS", 101, industries));
}

}  // namespace
