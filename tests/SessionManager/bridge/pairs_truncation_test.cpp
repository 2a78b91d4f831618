// Every prefix of every answer the local market encodes for the quote
// pairs, under the sanitizers: no read past the bytes, no entry that does
// not lie wholly inside them, the head rule, and the cut mark on every
// prefix that drops part of an entry.
#include <gtest/gtest.h>

#include "fuzz/SessionManager/bridge/pair_families.h"
#include "market/QuoteAnswers.h"
#include "market_rig.h"
#include "pairs_support.h"

namespace bridgetest {
namespace {

TEST(BridgePairTruncation, EveryPrefixOfEveryAnswerDecodesOnlyWholeEntriesAndIsMarked) {
    MarketRig rig;
    const market::Security& s = rig.ShanghaiStock();
    const QVariantMap sec{{"ZQSETCODE", s.m_nSetcode}, {"ZQCODE", QString::fromStdString(s.m_strCode)}};
    QVariantMap all = sec;
    all.insert({{"HasHQinfo", 1}, {"HasExtinfo", 1}, {"HasStatinfo", 1}, {"HasCwinfo", 1}, {"Bspnum", 5}});
    QVariantMap kline = sec;
    kline.insert({{"LINETYPE", 4}, {"WANTNUM", 5}});
    QVariantMap ticks = sec;
    ticks.insert({{"WantNum", 5}});
    QVariantMap levels = sec;
    levels.insert({{"NUM", 5}});
    const market::Quote q = rig->Data().QuoteAt(s, rig->Answers().Now(), 1);
    QVariantMap queue = sec;
    queue.insert({{"ISBUY", 1}, {"PRICE", q.m_levels.front().m_fBuyPrice}});
    std::string block;
    for (const market::Security& b : rig->Universe().All()) {
        if (b.m_kind == market::Kind::kBlock) block = b.m_strCode;
    }
    auto served = [&](int nFunc, const QByteArray& body) {
        return FromStd(rig->Answers().Redirect(nFunc, body.toStdString()).m_body);
    };
    const QByteArray answers[] = {
        served(4650, BuildHQInfoBody(all)),
        served(4653, BuildZSTBody(sec)),
        served(4654, BuildFXTBody(kline)),
        served(4655, BuildTickBody(ticks)),
        served(4659, BuildXGSG2Body()),
        served(4651, BuildXGNumBody({})),
        FromStd(rig->Answers().Search(BuildSymbolBody({{"Code", "600"}, {"WantCount", 3}}).toStdString()).m_body),
        served(4672, BuildTMGPXBody(levels)),
        served(4673, BuildTMGTKBody(queue)),
        served(4663, *BuildDeepWarnBody({{"WANTNUM", 4}})),
        served(4663, *BuildDeepWarnBody({{"WANTNUM", 2}})),
        served(4690, BuildKeyLineBody({{"DATAS", QVariantList{10, 11, 12, 11}}, {"MATCH", 1}})),
        served(4668, BuildTipBody(sec)),
        served(4640, BuildSeatBody(sec)),
        served(4677, BuildMarketChangeBody({})),
        served(4632, BuildXmlBlockBody({{"BLOCKID", QString::fromStdString(block)}})),
        served(4667, BuildQQSearchBody({{"wantnum", 3}})),
        served(4666, BuildCalcDateBody({{"basedate", MarketRig::kDay}, {"day", QVariantList{1, 2}}})),
        served(4664, BuildHotBody({{"WANTNUM", 3}})),
        served(4660, BuildOptionInfoBody()),
    };
    const auto families = pairfuzz::Families();
    ASSERT_EQ(families.size(), std::size(answers));
    for (std::size_t f = 0; f < families.size(); ++f) {
        const pairfuzz::Family& family = families[f];
        const QByteArray& full = answers[f];
        SCOPED_TRACE(family.pszName);
        const PairDecoded whole = pairfuzz::CheckedParse(family, full);
        ASSERT_FALSE(whole.bCut);
        const qsizetype nWholeEntries = family.pfnEntryBytes(whole, full);
        // Past the entries only trailing text (the warnings' names) is cut.
        const qsizetype nEntriesEnd = family.bTrailer ? family.nHead + nWholeEntries : full.size();
        for (qsizetype n = 0; n < full.size(); ++n) {
            const PairDecoded cut = pairfuzz::CheckedParse(family, QByteArrayView(full).first(n));
            EXPECT_EQ(cut.bCut, n > 0 && n < nEntriesEnd) << n;
            if (n < nEntriesEnd && nWholeEntries > 0) {
                EXPECT_LT(family.pfnEntryBytes(cut, full.first(n)), nWholeEntries) << n;
            }
        }
    }
}

}  // namespace
}  // namespace bridgetest
