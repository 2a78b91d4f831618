// The quote record and the small quote, trading and market records.
#include <gtest/gtest.h>

#include "quote/core/records/EKivSinHqInfo.h"
#include "quote/core/records/MarketInfoRecords.h"
#include "quote/core/records/SmallQuoteRecords.h"
#include "quote/core/records/TradeRecords.h"

namespace {

QVariantList RecordsLevels(float first, int n) {
    QVariantList levels;
    for (int i = 0; i < n; ++i) levels.append(first + float(i));
    return levels;
}

// Every one of the 75 fields set to a value of its own, none the default.
EKivSinHqInfo Filled() {
    EKivSinHqInfo r;
    r.zsflag = 1;
    r.J_HalfYearFlag = 2;
    r.J_addr = 3;
    r.J_hy = 4;
    r.stocktype = 5;
    r.setcode = 6;
    r.closeP = 7;
    r.openP = 8;
    r.maxP = 9;
    r.minP = 10;
    r.volume = 11;
    r.nowVol = 12;
    r.amount = 13;
    r.inside = 14;
    r.outside = 15;
    r.zaf = 16;
    r.dataPreMac = 17;
    r.nowP = 18;
    r.zad = 19;
    r.clearPrice = 20;
    r.hsl = 21;
    r.jjjz = 22;
    r.lead = 23;
    r.faverage = 24;
    r.J_zgb = 25;
    r.ActiveCapital = 26;
    r.J_jly = 27;
    r.J_jzc = 28;
    r.J_zsz = 29;
    r.J_syl = 30;
    r.zef = 31;
    r.exchange = 32;
    r.liangbi = 33;
    r.hqtime = 34;
    r.hqdate = 35;
    r.preVolInstock = 36;
    r.volInstock = 37;
    r.xsflag = 38;
    r.hyzaf = 39;
    r.zqflag = 40;
    r.belonghy = 41;
    r.fztj = 42;
    r.fdtj = 43;
    r.zkts = 44;
    r.ghjg = 45;
    r.fzangs = 46;
    r.fjj = 47;
    r.fiopv = 48;
    r.zssetcode_fxt = 49;
    r.J_syl_sta = 50;
    r.J_syl_tim = 51;
    r.zssetcode_zst = 52;
    r.dspectype = 53;
    r.dspecstatus = 54;
    r.qq_xqj = 55;
    r.qq_expiredate = 56;
    r.qq_bddm = 57;
    r.zs_sjl_ttm = 58;
    r.wb = 59;
    r.ksszt = 60;
    r.fphvol = 61;
    r.gpcode = "600000";
    r.gpname = QString::fromUtf8("浦发银行");
    r.buyP = RecordsLevels(10.0f, 5);
    r.buyV = RecordsLevels(100, 5);
    r.sellP = RecordsLevels(20.0f, 10);
    r.sellV = RecordsLevels(200, 10);
    r.ndelaymin = 68;
    r.nmsgs = 69;
    r.hyname = QString::fromUtf8("银行");
    r.hycode = "T0101";
    r.zscode_fxt = "999999";
    r.zsname_fxt = QString::fromUtf8("上证指数");
    r.zscode_zst = "399001";
    r.zsname_zst = QString::fromUtf8("深证成指");
    return r;
}

TEST(SinHqInfo, InitDefaults) {
    const EKivSinHqInfo r;
    EXPECT_EQ(r.setcode, -1);
    EXPECT_EQ(r.zssetcode_fxt, -1);
    EXPECT_EQ(r.zssetcode_zst, -1);
    EXPECT_EQ(r.xsflag, 2);
    EXPECT_EQ(r.nmsgs, 100);
    EXPECT_FLOAT_EQ(r.zkts, 5.0f);
    EXPECT_EQ(r.closeP, 0);
    EXPECT_EQ(r.ndelaymin, 0);
    EXPECT_TRUE(r.buyP.isEmpty() && r.buyV.isEmpty() && r.sellP.isEmpty() && r.sellV.isEmpty());
    EXPECT_TRUE(r.gpcode.isEmpty());
    EXPECT_NE(Filled(), r) << "the fixture differs from a new record";
}

TEST(SinHqInfo, InitWithInfoLeavesFinanceTimeAndInterestAtZero) {
    const EKivSinHqInfo source = Filled();
    const EKivSinHqInfo r = EKivSinHqInfo::initWithInfo(source);
    EKivSinHqInfo expected = source;
    expected.J_HalfYearFlag = 0;
    expected.J_addr = 0;
    expected.J_hy = 0;
    expected.zad = 0;
    expected.J_zgb = 0;
    expected.ActiveCapital = 0;
    expected.J_jly = 0;
    expected.J_jzc = 0;
    expected.J_zsz = 0;
    expected.J_syl = 0;
    expected.zef = 0;
    expected.exchange = 0;
    expected.liangbi = 0;
    expected.hqtime = 0;
    expected.hqdate = 0;
    expected.preVolInstock = 0;
    expected.volInstock = 0;
    expected.J_syl_sta = 0;
    expected.J_syl_tim = 0;
    EXPECT_EQ(r, expected);
    EXPECT_EQ(r.zkts, 44) << "the source's, not the default";
    EXPECT_EQ(r.nmsgs, 69);

    EKivSinHqInfo changed = r;
    changed.buyP.append(99.0f);
    EXPECT_EQ(source.buyP.size(), 5) << "the level arrays are the record's own";
}

TEST(SinHqInfo, DeepCopyOwnsItsLevelArrays) {
    EKivSinHqInfo source = Filled();
    EKivSinHqInfo copy = source.deepCopy();
    EXPECT_EQ(copy, source) << "all 75 fields";
    copy.buyP.append(15.0f);
    copy.sellV[0] = 1;
    copy.gpname = "x";
    EXPECT_EQ(source.buyP, RecordsLevels(10.0f, 5));
    EXPECT_EQ(source.sellV, RecordsLevels(200, 10));
    EXPECT_EQ(source.gpname, QString::fromUtf8("浦发银行"));
    source.sellP.clear();
    EXPECT_EQ(copy.sellP.size(), 10) << "both ways";
}

TEST(SinHqInfo, DataCopyKeepsTheReceiversLevelCount) {
    struct Case {
        int receiverLevels;
        int sourceLevels;
        const char* note;
    };
    const Case cases[] = {
        {5, 10, "a ten-level source into a five-level record keeps five"},
        {5, 5, "same count"},
        {5, 3, "a shorter source replaces the common levels only"},
        {0, 10, "an empty record stays empty"},
        {3, 0, "an empty source changes no level"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.note);
        EKivSinHqInfo receiver;
        receiver.buyP = RecordsLevels(1.0f, row.receiverLevels);
        receiver.sellP = RecordsLevels(2.0f, row.receiverLevels);
        receiver.buyV = RecordsLevels(3, row.receiverLevels);
        receiver.sellV = RecordsLevels(4, row.receiverLevels);
        EKivSinHqInfo source = Filled();
        source.buyP = RecordsLevels(10.0f, row.sourceLevels);
        source.sellP = RecordsLevels(20.0f, row.sourceLevels);
        source.buyV = RecordsLevels(30, row.sourceLevels);
        source.sellV = RecordsLevels(40, row.sourceLevels);
        receiver.dataCopy(source);

        const auto expectLevels = [&](const QVariantList& got, float own, float theirs) {
            ASSERT_EQ(got.size(), row.receiverLevels);
            for (int i = 0; i < row.receiverLevels; ++i)
                EXPECT_EQ(got[i].toFloat(), i < row.sourceLevels ? theirs + float(i) : own + float(i)) << i;
        };
        expectLevels(receiver.buyP, 1, 10);
        expectLevels(receiver.sellP, 2, 20);
        expectLevels(receiver.buyV, 3, 30);
        expectLevels(receiver.sellV, 4, 40);
        EKivSinHqInfo scalarsOnly = receiver;
        scalarsOnly.buyP = source.buyP;
        scalarsOnly.sellP = source.sellP;
        scalarsOnly.buyV = source.buyV;
        scalarsOnly.sellV = source.sellV;
        EXPECT_EQ(scalarsOnly, source) << "every other field is the source's";
    }
    EKivSinHqInfo self = Filled();
    self.dataCopy(self);
    EXPECT_EQ(self, Filled()) << "a record copied onto itself is unchanged";
}

TEST(SinHqInfo, ReleaseAllStringEmptiesTheLevelsOnly) {
    EKivSinHqInfo r = Filled();
    r.releaseAllString();
    EXPECT_TRUE(r.buyP.isEmpty() && r.buyV.isEmpty() && r.sellP.isEmpty() && r.sellV.isEmpty());
    EXPECT_EQ(r.gpcode, "600000");
    EXPECT_EQ(r.gpname, QString::fromUtf8("浦发银行"));
}

TEST(QuoteRecords, NewRecords) {
    const EKivSegDict1 seg;
    EXPECT_EQ(seg.ntypeid, -1);
    EXPECT_EQ(seg.ncustomvalue, 5);
    EXPECT_EQ(seg.nsecindex, 0);
    EXPECT_FALSE(seg.boemaction || seg.bcfgflag || seg.bsecflag);
    EXPECT_FALSE(seg.psegarr) << "no sub-entry list, not an empty one";
    EXPECT_TRUE(seg.name.isNull() && seg.html.isNull());

    const StockInfoKey key;
    EXPECT_FLOAT_EQ(key.Unit, 0.01f);
    EXPECT_FLOAT_EQ(key.AmoUnit, 1.0f);
    for (const QString* text : {&key.gpcode, &key.gpname, &key.gpspell}) {
        EXPECT_FALSE(text->isNull()) << "empty, not missing";
        EXPECT_TRUE(text->isEmpty());
    }
    EXPECT_EQ(key.setcode, 0);

    const F10Title_Unit title;
    EXPECT_EQ(title.nOffset, 0);
    EXPECT_EQ(title.nLength, 0);
    EXPECT_TRUE(title.sTitle.isNull() && title.sFilePath.isNull());

    EXPECT_EQ(BigMarketInfo(), (BigMarketInfo{0, 0, QString(), QString()}));
    const XxdlInfo item;
    EXPECT_EQ(item.rec_id, 0);
    EXPECT_TRUE(item.title.isNull() && item.info_url.isNull());
    const InputSave save;
    EXPECT_EQ(save.accoutType, 0);
    EXPECT_TRUE(save.gddm.isNull());
}

TEST(QuoteRecords, TextsAreCopies) {
    QString title = "F10";
    F10Title_Unit unit;
    unit.sTitle = title;
    title.append("x");
    EXPECT_EQ(unit.sTitle, "F10");
    EKivSegDict1 menu;
    menu.psegarr.emplace().push_back(EKivSegDict1{});
    EKivSegDict1 copy = menu;
    (*copy.psegarr)[0].name = "changed";
    EXPECT_TRUE((*menu.psegarr)[0].name.isNull());
}

TEST(Tradeccf, NewAndLoaded) {
    Tradeccf ccf;
    EXPECT_FALSE(ccf.bweaktip);
    EXPECT_EQ(ccf.nszgzdw, 0);
    EXPECT_EQ(ccf.nshgzdw, 1);
    EXPECT_TRUE(ccf.m_bjjzndtex);
    EXPECT_EQ(ccf.nLSWTJGTS, 31);
    EXPECT_EQ(ccf.m_bAllowBjnull, 0);
    EXPECT_FALSE(ccf.lcgsdm || ccf.exceptlcgsdm || ccf.zyckgpdms || ccf.gsdm_selgds);
    ccf.bweaktip = true;
    ccf.m_bjjzndtex = false;
    ccf.m_bAllowBjnull = 3;
    ccf.loadTradeccf();
    EXPECT_EQ(ccf.lcgsdm, (QStringList{"88", "98"}));
    EXPECT_EQ(ccf.exceptlcgsdm, (QStringList{"88"}));
    EXPECT_FALSE(ccf.bweaktip);
    EXPECT_TRUE(ccf.m_bjjzndtex);
    EXPECT_EQ(ccf.m_bAllowBjnull, 0);
    EXPECT_FALSE(ccf.zyckgpdms) << "still none";
    EXPECT_FALSE(ccf.gsdm_selgds);
}

TEST(Tradeccf, IsZyckgpdm) {
    struct Case {
        const char* code;
        const char* extra;  // the one prefix of zyckgpdms, or none
        int expected;
    };
    const Case cases[] = {
        {"090001", nullptr, 1}, {"105123", nullptr, 1}, {"104000", nullptr, 1},
        {"106999", nullptr, 1}, {"107001", nullptr, 1}, {"09", nullptr, 0},
        {"104", nullptr, 0},    {"108000", nullptr, 0}, {"", nullptr, 0},
        {"600000", nullptr, 0}, {"0", nullptr, 0},      {"112001", "112", 1},
        {"1120", "112", 1},     {"112", "112", 0},      {"113001", "112", 0},
        {"090001", "112", 1},   {"112001", nullptr, 0}, {"", "", 0},
        {"5", "", 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.code) + " / " + (row.extra ? row.extra : "none"));
        Tradeccf ccf;
        ccf.loadTradeccf();
        if (row.extra) ccf.zyckgpdms = QStringList{QString::fromLatin1(row.extra)};
        EXPECT_EQ(ccf.IsZyckgpdm(QString::fromLatin1(row.code)), row.expected);
    }
}

}  // namespace
