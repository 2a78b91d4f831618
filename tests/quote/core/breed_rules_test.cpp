// The two breed tables side by side over every market number: the names
// the layers below the screens use (GetRawBreedTypeStr, and renamed by the
// default table, GetBreedTypeStr) and the screens' breed (ClassifyBreed,
// without and with the firm's setting for share-transfer indices); and
// every security of the local market classified as what it is.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "SessionManager/bridge/text/BreedType.h"
#include "market/Market.h"
#include "market/Universe.h"
#include "quote/core/BreedClassification.h"

namespace {

using kiv::quote::ClassifyBreed;

struct BreedRule {
    int nFirst, nLast;  // the markets
    const char* code;
    const char* raw;      // GetRawBreedTypeStr
    const char* renamed;  // GetBreedTypeStr with the default renamings
    const char* screens;  // ClassifyBreed, firm setting 0
    const char* indices;  // ClassifyBreed, firm setting 1
};

// Markets 0 and 1 by their codes' rules, -1 (no market given) by the
// code's form, then every market number from -3 to 103.
constexpr BreedRule kRules[] = {
    {0, 0, "159919", "JYSJJ", "JYSJJ", "JYSJJ", "JYSJJ"},
    {0, 0, "169101", "JYSJJ", "JYSJJ", "JYSJJ", "JYSJJ"},
    {0, 0, "184801", "JYSJJ", "JYSJJ", "JYSJJ", "JYSJJ"},
    {0, 0, "399001", "JYSZS", "JYSZS", "JYSZS", "JYSZS"},
    {0, 0, "131810", "ZQHG", "ZQHG", "ZQHG", "ZQHG"},
    {0, 0, "123001", "KZZ", "ABOTHER", "ABOTHER", "ABOTHER"},
    {0, 0, "128001", "KZZ", "ABOTHER", "ABOTHER", "ABOTHER"},
    {0, 0, "101234", "ZQOTHER", "ABOTHER", "ABOTHER", "ABOTHER"},
    {0, 0, "110001", "ZQOTHER", "ABOTHER", "ABOTHER", "ABOTHER"},
    {0, 0, "130001", "ZQOTHER", "ABOTHER", "ABOTHER", "ABOTHER"},
    {0, 0, "000001", "AGG", "ABGG", "AGG", "AGG"},
    {0, 0, "002001", "AGG", "ABGG", "AGG", "AGG"},
    {0, 0, "300750", "AGG", "ABGG", "AGG", "AGG"},
    {0, 0, "301001", "AGG", "ABGG", "AGG", "AGG"},
    {0, 0, "200011", "BGG", "ABGG", "BGG", "BGG"},
    {0, 0, "080000", "ABOTHER", "ABOTHER", "ABOTHER", "ABOTHER"},
    {1, 1, "510050", "JYSJJ", "JYSJJ", "JYSJJ", "JYSJJ"},
    {1, 1, "588000", "ABOTHER", "ABOTHER", "ABOTHER", "ABOTHER"},
    {1, 1, "880301", "HYBKZS", "HYBKZS", "HYBKZS", "HYBKZS"},
    {1, 1, "880401", "HYBKZS", "HYBKZS", "HYBKZS", "HYBKZS"},
    {1, 1, "880001", "BKZS", "BKZS", "BKZS", "BKZS"},
    {1, 1, "881001", "ABOTHER", "ABOTHER", "ABOTHER", "ABOTHER"},
    {1, 1, "204001", "ZQHG", "ZQHG", "ZQHG", "ZQHG"},
    {1, 1, "201001", "ABOTHER", "ABOTHER", "ZQHG", "ZQHG"},
    {1, 1, "110001", "KZZ", "ABOTHER", "ABOTHER", "ABOTHER"},
    {1, 1, "132001", "KZZ", "ABOTHER", "ABOTHER", "ABOTHER"},
    {1, 1, "000001", "JYSZS", "JYSZS", "JYSZS", "JYSZS"},
    {1, 1, "999999", "JYSZS", "JYSZS", "JYSZS", "JYSZS"},
    {1, 1, "990000", "JYSZS", "JYSZS", "JYSZS", "JYSZS"},
    {1, 1, "989999", "ABOTHER", "ABOTHER", "ABOTHER", "ABOTHER"},
    {1, 1, "019001", "ZQOTHER", "ABOTHER", "ABOTHER", "ABOTHER"},
    {1, 1, "688001", "KCB", "KCB", "KCB", "KCB"},
    {1, 1, "689009", "KCB", "KCB", "KCB", "KCB"},
    {1, 1, "787001", "ABOTHER", "ABOTHER", "KCB", "KCB"},
    {1, 1, "789001", "ABOTHER", "ABOTHER", "KCB", "KCB"},
    {1, 1, "600000", "AGG", "ABGG", "AGG", "AGG"},
    {1, 1, "601398", "AGG", "ABGG", "AGG", "AGG"},
    {1, 1, "900901", "BGG", "ABGG", "BGG", "BGG"},
    {1, 1, "700001", "ABOTHER", "ABOTHER", "ABOTHER", "ABOTHER"},
    {1, 1, "ABC", "JYSZS", "JYSZS", "JYSZS", "JYSZS"},
    {-1, -1, "600000", "AGG", "ABGG", "ABOTHER", "ABOTHER"},
    {-1, -1, "300750", "AGG", "ABGG", "ABOTHER", "ABOTHER"},
    {-1, -1, "301001", "AGG", "ABGG", "ABOTHER", "ABOTHER"},
    {-1, -1, "000001", "AGG", "ABGG", "ABOTHER", "ABOTHER"},
    {-1, -1, "200011", "BGG", "ABGG", "ABOTHER", "ABOTHER"},
    {-1, -1, "900901", "BGG", "ABGG", "ABOTHER", "ABOTHER"},
    {-1, -1, "123456", "ABOTHER", "ABOTHER", "ABOTHER", "ABOTHER"},
    {-1, -1, "00700", "HKGG", "HKGG", "ABOTHER", "ABOTHER"},
    {-1, -1, "12345678", "ABOTHER", "ABOTHER", "ABOTHER", "ABOTHER"},
    {-2, -2, "00700", "HKGG", "HKGG", "HKGG", "HKGG"},
    {-3, -3, "X", "NONE", "NONE", "NONE", "NONE"},
    {2, 3, "X", "NONE", "NONE", "NONE", "NONE"},
    {4, 7, "X", "QQGG", "QQGG", "QQGG", "QQGG"},
    {8, 8, "10004567", "QQGG", "QQGG", "QQGG", "QQGG"},
    {9, 9, "X", "QQGG", "QQGG", "QQGG", "QQGG"},
    {10, 10, "USDCNY", "FEGG", "FEGG", "FEGG", "FEGG"},
    {11, 11, "EURUSD", "FEGG", "FEGG", "FEGG", "FEGG"},
    {12, 12, "DJI", "FOREZS", "FOREZS", "FOREZS", "FOREZS"},
    {13, 20, "X", "OTHERQH", "OTHERQH", "OTHERQH", "OTHERQH"},
    {21, 21, "X", "NONE", "NONE", "NONE", "NONE"},
    {22, 22, "00001", "HKGG", "HKGG", "HKGG", "HKGG"},
    {23, 26, "X", "NONE", "NONE", "NONE", "NONE"},
    {27, 27, "HSI", "HKZS", "HKZS", "HKZS", "HKZS"},
    {28, 28, "IFL9", "QHZS", "QHZS", "QHZS", "QHZS"},
    {28, 28, "IF2406", "MAINQH", "MAINQH", "MAINQH", "MAINQH"},
    {29, 29, "IFL9", "QHZS", "QHZS", "QHZS", "QHZS"},
    {29, 29, "IF2406", "MAINQH", "MAINQH", "MAINQH", "MAINQH"},
    {30, 30, "IFL9", "QHZS", "QHZS", "QHZS", "QHZS"},
    {30, 30, "IF2406", "MAINQH", "MAINQH", "MAINQH", "MAINQH"},
    {31, 31, "00700", "HKGG", "HKGG", "HKGG", "HKGG"},
    {32, 32, "12345", "HKQZ", "HKQZ", "HKQZ", "HKQZ"},
    {33, 33, "000001", "FUND", "FUND", "FUND", "FUND"},
    {34, 34, "000001", "BFUND", "BFUND", "BFUND", "BFUND"},
    {35, 36, "X", "NONE", "NONE", "NONE", "NONE"},
    {37, 37, "899050", "SBZS", "SBZS", "SIMPLE", "JYSZS"},
    {37, 37, "NQ0001", "SBZS", "SBZS", "SIMPLE", "SIMPLE"},
    {37, 37, "830001", "SIMPLE", "SIMPLE", "SIMPLE", "SIMPLE"},
    {38, 38, "M0001", "HGZB", "HGZB", "HGZB", "HGZB"},
    {39, 39, "X", "OTHERQH", "OTHERQH", "OTHERQH", "OTHERQH"},
    {40, 41, "BABA", "SIMPLEMG", "SIMPLEMG", "SIMPLEMG", "SIMPLEMG"},
    {42, 42, "CCI", "QHZS", "QHZS", "QHZS", "QHZS"},
    {43, 43, "08001", "HKGG", "HKGG", "HKGG", "HKGG"},
    {44, 44, "899050", "SBZS", "SBZS", "SBGG", "JYSZS"},
    {44, 44, "NQ0001", "SBZS", "SBZS", "SBGG", "SBGG"},
    {44, 44, "830001", "SBGG", "SBGG", "SBGG", "SBGG"},
    {45, 45, "X", "NONE", "NONE", "NONE", "NONE"},
    {46, 46, "AU9999", "SIMPLEQH", "SIMPLEQH", "SIMPLEQH", "SIMPLEQH"},
    {47, 47, "IFL9", "QHZS", "QHZS", "QHZS", "QHZS"},
    {47, 47, "IF2406", "MAINQH", "MAINQH", "MAINQH", "MAINQH"},
    {48, 49, "00001", "HKGG", "HKGG", "HKGG", "HKGG"},
    {50, 50, "X", "OTHERQH", "OTHERQH", "OTHERQH", "OTHERQH"},
    {51, 55, "X", "NONE", "NONE", "NONE", "NONE"},
    {56, 56, "S1", "SMFUND", "SMFUND", "SMFUND", "SMFUND"},
    {57, 57, "Q1", "QSFUND", "QSFUND", "QSFUND", "QSFUND"},
    {58, 58, "Q2", "QSBFUND", "QSBFUND", "QSBFUND", "QSBFUND"},
    {59, 59, "X", "NONE", "NONE", "NONE", "NONE"},
    {60, 60, "IFL9", "QHZS", "QHZS", "QHZS", "QHZS"},
    {60, 60, "IF2406", "MAINQH", "MAINQH", "MAINQH", "MAINQH"},
    {61, 61, "X", "NONE", "NONE", "NONE", "NONE"},
    {62, 62, "000300", "SIMPLE", "SIMPLE", "SIMPLE", "SIMPLE"},
    {63, 68, "X", "NONE", "NONE", "NONE", "NONE"},
    {69, 69, "X", "SIMPLE", "SIMPLE", "NONE", "NONE"},
    {70, 70, "880001", "BKZS", "BKZS", "BKZS", "BKZS"},
    {71, 71, "00700", "GGT", "HKGG", "HKGG", "HKGG"},
    {72, 72, "X", "NONE", "NONE", "NONE", "NONE"},
    {73, 73, "SAP", "DEGG", "DEGG", "NONE", "NONE"},
    {74, 74, "AAPL", "MGGG", "MGGG", "MGGG", "MGGG"},
    {75, 75, "X", "NONE", "NONE", "NONE", "NONE"},
    {76, 76, "X", "OTHERQH", "OTHERQH", "OTHERQH", "OTHERQH"},
    {77, 100, "X", "NONE", "NONE", "NONE", "NONE"},
    {101, 101, "USDJPY", "FEGG", "FEGG", "NONE", "NONE"},
    {102, 102, "X", "SIMPLE", "SIMPLE", "NONE", "NONE"},
    {103, 103, "X", "NONE", "NONE", "NONE", "NONE"},
};

TEST(BreedRules, EveryMarketNumberInBothTables) {
    InitBreedTypeMapDefaults(GetBreedTypeMap());
    for (const BreedRule& rule : kRules) {
        for (int nSetcode = rule.nFirst; nSetcode <= rule.nLast; ++nSetcode) {
            SCOPED_TRACE(std::to_string(nSetcode) + " " + rule.code);
            const auto market = static_cast<std::int16_t>(nSetcode);
            EXPECT_STREQ(GetRawBreedTypeStr(market, rule.code), rule.raw);
            EXPECT_STREQ(GetBreedTypeStr(market, rule.code), rule.renamed);
            EXPECT_EQ(ClassifyBreed(market, QString::fromLatin1(rule.code), 0), QString::fromLatin1(rule.screens));
            EXPECT_EQ(ClassifyBreed(market, QString::fromLatin1(rule.code), 1), QString::fromLatin1(rule.indices));
        }
    }
}

// What each kind of security of the local market is in both tables: the
// first row of its kind and market whose prefix its code has.
struct KindBreed {
    market::Kind kind;
    int nSetcode;
    const char* prefix;
    const char* screens;
    const char* renamed;
};

constexpr KindBreed kKinds[] = {
    {market::Kind::kStock, market::kSH, "688", "KCB", "KCB"},
    {market::Kind::kStock, market::kSH, "", "AGG", "ABGG"},
    {market::Kind::kStock, market::kSZ, "", "AGG", "ABGG"},
    {market::Kind::kStock, market::kHK, "", "HKGG", "HKGG"},
    {market::Kind::kStock, market::kShareTransfer, "", "SBGG", "SBGG"},
    {market::Kind::kStock, market::kUS, "", "MGGG", "MGGG"},
    {market::Kind::kFund, market::kSH, "", "JYSJJ", "JYSJJ"},
    {market::Kind::kFund, market::kSZ, "", "JYSJJ", "JYSJJ"},
    {market::Kind::kBond, market::kSH, "", "ABOTHER", "ABOTHER"},
    {market::Kind::kBond, market::kSZ, "", "ABOTHER", "ABOTHER"},
    {market::Kind::kIndex, market::kSH, "", "JYSZS", "JYSZS"},
    {market::Kind::kIndex, market::kSZ, "", "JYSZS", "JYSZS"},
    {market::Kind::kIndex, market::kWorldIndex, "", "FOREZS", "FOREZS"},
    {market::Kind::kIndex, market::kHKIndex, "", "HKZS", "HKZS"},
    {market::Kind::kBlock, market::kSH, "8803", "HYBKZS", "HYBKZS"},
    {market::Kind::kBlock, market::kSH, "", "BKZS", "BKZS"},
    {market::Kind::kFuture, market::kZhengzhou, "", "MAINQH", "MAINQH"},
    {market::Kind::kFuture, market::kDalian, "", "MAINQH", "MAINQH"},
    {market::Kind::kFuture, market::kShanghaiFutures, "", "MAINQH", "MAINQH"},
    {market::Kind::kFuture, market::kFinancialFutures, "", "MAINQH", "MAINQH"},
    {market::Kind::kFutureIndex, market::kZhengzhou, "", "QHZS", "QHZS"},
    {market::Kind::kFutureIndex, market::kDalian, "", "QHZS", "QHZS"},
    {market::Kind::kFutureIndex, market::kShanghaiFutures, "", "QHZS", "QHZS"},
    {market::Kind::kFutureIndex, market::kFinancialFutures, "", "QHZS", "QHZS"},
    {market::Kind::kCurrency, market::kFX, "", "FEGG", "FEGG"},
    {market::Kind::kOption, market::kShOptions, "", "QQGG", "QQGG"},
};

TEST(BreedRules, EverySecurityOfTheLocalMarketIsWhatItIs) {
    InitBreedTypeMapDefaults(GetBreedTypeMap());
    const market::MarketOptions options;
    const market::CUniverse universe(options.m_nSeed, options.m_counts);
    std::map<const KindBreed*, int> met;
    for (const market::Security& s : universe.All()) {
        const KindBreed* kind = nullptr;
        for (const KindBreed& k : kKinds) {
            if (k.kind == s.m_kind && k.nSetcode == s.m_nSetcode && s.m_strCode.starts_with(k.prefix)) {
                kind = &k;
                break;
            }
        }
        SCOPED_TRACE(std::to_string(s.m_nSetcode) + " " + s.m_strCode + " " + s.m_strName);
        ASSERT_NE(kind, nullptr) << "a kind of security the table does not know";
        ++met[kind];
        const auto market = static_cast<std::int16_t>(s.m_nSetcode);
        EXPECT_EQ(ClassifyBreed(market, QString::fromStdString(s.m_strCode), 0), QString::fromLatin1(kind->screens));
        EXPECT_STREQ(GetBreedTypeStr(market, s.m_strCode.c_str()), kind->renamed);
    }
    for (const KindBreed& k : kKinds)
        EXPECT_GT(met[&k], 0) << "no security of market " << k.nSetcode << " " << k.screens;
}

}  // namespace
