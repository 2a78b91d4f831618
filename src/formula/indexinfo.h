// The formula record: the unit of the formula store, the user formula file,
// the compiler and the formula editor. The record is a packed 5,088-byte
// image whose offsets are part of the user formula file's format. Texts hang
// on it through pointers (GBK, NUL-terminated); the compiled form hangs on
// `pCompiled`.
//
// Packed fields: read and write them by name; never take a pointer or
// reference to a multi-byte member.
#pragma once

#include <cstddef>
#include <cstdint>

struct CompiledFormula;

constexpr int kMaxFormulaParams = 16;
constexpr int kMaxFormulaLines = 100;
constexpr int kParamPeriodSlots = 25;
constexpr int kFormulaNameSize = 14;  // at most 13 characters
constexpr int kFormulaGroupCount = 16;
constexpr int kUserFormulaGroup = 15;
constexpr int kMaxUserFormulas = 500;
constexpr int kFormulaListCount = 5;

// nDelStatus bits.
constexpr uint32_t kFormulaSystem = 0x1;
constexpr uint32_t kFormulaUser = 0x2;
constexpr uint32_t kFormulaProtected = 0x4;
constexpr uint32_t kFormulaBuiltin = 0x8;
constexpr uint32_t kFormulaRefused = 0x20;
constexpr uint32_t kFormulaCompileFailed = 0x40;
constexpr uint32_t kFormulaUsesLevel2 = 0x80;
constexpr uint32_t kFormulaUsesFuture = 0x100;
constexpr uint32_t kFormulaCompiledOnly = 0x400;
constexpr uint32_t kFormulaUsesIndustryIndex = 0x1000;
constexpr uint32_t kFormulaUsesSignals = 0x2000;
constexpr uint32_t kFormulaUsesAutoFilter = 0x4000;
constexpr uint32_t kFormulaUsesPosition = 0x8000;
constexpr uint32_t kFormulaUsesTradingState = 0x10000;
constexpr uint32_t kFormulaUsesAccount = 0x20000;
constexpr uint32_t kFormulaHasQuoteMark = 0x40000;
constexpr uint32_t kFormulaUsesExternal = 0x80000;

// Formula types (nSet), also the number of the list a formula belongs to.
constexpr uint8_t kFormulaTypeIndicator = 0;
constexpr uint8_t kFormulaTypeCondition = 1;
constexpr uint8_t kFormulaTypeExpert = 2;
constexpr uint8_t kFormulaTypeColorKLine = 3;
constexpr uint8_t kFormulaTypeFunction = 4;

// Line styles of an output line.
constexpr int32_t kLineStylePlain = 0;
constexpr int32_t kLineStyleVolStick = 1;
constexpr int32_t kLineStyleColorStick = 2;
constexpr int32_t kLineStyleStick = 4;
constexpr int32_t kLineStyleLineStick = 5;
constexpr int32_t kLineStyleCircleDot = 6;
constexpr int32_t kLineStyleCrossDot = 7;
constexpr int32_t kLineStylePointDot = 8;
constexpr int32_t kLineStyleDotLine = 9;
constexpr int32_t kLineStyleNoDraw = 255;

#pragma pack(push, 1)

struct tag_ParaInfo {
    char acParaName[16];
    float nMin;
    float nMax;
    float nStep;
    float nDefault;
    float afValue[kParamPeriodSlots];  // current value per period index
};

struct tag_LineInfo {
    char acLineName[16];
    int32_t nLineType;   // line style
    uint32_t nColor;     // 0xBBGGRR; 0xFFFFFFFF = default colour
    int32_t nLineWidth;  // default 1
};

struct tag_INDEXINFO {
    int16_t nIndexNo;
    uint8_t nSet;
    char acCode[kFormulaNameSize];
    char acName[50];
    uint8_t nType;
    uint32_t nDrawMode;
    uint8_t nParaNum;
    tag_ParaInfo aPara[kMaxFormulaParams];
    uint8_t nLineNum;
    tag_LineInfo aLine[kMaxFormulaLines];
    uint8_t nAxisType;
    uint8_t nAddXAxisNum;
    float afAddXAxis[4];
    float fAxisValue[6];
    int8_t nZBXSFlag;
    int8_t nZBShowXS;
    uint8_t nFlag_Ver[2];
    char lpszPassword[20];
    char* lpszDefTxt;
    char* lpszParaTxt;
    CompiledFormula* pCompiled;
    char* lpszHelp;
    uint32_t nDelStatus;
};

#pragma pack(pop)

static_assert(sizeof(tag_ParaInfo) == 132);
static_assert(sizeof(tag_LineInfo) == 28);
static_assert(sizeof(tag_INDEXINFO) == 5088);
static_assert(offsetof(tag_INDEXINFO, acCode) == 3);
static_assert(offsetof(tag_INDEXINFO, nType) == 67);
static_assert(offsetof(tag_INDEXINFO, nParaNum) == 72);
static_assert(offsetof(tag_INDEXINFO, nLineNum) == 2185);
static_assert(offsetof(tag_INDEXINFO, nAxisType) == 4986);
static_assert(offsetof(tag_INDEXINFO, nZBXSFlag) == 5028);
static_assert(offsetof(tag_INDEXINFO, lpszPassword) == 5032);
static_assert(offsetof(tag_INDEXINFO, lpszDefTxt) == 5052);
static_assert(offsetof(tag_INDEXINFO, pCompiled) == 5068);
static_assert(offsetof(tag_INDEXINFO, nDelStatus) == 5084);
