#include "SessionManager/bridge/text/BreedType.h"

#include <cstring>
#include <string_view>

#include "SessionManager/bridge/text/KivQsCfg.h"
#include "SessionManager/bridge/text/SecurityCode.h"
#include "ui/platform/KivUtilFolders.h"
#include "ui/platform/NumberText.h"
#include "vezeveza/check.h"

namespace {

using std::string_view;

using kiv::ui::code::IsShanghaiFund;
using kiv::ui::code::IsShenzhenFund;

bool Starts(string_view code, string_view prefix) { return kiv::ui::code::Begins(code, prefix); }

const char* ShenzhenType(string_view code) {
    if (IsShenzhenFund(code)) return "JYSJJ";
    if (Starts(code, "39")) return "JYSZS";
    if (Starts(code, "131")) return "ZQHG";
    if (Starts(code, "12")) return "KZZ";
    // The growth board runs from 300 into its second range, 301.
    if (Starts(code, "00") || Starts(code, "300") || Starts(code, "301")) return "AGG";
    if (Starts(code, "20")) return "BGG";
    if (Starts(code, "10") || Starts(code, "11") || Starts(code, "13")) return "ZQOTHER";
    return "ABOTHER";
}

const char* ShanghaiType(string_view code) {
    if (IsShanghaiFund(code)) return "JYSJJ";
    if (Starts(code, "880") && code.size() > 3 && (code[3] == '3' || code[3] == '4')) return "HYBKZS";
    if (Starts(code, "880")) return "BKZS";
    if (Starts(code, "204")) return "ZQHG";
    if (Starts(code, "11") || Starts(code, "132")) return "KZZ";
    if (!kiv::ui::code::InShanghaiShareRange(code)) return "JYSZS";
    if (Starts(code, "688") || Starts(code, "689")) return "KCB";
    if (Starts(code, "6")) return "AGG";
    if (Starts(code, "900")) return "BGG";
    if (Starts(code, "0") || Starts(code, "1")) return "ZQOTHER";
    return "ABOTHER";
}

const char* UnknownMarketType(string_view code) {
    if (code.size() == 6) {
        if (Starts(code, "00") || Starts(code, "300") || Starts(code, "301") || Starts(code, "6")) return "AGG";
        if (Starts(code, "20") || Starts(code, "900")) return "BGG";
        return "ABOTHER";
    }
    return code.size() == 5 ? "HKGG" : "ABOTHER";
}

bool IsShareTransferIndex(string_view code) { return Starts(code, "899") || Starts(code, "NQ"); }

// One row of a market-number table: the markets from nFirst to nLast.
struct MarketRange {
    int nFirst;
    int nLast;
    int nValue;
};

constexpr MarketRange kBigSCTypes[] = {
    {2, 3, 0},     {21, 21, 0}, {23, 26, 0},  {35, 36, 0},   {45, 45, 0},  {51, 55, 0},  {59, 59, 0},  {61, 61, 0},
    {63, 69, 0},   {72, 72, 0}, {77, 100, 0}, {0, 1, 1},     {44, 44, 1},  {22, 22, 2},  {31, 32, 2},  {43, 43, 2},
    {48, 49, 2},   {71, 71, 2}, {13, 20, 3},  {28, 30, 3},   {39, 39, 3},  {42, 42, 3},  {47, 47, 3},  {50, 50, 3},
    {60, 60, 3},   {76, 76, 3}, {10, 11, 4},  {101, 101, 4}, {12, 12, 5},  {27, 27, 5},  {62, 62, 5},  {70, 70, 5},
    {102, 102, 5}, {33, 33, 8}, {56, 57, 8},  {34, 34, 9},   {58, 58, 9},  {38, 38, 10}, {37, 37, 11}, {40, 41, 11},
    {46, 46, 11},  {4, 9, 12},  {74, 74, 13}, {73, 73, 14},  {75, 75, 14},
};

struct MarketName {
    int nSetcode;
    const char* pszName;
};

constexpr MarketName kMarketAbbreviations[] = {
    {4, "OZ"},  {5, "OD"},  {6, "OS"},  {7, "OJ"},  {8, "QQ"},  {9, "SQ"},  {10, "FE"},  {11, "FX"},  {12, "WI"},
    {13, "GO"}, {14, "LM"}, {15, "IP"}, {16, "CO"}, {17, "NY"}, {18, "CB"}, {19, "TO"},  {20, "NB"},  {22, "KB"},
    {27, "FH"}, {28, "QZ"}, {29, "QD"}, {30, "QS"}, {31, "KH"}, {32, "KR"}, {33, "FU"},  {34, "FB"},  {37, "FW"},
    {38, "HG"}, {39, "ML"}, {40, "CH"}, {41, "MG"}, {42, "TI"}, {43, "HB"}, {44, "SB"},  {46, "SG"},  {47, "CZ"},
    {48, "KG"}, {49, "KT"}, {50, "BH"}, {55, "HJ"}, {56, "TA"}, {57, "TB"}, {58, "TC"},  {60, "MA"},  {62, "ZZ"},
    {70, "UZ"}, {71, "GH"}, {73, "DE"}, {74, "US"}, {75, "UK"}, {76, "QL"}, {101, "FR"}, {102, "GZ"},
};

struct DefaultRow {
    const char* pszFrom;
    const char* pszTo;
};

constexpr DefaultRow kDefaultRows[] = {
    {"GGT", "HKGG"}, {"KZZ", "ABOTHER"}, {"ZQOTHER", "ABOTHER"}, {"AGG", "ABGG"}, {"BGG", "ABGG"},
};

}  // namespace

const char* GetRawBreedTypeStr(std::int16_t nSetcode, const char* pszCode) {
    if (!pszCode) return nullptr;
    const string_view code(pszCode);
    switch (nSetcode) {
        case 0: return ShenzhenType(code);
        case 1: return ShanghaiType(code);
        case -1: return UnknownMarketType(code);
        case -2:
        case 22:
        case 31:
        case 43:
        case 48:
        case 49: return "HKGG";
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9: return "QQGG";
        case 10:
        case 11:
        case 101: return "FEGG";
        case 12: return "FOREZS";
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 39:
        case 50:
        case 76: return "OTHERQH";
        case 27: return "HKZS";
        case 28:
        case 29:
        case 30:
        case 47:
        case 60: return code.find("L9") != string_view::npos ? "QHZS" : "MAINQH";
        case 32: return "HKQZ";
        case 33: return "FUND";
        case 34: return "BFUND";
        case 37: return IsShareTransferIndex(code) ? "SBZS" : "SIMPLE";
        case 38: return "HGZB";
        case 40:
        case 41: return "SIMPLEMG";
        case 42: return "QHZS";
        case 44: return IsShareTransferIndex(code) ? "SBZS" : "SBGG";
        case 46: return "SIMPLEQH";
        case 56: return "SMFUND";
        case 57: return "QSFUND";
        case 58: return "QSBFUND";
        case 62:
        case 69:
        case 102: return "SIMPLE";
        case 70: return "BKZS";
        case 71: return "GGT";
        case 73: return "DEGG";
        case 74: return "MGGG";
        default: return "NONE";
    }
}

const char* GetBreedTypeStr(std::int16_t nSetcode, const char* pszCode) {
    const char* pszRaw = GetRawBreedTypeStr(nSetcode, pszCode);
    if (!pszRaw) return nullptr;
    const char* pszMapped = LookupBreedTypeMap(GetBreedTypeMap(), pszRaw);
    return *pszMapped ? pszMapped : pszRaw;
}

int GetBigSCType(int nSetcode) {
    for (const MarketRange& range : kBigSCTypes) {
        if (nSetcode >= range.nFirst && nSetcode <= range.nLast) return range.nValue;
    }
    return 0;
}

const char* GetSCJC(int nSetcode) {
    for (const MarketName& name : kMarketAbbreviations) {
        if (name.nSetcode == nSetcode) return name.pszName;
    }
    return "NONE";
}

BreedTypeMap* GetBreedTypeMap() {
    static BreedTypeMap* pMap = [] {
        static BreedTypeMap map;
        InitBreedTypeMapDefaults(&map);
        return &map;
    }();
    return pMap;
}

void InitBreedTypeMapDefaults(BreedTypeMap* pMap) {
    if (!pMap) return;
    std::memset(pMap, 0, sizeof *pMap);
    int nRow = 0;
    for (const DefaultRow& row : kDefaultRows) SetBreedTypeMapRow(pMap, nRow++, row.pszFrom, row.pszTo);
}

void ResetBreedTypeMap(BreedTypeMap* pMap) {
    InitBreedTypeMapDefaults(pMap);
    if (!pMap) return;
    for (BreedTypeMapRow& row : pMap->rows) {
        if (row.from[0] && GetBreedTypeMapFlag(row.from) == 1) std::memset(&row, 0, sizeof row);
    }
}

int GetBreedTypeMapFlag(const char* pszName) {
    if (!pszName || !*pszName) return 0;
    const QString path = KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("config/breedtypemap.ini"));
    const QString value =
        KivQsCfg::sharedInstance().GetValue(IniFilePath(path), QStringLiteral("TYPE"), QString::fromLatin1(pszName),
                                            QStringLiteral("0"), TextEncoding::UTF8);
    return TextIntValue(value);
}

void SetBreedTypeMapRow(BreedTypeMap* pMap, int nRow, const char* pszFrom, const char* pszTo) {
    if (!pMap || nRow < 0 || nRow > 7 || !pszFrom || !pszTo) return;
    clibSnprintf(pMap->rows[nRow].from, sizeof pMap->rows[nRow].from, "%s", pszFrom);
    clibSnprintf(pMap->rows[nRow].to, sizeof pMap->rows[nRow].to, "%s", pszTo);
}

const char* LookupBreedTypeMap(const BreedTypeMap* pMap, const char* pszName) {
    if (!pMap || !pszName || !*pszName) return "";
    for (const BreedTypeMapRow& row : pMap->rows) {
        if (row.from[0] && std::strcmp(row.from, pszName) == 0) return row.to;
    }
    return "";
}
