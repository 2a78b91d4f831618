/*
 * Keeps the system formulas as constant UTF-8 tables, one per group, and turns them into GBK
 * tag_INDEXINFO records that callers fetch by group number. Group names and counts are answered
 * straight from the kGroups table; the first request for the records of a non-empty group builds
 * the records of all groups at once. For each entry the build copies the names and flags, parses
 * the packed parameter and line strings, and stores converted copies of the long texts. The same
 * writable arrays are handed out on each request and are not freed, so a change made through one
 * pointer is seen by every other holder. Nothing is compiled here: a record leaves with its source
 * text only.
 */
#include "formula/system_formulas.h"

#include "formula/gbk_text.h"
#include "formula/system_formula_help.h"

#include <cstdlib>
#include <deque>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One system formula as the program carries it. Parameters are written
// "NAME MIN MAX STEP DEFAULT;..." and output lines "NAME[:STYLE],...";
// texts are UTF-8 with statements separated by CR LF.
struct SystemFormulaSource {
    // Besides naming the record, this is the key for SystemFormulaHelp, which is asked with these
    // UTF-8 bytes. Changing a code therefore also cuts the formula off from its usage note.
    const char* code;
    const char* name;
    uint32_t drawMode;
    uint32_t status;
    // Must not be null, because FillParams builds a std::string from it; a formula without
    // parameters has an empty string. Where the formula has a text, these names are the
    // identifiers that the text uses, so both must change together.
    const char* params;
    // Must not be null either. The entries follow the order of the output statements in text, with
    // `:=` definitions left out. A drawing statement without a name still takes an entry, left
    // empty. The style number goes with the attribute in the text: 2 stands beside COLORSTICK, 3
    // beside VOLSTICK and 255 beside NODRAW.
    const char* lines;
    // A name followed by `:=` is an intermediate value and gets no line; a name followed by `:` is
    // an output. Null for the entries marked kBuiltin.
    const char* text;
    // Param#1 refers to the first entry of params, Param#2 to the second and so on, so reordering
    // the parameters means renumbering here. Null where the formula has no parameters or no text.
    const char* paraText;
};

constexpr uint32_t kSys = 0x1;
// In the tables below this value and a null text go together: an entry that carries it has neither
// formula text nor parameter text, just names, parameters and lines. An entry given a text takes
// kSys instead.
constexpr uint32_t kBuiltin = 0x1 | 0x8;

// The position in a table is the record's index in its group, so inserting an entry shifts those
// after it. ADTM divides by the larger of its two sums, which keeps it between -1 and 1: sums 30
// and 20 give 10/30, 20 and 30 give -10/30, and equal sums give 0 without dividing, even when both
// are zero. The weights in DKX run from 20 down to 1 and add up to its divisor 210, so changing
// the number of terms means changing the divisor.
const SystemFormulaSource kGroup1[] = {
    {"ACCER", "幅度涨速", 2, kSys, "N 2 100 1 8", "ACCER", "ACCER:SLOPE(CLOSE,N)/CLOSE;", "Param#1日斜率;"},
    {"ADTM", "动态买卖气指标", 2, kSys, "N 5 60 1 23;M 5 40 1 8", "ADTM,MAADTM",
     "DTM:=IF(OPEN<=REF(OPEN,1),0,MAX((HIGH-OPEN),(OPEN-REF(OPEN,1))));\r\n"
     "DBM:=IF(OPEN>=REF(OPEN,1),0,MAX((OPEN-LOW),(OPEN-REF(OPEN,1))));\r\n"
     "STM:=SUM(DTM,N);\r\n"
     "SBM:=SUM(DBM,N);\r\n"
     "ADTM:IF(STM>SBM,(STM-SBM)/STM,IF(STM=SBM,0,(STM-SBM)/SBM));\r\n"
     "MAADTM:MA(ADTM,M);",
     "Param#1日统计;\r\n"
     "Param#2日平均;"},
    {"ATR", "真实波幅", 2, kSys, "N 2 100 1 14", "MTR,ATR",
     "MTR:MAX(MAX((HIGH-LOW),ABS(REF(CLOSE,1)-HIGH)),ABS(REF(CLOSE,1)-LOW));\r\n"
     "ATR:MA(MTR,N);",
     "Param#1日平均;"},
    {"BB", "布林极限", 2, kBuiltin, "M 2 60 1 6", "BB,MA", nullptr, nullptr},
    {"BIAS", "乖离率", 2, kSys, "N1 2 250 1 6;N2 2 250 1 12;N3 2 250 1 24", "BIAS1,BIAS2,BIAS3",
     "BIAS1:(CLOSE-MA(CLOSE,N1))/MA(CLOSE,N1)*100;\r\n"
     "BIAS2:(CLOSE-MA(CLOSE,N2))/MA(CLOSE,N2)*100;\r\n"
     "BIAS3:(CLOSE-MA(CLOSE,N3))/MA(CLOSE,N3)*100;",
     "Param#1日乖离;\r\n"
     "Param#2日乖离;\r\n"
     "Param#3日乖离;"},
    {"BIAS36", "三六乖离", 2, kSys, "M 1 100 1 6", "BIAS36,BIAS612,MABIAS",
     "BIAS36:MA(CLOSE,3)-MA(CLOSE,6);\r\n"
     "BIAS612:MA(CLOSE,6)-MA(CLOSE,12);\r\n"
     "MABIAS:MA(BIAS36,M);",
     "Param#1日平均;"},
    {"BIAS-QL", "乖离率-传统版", 2, kSys, "N 1 250 1 6;M 1 100 1 6", "BIAS,BIASMA",
     "BIAS:(CLOSE-MA(CLOSE,N))/MA(CLOSE,N)*100;\r\n"
     "BIASMA:MA(BIAS,M);",
     "Param#1日乖离;\r\n"
     "Param#2日平均;"},
    {"CCI", "商品路径指标", 2, kSys, "N 2 100 1 14", "CCI",
     "TYP:=(HIGH+LOW+CLOSE)/3;\r\n"
     "CCI:(TYP-MA(TYP,N))/(0.015*AVEDEV(TYP,N));",
     "Param#1日统计;"},
    {"DKX", "多空线", 2, kSys, "M 1 100 1 10", "DKX,MADKX",
     "MID:=(3*CLOSE+LOW+OPEN+HIGH)/6;\r\n"
     "DKX:(20*MID+19*REF(MID,1)+18*REF(MID,2)+17*REF(MID,3)+16*REF(MID,4)+15*REF(MID,5)+14*REF(MID,6)+13*REF(MID,7)+12*REF(MID,8)+11*REF(MID,9)+10*REF(MID,10)+9*REF(MID,11)+8*REF(MID,12)+7*REF(MID,13)+6*REF(MID,14)+5*REF(MID,15)+4*REF(MID,16)+3*REF(MID,17)+2*REF(MID,18)+REF(MID,19))/210;\r\n"
     "MADKX:MA(DKX,M);",
     "Param#1日平均;"},
    {"KD", "随机指标KD", 2, kSys, "N 1 100 1 9;M1 2 50 1 3;M2 2 50 1 3", "K,D",
     "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;\r\n"
     "K:SMA(RSV,M1,1);\r\n"
     "D:SMA(K,M2,1);",
     "Param#1日RSV;\r\n"
     "Param#2日K值平滑;\r\n"
     "Param#3日D值平滑;"},
    {"KDJ", "随机指标", 2, kSys, "N 2 90 2 9;M1 2 30 1 3;M2 2 30 1 3", "K,D,J",
     "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;\r\nK:SMA(RSV,M1,1);\r\n"
     "D:SMA(K,M2,1);\r\nJ:3*K-2*D;",
     "Param#1日RSV;\r\nParam#2日K值平滑;\r\nParam#3日D值平滑;"},
    {"KDJ-KIV", "随机指标(快速)", 2, kBuiltin, "N 2 90 1 9;M 2 30 1 3", "K,D,J", nullptr, nullptr},
    {"LWR", "威廉指标LWR", 2, kSys, "N 2 100 1 9;M1 2 100 1 3;M2 2 100 1 3", "LWR1,LWR2",
     "RSV:=(HHV(HIGH,N)-CLOSE)/(HHV(HIGH,N)-LLV(LOW,N))*100;\r\n"
     "LWR1:SMA(RSV,M1,1);\r\n"
     "LWR2:SMA(LWR1,M2,1);",
     "Param#1日统计;\r\n"
     "Param#2日平滑;\r\n"
     "Param#3日平滑;"},
    {"MARSI", "相对强弱平均线", 2, kSys, "M1 2 100 1 10;M2 2 100 1 6", "RSI10,RSI6",
     "DIF:=CLOSE-REF(CLOSE,1);\r\n"
     "VU:=IF(DIF>=0,DIF,0);\r\n"
     "VD:=IF(DIF<0,-DIF,0);\r\n"
     "MAU1:=MEMA(VU,M1);\r\n"
     "MAD1:=MEMA(VD,M1);\r\n"
     "MAU2:=MEMA(VU,M2);\r\n"
     "MAD2:=MEMA(VD,M2);\r\n"
     "RSI10:MA(100*MAU1/(MAU1+MAD1),M1);\r\n"
     "RSI6:MA(100*MAU2/(MAU2+MAD2),M2);",
     "Param#1日统计;\r\n"
     "Param#2日统计;"},
    {"MFI", "资金流量指标", 2, kSys, "N 2 100 1 14", "MFI",
     "TYP:=(HIGH+LOW+CLOSE)/3;\r\n"
     "V1:=SUM(IF(TYP>REF(TYP,1),TYP*VOL,0),N)/SUM(IF(TYP<REF(TYP,1),TYP*VOL,0),N);\r\n"
     "MFI:100-(100/(1+V1));",
     "Param#1日统计;"},
    {"MTM", "动量线", 2, kSys, "N 2 120 1 12;M 2 60 1 6", "MTM,MTMMA",
     "MTM:CLOSE-REF(CLOSE,N);\r\n"
     "MTMMA:MA(MTM,M);",
     "Param#1日间隔;\r\n"
     "Param#2日平均;"},
    {"OSC", "变动速率线", 2, kSys, "N 2 100 1 20;M 2 100 1 6", "OSC,MAOSC",
     "OSC:100*(CLOSE-MA(CLOSE,N));\r\n"
     "MAOSC:EXPMEMA(OSC,M);",
     "Param#1日平均;\r\n"
     "Param#2日平滑;"},
    {"ROC", "变动率指标", 2, kSys, "N 2 120 1 12;M 2 60 1 6", "ROC,MAROC",
     "ROC:100*(CLOSE-REF(CLOSE,N))/REF(CLOSE,N);\r\n"
     "MAROC:MA(ROC,M);",
     "Param#1日间隔;\r\n"
     "Param#2日平均;"},
    {"RSI", "相对强弱指标", 2, kSys, "N1 2 120 1 6;N2 2 250 1 12;N3 2 500 1 24", "RSI1,RSI2,RSI3",
     "LC:=REF(CLOSE,1);\r\n"
     "RSI1:SMA(MAX(CLOSE-LC,0),N1,1)/SMA(ABS(CLOSE-LC),N1,1)*100;\r\n"
     "RSI2:SMA(MAX(CLOSE-LC,0),N2,1)/SMA(ABS(CLOSE-LC),N2,1)*100;\r\n"
     "RSI3:SMA(MAX(CLOSE-LC,0),N3,1)/SMA(ABS(CLOSE-LC),N3,1)*100;",
     "Param#1日相对强弱;\r\n"
     "Param#2日相对强弱;\r\n"
     "Param#3日相对强弱;"},
    {"SKDJ", "慢速随机指标", 2, kSys, "N 2 90 1 9;M 2 30 1 3", "K,D",
     "LOWV:=LLV(LOW,N);\r\n"
     "HIGHV:=HHV(HIGH,N);\r\n"
     "RSV:=EMA((CLOSE-LOWV)/(HIGHV-LOWV)*100,M);\r\n"
     "K:EMA(RSV,M);\r\n"
     "D:MA(K,M);",
     "Param#1日统计;\r\n"
     "Param#2日平滑;"},
    {"UDL", "引力线", 2, kSys, "N1 2 200 1 3;N2 2 200 1 5;N3 2 200 1 10;N4 2 200 1 20;M 2 100 1 6", "UDL,MAUDL",
     "UDL:(MA(CLOSE,N1)+MA(CLOSE,N2)+MA(CLOSE,N3)+MA(CLOSE,N4))/4;\r\n"
     "MAUDL:MA(UDL,M);",
     "Param#1日平均;\r\n"
     "Param#2日平均;\r\n"
     "Param#3日平均;\r\n"
     "Param#4日平均;\r\n"
     "Param#5日平均;"},
    {"WIDTH", "布林极限宽", 2, kBuiltin, "M 1 60 1 6", "WIDTH,MA", nullptr, nullptr},
    {"WR", "威廉指标", 2, kSys, "N 2 100 1 10;N1 2 100 1 6", "WR1,WR2",
     "WR1:100*(HHV(HIGH,N)-CLOSE)/(HHV(HIGH,N)-LLV(LOW,N));\r\n"
     "WR2:100*(HHV(HIGH,N1)-CLOSE)/(HHV(HIGH,N1)-LLV(LOW,N1));",
     "Param#1日统计;\r\n"
     "Param#2日统计;"},
};

// UOS weights each ratio by the product of the other two periods. With the defaults 7, 14 and 28
// the weights are 392, 196 and 98, and the divisor is their sum 686, so the shortest period counts
// four times as much as the longest. DPO shifts its average by N/2+1 bars, which is 11 for N = 20.
// In MACD the LONG parameter has step 2, unlike its neighbours, and the histogram is doubled,
// while VMACD leaves it single.
const SystemFormulaSource kGroup2[] = {
    {"ASI", "振动升降指标", 2, kBuiltin, "M 2 60 1 6", "ASI,MA", nullptr, nullptr},
    {"CHO", "佳庆指标", 2, kSys, "N1 1 100 1 10;N2 2 200 1 20;M 2 100 1 6", "CHO,MACHO",
     "MID:=SUM(VOL*(2*CLOSE-HIGH-LOW)/(HIGH+LOW),0);\r\n"
     "CHO:MA(MID,N1)-MA(MID,N2);\r\n"
     "MACHO:MA(CHO,M);",
     "Param#1日快线;\r\n"
     "Param#2日慢线;\r\n"
     "Param#3日平均;"},
    {"CYE", "趋势指标", 2, kSys, "", "CYEL,CYES",
     "MAL:=MA(CLOSE,5);\r\n"
     "MAS:=MA(MA(CLOSE,20),5);\r\n"
     "CYEL:(MAL-REF(MAL,1))/REF(MAL,1)*100;\r\n"
     "CYES:(MAS-REF(MAS,1))/REF(MAS,1)*100;",
     nullptr},
    {"DMA", "平均差", 2, kSys, "N1 2 60 1 10;N2 2 250 1 50;M 2 100 1 10", "DIF,DIFMA",
     "DIF:MA(CLOSE,N1)-MA(CLOSE,N2);\r\n"
     "DIFMA:MA(DIF,M);",
     "Param#1日短期平均;\r\n"
     "Param#2日长期平均;\r\n"
     "Param#3日平均;"},
    {"DMI", "趋向指标", 2, kSys, "N 2 90 1 14;MM 1 60 1 6", "PDI,MDI,ADX,ADXR",
     "MTR:=SUM(MAX(MAX(HIGH-LOW,ABS(HIGH-REF(CLOSE,1))),ABS(LOW-REF(CLOSE,1))),N);\r\n"
     "HD:=HIGH-REF(HIGH,1);\r\n"
     "LD:=REF(LOW,1)-LOW;\r\n"
     "DMP:=SUM(IF(HD>0&&HD>LD,HD,0),N);\r\n"
     "DMM:=SUM(IF(LD>0&&LD>HD,LD,0),N);\r\n"
     "PDI:DMP*100/MTR;\r\n"
     "MDI:DMM*100/MTR;\r\n"
     "ADX:MA(ABS(MDI-PDI)/(MDI+PDI)*100,MM);\r\n"
     "ADXR:(ADX+REF(ADX,MM))/2;",
     "Param#1日统计;\r\n"
     "Param#2日平均;"},
    {"DPO", "区间震荡线", 2, kSys, "N 2 90 1 20;M 2 60 1 6", "DPO,MADPO",
     "DPO:CLOSE-REF(MA(CLOSE,N),N/2+1);\r\n"
     "MADPO:MA(DPO,M);",
     "Param#1日统计;\r\n"
     "Param#2日平均;"},
    {"EMV", "简易波动指标", 2, kSys, "N 2 90 1 14;M 2 60 1 9", "EMV,MAEMV",
     "VOLUME:=MA(VOL,N)/VOL;\r\n"
     "MID:=100*(HIGH+LOW-REF(HIGH+LOW,1))/(HIGH+LOW);\r\n"
     "EMV:MA(MID*VOLUME*(HIGH-LOW)/MA(HIGH-LOW,N),N);\r\n"
     "MAEMV:MA(EMV,M);",
     "Param#1日统计;\r\n"
     "Param#2日平均;"},
    {"GDX", "鬼道线", 1, kSys, "N 1 100 1 30;M 1 100 1 9", "JAX,YL,ZC",
     "AA:=ABS((2*CLOSE+HIGH+LOW)/4-MA(CLOSE,N))/MA(CLOSE,N);\r\n"
     "JAX:DMA(CLOSE,AA);\r\n"
     "YL:(1+M/100)*JAX;\r\n"
     "ZC:(1-M/100)*JAX;",
     "Param#1日平均;\r\n"
     "Param#2%带宽;"},
    {"JLHB", "绝路航标", 2, kSys, "N 1 100 1 7;M 1 100 1 5", "B,VAR2,JLHB",
     "VAR1:=(CLOSE-LLV(LOW,60))/(HHV(HIGH,60)-LLV(LOW,60))*80;\r\n"
     "B:SMA(VAR1,N,1);\r\n"
     "VAR2:SMA(B,M,1);\r\n"
     "JLHB:IF(CROSS(B,VAR2) AND B<40,50,0);",
     "Param#1日平滑;\r\n"
     "Param#2日平滑;"},
    {"JS", "加速线", 2, kSys, "N 2 100 1 5;M1 1 100 1 5;M2 1 100 1 10;M3 1 100 1 20", "JS,MAJS1,MAJS2,MAJS3",
     "JS:100*(CLOSE-REF(CLOSE,N))/(N*REF(CLOSE,N));\r\n"
     "MAJS1:MA(JS,M1);\r\n"
     "MAJS2:MA(JS,M2);\r\n"
     "MAJS3:MA(JS,M3);",
     "Param#1日间隔;\r\n"
     "Param#2日平均;\r\n"
     "Param#3日平均;\r\n"
     "Param#4日平均;"},
    {"MACD", "平滑异同平均", 0, kSys, "SHORT 2 200 1 12;LONG 2 200 2 26;MID 2 200 1 9", "DIF,DEA,MACD:2",
     "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\nDEA:EMA(DIF,MID);\r\n"
     "MACD:(DIF-DEA)*2,COLORSTICK;",
     "Param#1日短期平均;\r\nParam#2日长期平均;\r\nParam#3日DEA平滑;"},
    {"QACD", "快速异同平均", 2, kSys, "N1 2 200 1 12;N2 2 200 1 26;M 2 200 1 9", "DIF,MACD,DDIF",
     "DIF:EMA(CLOSE,N1)-EMA(CLOSE,N2);\r\n"
     "MACD:EMA(DIF,M);\r\n"
     "DDIF:DIF-MACD;",
     "Param#1日短期平均;\r\n"
     "Param#2日长期平均;\r\n"
     "Param#3日平滑;"},
    {"TRIX", "三重指数平均线", 2, kSys, "N 3 100 1 12;M 1 100 1 9", "TRIX,MATRIX",
     "MTR:=EMA(EMA(EMA(CLOSE,N),N),N);\r\n"
     "TRIX:(MTR-REF(MTR,1))/REF(MTR,1)*100;\r\n"
     "MATRIX:MA(TRIX,M);",
     "Param#1日平滑;\r\n"
     "Param#2日平均;"},
    {"UOS", "终极指标", 2, kSys, "N1 1 100 1 7;N2 1 100 1 14;N3 1 100 1 28;M 1 100 1 6", "UOS,MAUOS",
     "TH:=MAX(HIGH,REF(CLOSE,1));\r\n"
     "TL:=MIN(LOW,REF(CLOSE,1));\r\n"
     "ACC1:=SUM(CLOSE-TL,N1)/SUM(TH-TL,N1);\r\n"
     "ACC2:=SUM(CLOSE-TL,N2)/SUM(TH-TL,N2);\r\n"
     "ACC3:=SUM(CLOSE-TL,N3)/SUM(TH-TL,N3);\r\n"
     "UOS:(ACC1*N2*N3+ACC2*N1*N3+ACC3*N1*N2)*100/(N1*N2+N1*N3+N2*N3);\r\n"
     "MAUOS:EXPMEMA(UOS,M);",
     "Param#1日统计;\r\n"
     "Param#2日统计;\r\n"
     "Param#3日统计;\r\n"
     "Param#4日平滑;"},
    {"VMACD", "量平滑异同平均", 2, kSys, "SHORT 2 200 1 12;LONG 2 200 1 26;MID 2 200 1 9", "DIF,DEA,MACD:2",
     "DIF:EMA(VOL,SHORT)-EMA(VOL,LONG);\r\n"
     "DEA:EMA(DIF,MID);\r\n"
     "MACD:DIF-DEA,COLORSTICK;",
     "Param#1日短期平均;\r\n"
     "Param#2日长期平均;\r\n"
     "Param#3日DEA平滑;"},
    {"VPT", "量价曲线", 2, kSys, "N 1 100 1 51;M 1 100 1 6", "VPT,MAVPT",
     "VPT:SUM(VOL*(CLOSE-REF(CLOSE,1))/REF(CLOSE,1),N);\r\n"
     "MAVPT:MA(VPT,M);",
     "Param#1日统计;\r\n"
     "Param#2日平均;"},
    {"WVAD", "威廉变异离散量", 2, kSys, "N 1 100 1 24;M 1 100 1 6", "WVAD,MAWVAD",
     "WVAD:SUM((CLOSE-OPEN)/(HIGH-LOW)*VOL,N)/10000;\r\n"
     "MAWVAD:MA(WVAD,M);",
     "Param#1日统计;\r\n"
     "Param#2日平均;"},
};

// CR moves each average back by its own period divided by 2.5, plus one: periods 10, 20 and 40
// give 5, 9 and 17 bars. VR counts the volume of unchanged days once on both sides and the other
// volume twice, so sums of 60 up, 20 down and 20 unchanged give 100*140/60, about 233. NVI and PVI
// have no text, so their parameter name is a plain Chinese label that no statement refers to.
const SystemFormulaSource kGroup3[] = {
    {"BRAR", "情绪指标", 2, kSys, "N 2 120 1 26", "BR,AR",
     "BR:SUM(MAX(0,HIGH-REF(CLOSE,1)),N)/SUM(MAX(0,REF(CLOSE,1)-LOW),N)*100;\r\n"
     "AR:SUM(HIGH-OPEN,N)/SUM(OPEN-LOW,N)*100;",
     "Param#1日统计;"},
    {"CR", "带状能量线", 2, kSys, "N 1 100 1 26;M1 1 100 1 10;M2 1 100 1 20;M3 1 100 1 40;M4 1 100 1 62",
     "CR,MA1,MA2,MA3,MA4",
     "MID:=REF(HIGH+LOW,1)/2;\r\n"
     "CR:SUM(MAX(0,HIGH-MID),N)/SUM(MAX(0,MID-LOW),N)*100;\r\n"
     "MA1:REF(MA(CR,M1),M1/2.5+1);\r\n"
     "MA2:REF(MA(CR,M2),M2/2.5+1);\r\n"
     "MA3:REF(MA(CR,M3),M3/2.5+1);\r\n"
     "MA4:REF(MA(CR,M4),M4/2.5+1);",
     "Param#1日统计;\r\n"
     "Param#2日平均;\r\n"
     "Param#3日平均;\r\n"
     "Param#4日平均;\r\n"
     "Param#5日平均;"},
    {"MASS", "梅斯线", 2, kSys, "N1 2 200 1 9;N2 2 200 1 25;M 1 100 1 6", "MASS,MAMASS",
     "MASS:SUM(MA(HIGH-LOW,N1)/MA(MA(HIGH-LOW,N1),N1),N2);\r\n"
     "MAMASS:MA(MASS,M);",
     "Param#1日短期;\r\n"
     "Param#2日长期;\r\n"
     "Param#3日平均;"},
    {"NVI", "负成交量", 2, kBuiltin, "平均线参数 2 120 1 72", "NVI,MA", nullptr, nullptr},
    {"PCNT", "幅度比", 2, kSys, "M 1 100 1 5", "PCNT,MAPCNT",
     "PCNT:(CLOSE-REF(CLOSE,1))/CLOSE*100;\r\n"
     "MAPCNT:EXPMEMA(PCNT,M);",
     "Param#1日平滑;"},
    {"PSY", "心理线", 2, kSys, "N 2 100 1 12;M 2 100 1 6", "PSY,PSYMA",
     "PSY:COUNT(CLOSE>REF(CLOSE,1),N)/N*100;\r\n"
     "PSYMA:MA(PSY,M);",
     "Param#1日统计;\r\n"
     "Param#2日平均;"},
    {"PVI", "正成交量", 2, kBuiltin, "平均线参数 2 250 1 72", "PVI,MA", nullptr, nullptr},
    {"VR", "成交量变异率", 2, kSys, "N 5 300 1 26;M 1 100 1 6", "VR,MAVR",
     "TH:=SUM(IF(CLOSE>REF(CLOSE,1),VOL,0),N);\r\n"
     "TL:=SUM(IF(CLOSE<REF(CLOSE,1),VOL,0),N);\r\n"
     "TQ:=SUM(IF(CLOSE=REF(CLOSE,1),VOL,0),N);\r\n"
     "VR:100*(TH*2+TQ)/(TL*2+TQ);\r\n"
     "MAVR:MA(VR,M);",
     "Param#1日统计;\r\n"
     "Param#2日平均;"},
    {"WAD", "威廉多空力度线", 2, kSys, "M 1 100 1 30", "WAD,MAWAD",
     "MIDA:=CLOSE-MIN(REF(CLOSE,1),LOW);\r\n"
     "MIDB:=IF(CLOSE<REF(CLOSE,1),CLOSE-MAX(REF(CLOSE,1),HIGH),0);\r\n"
     "WAD:SUM(IF(CLOSE>REF(CLOSE,1),MIDA,MIDB),0);\r\n"
     "MAWAD:MA(WAD,M);",
     "Param#1日平均;"},
};

// The first output of AMO and VOL is the bar series itself, and the averages read that output by
// name, so renaming it means changing three statements and the line list. AMOW is already divided
// by 10000, hence AMO1 and AMO2 are in the same unit. OBV adds 0 for an unchanged close, although
// VA alone would count that day as negative.
const SystemFormulaSource kGroup4[] = {
    {"AMO", "成交金额", 128, kSys, "M1 2 500 1 5;M2 2 500 1 10", "AMOW:3,AMO1,AMO2",
     "AMOW:AMOUNT/10000.0,VOLSTICK;\r\n"
     "AMO1:MA(AMOW,M1);\r\n"
     "AMO2:MA(AMOW,M2);",
     "Param#1日均额;\r\n"
     "Param#2日均额;"},
    {"OBV", "累积能量线", 2, kSys, "M 2 100 1 30", "OBV,MAOBV",
     "VA:=IF(CLOSE>REF(CLOSE,1),VOL,-VOL);\r\n"
     "OBV:SUM(IF(CLOSE=REF(CLOSE,1),0,VA),0);\r\n"
     "MAOBV:MA(OBV,M);",
     "Param#1日平均;"},
    {"VOL", "成交量", 128, kSys, "M1 2 500 1 5;M2 2 500 1 10", "VOLUME:3,MAVOL1,MAVOL2",
     "VOLUME:VOL,VOLSTICK;\r\nMAVOL1:MA(VOLUME,M1);\r\nMAVOL2:MA(VOLUME,M2);", "Param#1日均量;\r\nParam#2日均量;"},
    {"VRSI", "相对强弱量", 2, kSys, "N1 2 100 1 6;N2 2 100 1 12;N3 2 100 1 24", "RSI1,RSI2,RSI3",
     "LV:=REF(VOL,1);\r\n"
     "RSI1:SMA(MAX(VOL-LV,0),N1,1)/SMA(ABS(VOL-LV),N1,1)*100;\r\n"
     "RSI2:SMA(MAX(VOL-LV,0),N2,1)/SMA(ABS(VOL-LV),N2,1)*100;\r\n"
     "RSI3:SMA(MAX(VOL-LV,0),N3,1)/SMA(ABS(VOL-LV),N3,1)*100;",
     "Param#1日统计;\r\n"
     "Param#2日统计;\r\n"
     "Param#3日统计;"},
};

// The first two entries draw nothing: their single statement is DRAWNULL with NODRAW, and the list
// ":255" gives it one unnamed line. Their codes are Chinese, so the UTF-8 and GBK forms differ.
// AMV weights prices by volume: 100 units at 10 and 300 units at 12 give 4600/400 = 11.5. MA has
// seven parameters, of which M5 to M7 default to 0, a value their minimum allows.
const SystemFormulaSource kGroup5[] = {
    {"分时图", "分时图", 1, kSys, "", ":255", "DRAWNULL,NODRAW;", nullptr},
    {"裸K线", "裸K线", 1, kSys, "", ":255", "DRAWNULL,NODRAW;", nullptr},
    {"ACD", "升降线", 2, kSys, "M 1 100 1 20", "ACD,MAACD",
     "LC:=REF(CLOSE,1);\r\n"
     "DIF:=CLOSE-IF(CLOSE>LC,MIN(LOW,LC),MAX(HIGH,LC));\r\n"
     "ACD:SUM(IF(CLOSE=LC,0,DIF),0);\r\n"
     "MAACD:EXPMEMA(ACD,M);",
     "Param#1日平滑;"},
    {"AMV", "成本价均线", 1, kSys, "M1 1 300 1 5;M2 1 300 1 13;M3 1 300 1 34;M4 1 300 1 60", "AMV1,AMV2,AMV3,AMV4",
     "AMOV:=VOL*(OPEN+CLOSE)/2;\r\n"
     "AMV1:SUM(AMOV,M1)/SUM(VOL,M1);\r\n"
     "AMV2:SUM(AMOV,M2)/SUM(VOL,M2);\r\n"
     "AMV3:SUM(AMOV,M3)/SUM(VOL,M3);\r\n"
     "AMV4:SUM(AMOV,M4)/SUM(VOL,M4);",
     "Param#1日成本;\r\n"
     "Param#2日成本;\r\n"
     "Param#3日成本;\r\n"
     "Param#4日成本;"},
    {"BBI", "多空均线", 1, kSys, "M1 1 100 1 3;M2 1 100 1 6;M3 1 100 1 12;M4 1 100 1 24", "BBI",
     "BBI:(MA(CLOSE,M1)+MA(CLOSE,M2)+MA(CLOSE,M3)+MA(CLOSE,M4))/4;",
     "Param#1日平均;\r\n"
     "Param#2日平均;\r\n"
     "Param#3日平均;\r\n"
     "Param#4日平均;"},
    {"BBIBOLL", "多空布林线", 1, kSys, "N 1 100 1 11;M 1 10 1 6", "BBIBOLL,UPR,DWN",
     "CV:=CLOSE;\r\n"
     "BBIBOLL:(MA(CV,3)+MA(CV,6)+MA(CV,12)+MA(CV,24))/4;\r\n"
     "UPR:BBIBOLL+M*STD(BBIBOLL,N);\r\n"
     "DWN:BBIBOLL-M*STD(BBIBOLL,N);",
     "Param#1日统计;\r\n"
     "Param#2倍宽度;"},
    {"EXPMA", "指数平均线", 1, kSys, "M1 1 1000 1 12;M2 1 1000 1 50", "EXP1,EXP2",
     "EXP1:EMA(CLOSE,M1);\r\n"
     "EXP2:EMA(CLOSE,M2);",
     "Param#1日指数平均;\r\n"
     "Param#2日指数平均;"},
    {"EXPMA_S", "指数平均线(短)", 1, kSys, "M1 1 1000 1 5;M2 1 1000 1 10;M3 1 1000 1 20;M4 1 1000 1 60",
     "EXP1,EXP2,EXP3,EXP4",
     "EXP1:EMA(CLOSE,M1);\r\n"
     "EXP2:EMA(CLOSE,M2);\r\n"
     "EXP3:EMA(CLOSE,M3);\r\n"
     "EXP4:EMA(CLOSE,M4);",
     "Param#1日指数平均;\r\n"
     "Param#2日指数平均;\r\n"
     "Param#3日指数平均;\r\n"
     "Param#4日指数平均;"},
    {"HMA", "高价平均线", 1, kSys, "M1 1 1000 1 6;M2 1 1000 1 12;M3 1 1000 1 30;M4 1 1000 1 72", "HMA1,HMA2,HMA3,HMA4",
     "HMA1:MA(HIGH,M1);\r\n"
     "HMA2:MA(HIGH,M2);\r\n"
     "HMA3:MA(HIGH,M3);\r\n"
     "HMA4:MA(HIGH,M4);",
     "Param#1日平均;\r\n"
     "Param#2日平均;\r\n"
     "Param#3日平均;\r\n"
     "Param#4日平均;"},
    {"LMA", "低价平均线", 1, kSys, "M1 1 1000 1 6;M2 1 1000 1 12;M3 1 1000 1 30;M4 1 1000 1 72", "LMA1,LMA2,LMA3,LMA4",
     "LMA1:MA(LOW,M1);\r\n"
     "LMA2:MA(LOW,M2);\r\n"
     "LMA3:MA(LOW,M3);\r\n"
     "LMA4:MA(LOW,M4);",
     "Param#1日平均;\r\n"
     "Param#2日平均;\r\n"
     "Param#3日平均;\r\n"
     "Param#4日平均;"},
    {"MA", "均线", 1, kSys,
     "M1 0 1000 1 5;M2 0 1000 1 10;M3 0 1000 1 20;M4 0 1000 1 60;M5 0 1000 1 0;"
     "M6 0 1000 1 0;M7 0 1000 1 0",
     "MA1,MA2,MA3,MA4,MA5,MA6,MA7",
     "MA1:MA(CLOSE,M1);\r\nMA2:MA(CLOSE,M2);\r\nMA3:MA(CLOSE,M3);\r\nMA4:MA(CLOSE,M4);\r\n"
     "MA5:MA(CLOSE,M5);\r\nMA6:MA(CLOSE,M6);\r\nMA7:MA(CLOSE,M7);",
     "Param#1日移动平均;\r\nParam#2日移动平均;\r\nParam#3日移动平均;\r\nParam#4日移动平均;\r\n"
     "Param#5日移动平均;\r\nParam#6日移动平均;\r\nParam#7日移动平均;"},
    {"VMA", "变异平均线", 1, kSys, "M1 1 1000 1 6;M2 1 1000 1 12;M3 1 1000 1 30;M4 1 1000 1 72", "MA1,MA2,MA3,MA4",
     "VV:=(HIGH+OPEN+LOW+CLOSE)/4;\r\n"
     "MA1:MA(VV,M1);\r\n"
     "MA2:MA(VV,M2);\r\n"
     "MA3:MA(VV,M3);\r\n"
     "MA4:MA(VV,M4);",
     "Param#1日平均;\r\n"
     "Param#2日平均;\r\n"
     "Param#3日平均;\r\n"
     "Param#4日平均;"},
};

// The list of PUCU starts with two empty entries because its first two outputs are STICKLINE calls
// without a name; dropping them would put the names MAV1 and MAV2 on the sticks. UP and NOT(UP)
// exclude each other, so a bar gets one of the two sticks, and an unchanged close counts as up.
const SystemFormulaSource kGroup6[] = {
    {"PUCU", "普量", 2, kSys, "M1 1 500 1 5;M2 1 500 1 10", ",,MAV1,MAV2",
     "UP:=CLOSE>=REF(CLOSE,1);\r\n"
     "STICKLINE(UP,0,VOL,0.8,1),COLORRED;\r\n"
     "STICKLINE(NOT(UP),0,VOL,0.8,0),COLORCYAN;\r\n"
     "MAV1:MA(VOL,M1);\r\n"
     "MAV2:MA(VOL,M2);",
     "Param#1日均量;\r\n"
     "Param#2日均量;"},
    {"ZXNH", "自适应逆回", 1, kBuiltin, "", "ZXNH", nullptr, nullptr},
};

// ENE and ENE-S share the same text and differ in their defaults, so a change to the calculation
// belongs in both. M1 and M2 are percentages: 6 gives 1.06 and 0.94 times the average. In XS2 the
// default N = 102 places TD1 at 1.02 and TD2 at 0.98 times AA; at N = 100 both lines coincide, and
// below that they change sides. XS defines VAR4 between its outputs, which takes no line, so LUP
// is still the third one.
const SystemFormulaSource kGroup7[] = {
    {"BOLL", "布林线", 10, kSys, "M 2 999 2 20", "BOLL,UB,LB",
     "BOLL:MA(CLOSE,M);\r\nUB:BOLL+2*STD(CLOSE,M);\r\nLB:BOLL-2*STD(CLOSE,M);", "Param#1日布林线;"},
    {"BOLL-M", "布林线-传统版", 10, kBuiltin, "M 2 999 1 20", "BOLL,UB,LB", nullptr, nullptr},
    {"ENE", "轨道线", 1, kSys, "N 2 120 1 25;M1 2 120 1 6;M2 2 120 1 6", "UPPER,LOWER,ENE",
     "UPPER:(1+M1/100)*MA(CLOSE,N);\r\n"
     "LOWER:(1-M2/100)*MA(CLOSE,N);\r\n"
     "ENE:(UPPER+LOWER)/2;",
     "Param#1日平均;\r\n"
     "Param#2%上轨;\r\n"
     "Param#3%下轨;"},
    {"MIKE", "麦克支撑压力", 1, kSys, "N 1 200 1 12", "STOR,MIDR,WEKR,WEKS,MIDS,STOS",
     "HLC:=REF(MA((HIGH+LOW+CLOSE)/3,N),1);\r\n"
     "HV:=EMA(HHV(HIGH,N),3);\r\n"
     "LV:=EMA(LLV(LOW,N),3);\r\n"
     "STOR:EMA(2*HV-LV,3);\r\n"
     "MIDR:EMA(HLC+HV-LV,3);\r\n"
     "WEKR:EMA(HLC*2-LV,3);\r\n"
     "WEKS:EMA(HLC*2-HV,3);\r\n"
     "MIDS:EMA(HLC-HV+LV,3);\r\n"
     "STOS:EMA(2*LV-HV,3);",
     "Param#1日统计;"},
    {"PBX", "瀑布线", 1, kSys, "M1 1 100 1 4;M2 1 100 1 6;M3 1 100 1 9;M4 1 100 1 13;M5 1 100 1 18;M6 1 100 1 24",
     "PBX1,PBX2,PBX3,PBX4,PBX5,PBX6",
     "PBX1:(EMA(CLOSE,M1)+MA(CLOSE,M1*2)+MA(CLOSE,M1*4))/3;\r\n"
     "PBX2:(EMA(CLOSE,M2)+MA(CLOSE,M2*2)+MA(CLOSE,M2*4))/3;\r\n"
     "PBX3:(EMA(CLOSE,M3)+MA(CLOSE,M3*2)+MA(CLOSE,M3*4))/3;\r\n"
     "PBX4:(EMA(CLOSE,M4)+MA(CLOSE,M4*2)+MA(CLOSE,M4*4))/3;\r\n"
     "PBX5:(EMA(CLOSE,M5)+MA(CLOSE,M5*2)+MA(CLOSE,M5*4))/3;\r\n"
     "PBX6:(EMA(CLOSE,M6)+MA(CLOSE,M6*2)+MA(CLOSE,M6*4))/3;",
     "Param#1日;\r\n"
     "Param#2日;\r\n"
     "Param#3日;\r\n"
     "Param#4日;\r\n"
     "Param#5日;\r\n"
     "Param#6日;"},
    {"XS", "薛斯通道", 1, kSys, "N 1 100 1 13", "SUP,SDN,LUP,LDN",
     "VAR2:=CLOSE*VOL;\r\n"
     "VAR3:=EMA((EMA(VAR2,3)/EMA(VOL,3)+EMA(VAR2,6)/EMA(VOL,6)+EMA(VAR2,12)/EMA(VOL,12)+EMA(VAR2,24)/EMA(VOL,24))/4,N);\r\n"
     "SUP:1.06*VAR3;\r\n"
     "SDN:VAR3*0.94;\r\n"
     "VAR4:=EMA(CLOSE,9);\r\n"
     "LUP:EMA(VAR4*1.14,5);\r\n"
     "LDN:EMA(VAR4*0.86,5);",
     "Param#1日平滑;"},
    {"XS2", "薛斯通道II", 1, kSys, "N 1 200 1 102;M 1 100 1 7", "TD1,TD2,TD3,TD4",
     "AA:=MA((2*CLOSE+HIGH+LOW)/4,5);\r\n"
     "TD1:AA*N/100;\r\n"
     "TD2:AA*(200-N)/100;\r\n"
     "CC:=ABS((2*CLOSE+HIGH+LOW)/4-MA(CLOSE,20))/MA(CLOSE,20);\r\n"
     "DD:=DMA(CLOSE,CC);\r\n"
     "TD3:(1+M/100)*DD;\r\n"
     "TD4:(1-M/100)*DD;",
     "Param#1%短通道;\r\n"
     "Param#2%长通道;"},
    {"ENE-S", "轨道线(短)", 1, kSys, "N 2 120 1 10;M1 2 120 1 9;M2 2 120 1 9", "UPPER,LOWER,ENE",
     "UPPER:(1+M1/100)*MA(CLOSE,N);\r\n"
     "LOWER:(1-M2/100)*MA(CLOSE,N);\r\n"
     "ENE:(UPPER+LOWER)/2;",
     "Param#1日平均;\r\n"
     "Param#2%上轨;\r\n"
     "Param#3%下轨;"},
};

// Neither entry has a text, so the Chinese parameter names serve as labels only, and the order of
// the parameters is what tells them apart. They must contain no blank, since FillParams splits
// name and numbers at white space.
const SystemFormulaSource kGroup8[] = {
    {"SAR", "抛物线指标", 74, kBuiltin | 0x4,
     "天数参数 2 120 2 4;加速因子参数 1 120 1 2;加速因子增量 1 120 1 2;反向临界参数 1 120 2 20", "SAR:4", nullptr,
     nullptr},
    {"VTY", "波动止损", 74, kBuiltin, "天数参数 2 120 1 4;反向临界参数 1 120 1 20", "VTY:4", nullptr, nullptr},
};

// HH normally is 2*CLOSE-HIGH-LOW, but on a strong gap upwards the previous close replaces the
// high. With previous close 10, previous high 10.1 and a bar with low 10.5 and both high and close
// at 11, the ratio 1.1 exceeds 1.093 and the low lies above the old high, so HH is 22-10-10.5 =
// 1.5 instead of 0.5.
const SystemFormulaSource kGroup10[] = {
    {"SG-NDB", "神系脑电波", 2, kSys, "M1 2 120 1 5;M2 2 120 1 10", "NDB,MA1,MA2",
     "HH:=IF(CLOSE/REF(CLOSE,1)>1.093 AND LOW>REF(HIGH,1),2*CLOSE-REF(CLOSE,1)-LOW,2*CLOSE-HIGH-LOW);\r\n"
     "NDB:SUM(HH,0);\r\n"
     "MA1:MA(NDB,M1);\r\n"
     "MA2:MA(NDB,M2);",
     "Param#1日平均;\r\n"
     "Param#2日平均;"},
};

const SystemFormulaSource kGroup11[] = {
    {"ADVOL", "龙系离散量", 2, kSys, "M1 1 200 1 30;M2 1 250 1 100", "ADVOL,MA1,MA2",
     "A:=SUM(((CLOSE-LOW)-(HIGH-CLOSE))*VOL/10000/(HIGH-LOW),0);\r\n"
     "ADVOL:A;\r\n"
     "MA1:MA(A,M1);\r\n"
     "MA2:MA(MA1,M2);",
     "Param#1日平均;\r\n"
     "Param#2日平均;"},
    {"LON", "龙系长线", 2, kSys, "N 1 100 1 10", "LON,LONMA,LONT:2",
     "LC:=REF(CLOSE,1);\r\n"
     "VID:=SUM(VOL,2)/(((HHV(HIGH,2)-LLV(LOW,2)))*100);\r\n"
     "RC:=(CLOSE-LC)*VID;\r\n"
     "LONG:=SUM(RC,0);\r\n"
     "DIFF:=SMA(LONG,10,1);\r\n"
     "DEA:=SMA(LONG,20,1);\r\n"
     "LON:DIFF-DEA;\r\n"
     "LONMA:MA(LON,N);\r\n"
     "LONT:LON,COLORSTICK;",
     "Param#1日平均;"},
    {"SHT", "龙系短线", 2, kSys, "N 1 100 1 5", "SHT:2,SHTMA",
     "VAR1:=MA((VOL-REF(VOL,1))/REF(VOL,1),5);\r\n"
     "VAR2:=(CLOSE-MA(CLOSE,24))/MA(CLOSE,24)*100;\r\n"
     "MY:=SMA(VAR2*(1+VAR1),20,1);\r\n"
     "SHT:MY,COLORSTICK;\r\n"
     "SHTMA:MA(SHT,N);",
     "Param#1日平均;"},
    {"SLZT", "神龙在天", 1, kSys, "", "BL,YL,ZL,QL,HL,XL",
     "BL:MA(CLOSE,125);\r\n"
     "YL:BL+2*STD(CLOSE,170);\r\n"
     "ZL:BL-2*STD(CLOSE,145);\r\n"
     "QL:BL+2*STD(CLOSE,145);\r\n"
     "HL:BL-2*STD(CLOSE,170);\r\n"
     "XL:MA(CLOSE,5);",
     nullptr},
    {"ZLJC", "主力进出", 2, kSys, "M1 1 100 1 12;M2 1 200 1 26", "JCS,JCM,JCL",
     "VAR1:=(CLOSE+LOW+HIGH)/3;\r\n"
     "VAR2:=SUM(((VAR1-REF(LOW,1))-(HIGH-VAR1))*VOL/100000/(HIGH-LOW),0);\r\n"
     "VAR3:=EMA(VAR2,1);\r\n"
     "JCS:VAR3;\r\n"
     "JCM:MA(VAR3,M1);\r\n"
     "JCL:MA(VAR3,M2);",
     "Param#1日平均;\r\n"
     "Param#2日平均;"},
    {"ZLMM", "主力买卖", 2, kSys, "", "MMS,MMM,MML",
     "LC:=REF(CLOSE,1);\r\n"
     "RSI2:=SMA(MAX(CLOSE-LC,0),12,1)/SMA(ABS(CLOSE-LC),12,1)*100;\r\n"
     "RSI3:=SMA(MAX(CLOSE-LC,0),18,1)/SMA(ABS(CLOSE-LC),18,1)*100;\r\n"
     "MMS:MA(3*RSI2-2*SMA(MAX(CLOSE-LC,0),16,1)/SMA(ABS(CLOSE-LC),16,1)*100,3);\r\n"
     "MMM:EMA(MMS,8);\r\n"
     "MML:MA(3*RSI3-2*SMA(MAX(CLOSE-LC,0),12,1)/SMA(ABS(CLOSE-LC),12,1)*100,5);",
     nullptr},
};

// VAR4 takes 0 for a bar whose high equals its low, where VAR2 is zero and the quotients have no
// value.
const SystemFormulaSource kGroup12[] = {
    {"CYW", "主力控盘", 2, kSys, "N 1 100 1 10", "CYW:2",
     "VAR1:=CLOSE-LOW;\r\n"
     "VAR2:=HIGH-LOW;\r\n"
     "VAR3:=CLOSE-HIGH;\r\n"
     "VAR4:=IF(HIGH>LOW,(VAR1/VAR2+VAR3/VAR2)*VOL,0);\r\n"
     "CYW:SUM(VAR4,N)/10000,COLORSTICK;",
     "Param#1日统计;"},
};

// CDP-STD works on the previous bar alone: high 11, low 10 and close 10.5 give CDP 10.5, AH 12, NH
// 11, NL 10 and AL 9. In JAX the outputs J and X give DRAWNULL while TMP is above JAX, which
// leaves those bars undrawn, whereas A has a value throughout. The K of CJDX is an average over
// one bar and so equals J. NDB has no text here, but its parameters and lines match those of
// SG-NDB in group 10.
const SystemFormulaSource kGroup13[] = {
    {"CDP-STD", "逆势操作", 1, kSys, "", "CDP,AH,NH,NL,AL",
     "CH:=REF(HIGH,1);\r\n"
     "CL:=REF(LOW,1);\r\n"
     "CC:=REF(CLOSE,1);\r\n"
     "CDP:(CH+CL+CC)/3;\r\n"
     "AH:2*CDP+CH-2*CL;\r\n"
     "NH:CDP+CDP-CL;\r\n"
     "NL:CDP+CDP-CH;\r\n"
     "AL:2*CDP-2*CH+CL;",
     nullptr},
    {"CJDX", "超级短线", 2, kSys, "N 1 100 1 3", "J:2,D,K",
     "VAR1:=(2*CLOSE+HIGH+LOW)/4;\r\n"
     "VAR2:=EMA(EMA(EMA(VAR1,4),4),4);\r\n"
     "J:(VAR2-REF(VAR2,1))/REF(VAR2,1)*100,COLORSTICK;\r\n"
     "D:MA(J,N);\r\n"
     "K:MA(J,1);",
     "Param#1日平均;"},
    {"HISV", "历史波动率", 2, kSys, "N 1 250 1 60", "HISV", "HISV:STD(LN(CLOSE/REF(CLOSE,1)),N)*SQRT(250)*100;",
     "Param#1日统计;"},
    {"JAX", "济安线", 1, kSys, "N 1 100 1 30", "JAX,J,A,X",
     "AA:=ABS((2*CLOSE+HIGH+LOW)/4-MA(CLOSE,N))/MA(CLOSE,N);\r\n"
     "JAX:DMA((2*CLOSE+LOW+HIGH)/4,AA);\r\n"
     "CC:=CLOSE/JAX;\r\n"
     "MA1:=MA(CC*(2*CLOSE+HIGH+LOW)/4,3);\r\n"
     "MAAA:=((MA1-JAX)/JAX)/3;\r\n"
     "TMP:=MA1-MAAA*MA1;\r\n"
     "J:IF(TMP<=JAX,JAX,DRAWNULL),COLORRED;\r\n"
     "A:TMP,COLORGREEN;\r\n"
     "X:IF(TMP<=JAX,TMP,DRAWNULL),COLORGREEN;",
     "Param#1日平均;"},
    {"JFZX", "飓风智能中线", 2, kSys, "N 1 100 1 5", "ZX:2,MAZX",
     "VAR1:=EMA(EMA(CLOSE,9),9);\r\n"
     "ZX:(VAR1-REF(VAR1,1))/REF(VAR1,1)*1000,COLORSTICK;\r\n"
     "MAZX:MA(ZX,N);",
     "Param#1日平均;"},
    {"LHXJ", "猎狐先觉", 2, kSys, "N 1 100 1 5", "LH:2,MALH",
     "VAR1:=(CLOSE+HIGH+LOW)/3;\r\n"
     "VAR2:=EMA(VAR1,10);\r\n"
     "LH:VAR2-REF(VAR2,1),COLORSTICK;\r\n"
     "MALH:MA(LH,N);",
     "Param#1日平均;"},
    {"LYJH", "猎鹰歼狐", 2, kSys, "N1 1 100 1 36;N2 1 100 1 9", "LY,HU,JH:2",
     "VAR1:=(HHV(HIGH,N1)-CLOSE)/(HHV(HIGH,N1)-LLV(LOW,N1))*100;\r\n"
     "VAR2:=(CLOSE-LLV(LOW,N2))/(HHV(HIGH,N2)-LLV(LOW,N2))*100;\r\n"
     "LY:SMA(VAR2,5,1);\r\n"
     "HU:SMA(VAR1,3,1);\r\n"
     "JH:IF(CROSS(LY,HU) AND LY<30,100,0),COLORSTICK;",
     "Param#1日统计;\r\n"
     "Param#2日统计;"},
    {"NDB", "脑电波", 2, kBuiltin, "M1 2 120 1 5;M2 2 120 1 10", "NDB,MA1,MA2", nullptr, nullptr},
    {"PRICEV", "价格波动率", 2, kSys, "N 1 250 1 20;M 1 100 1 6", "PRICEV,MAPV",
     "PRICEV:100*STD(CLOSE,N)/MA(CLOSE,N);\r\n"
     "MAPV:MA(PRICEV,M);",
     "Param#1日统计;\r\n"
     "Param#2日平均;"},
    {"SC", "二次曲线", 1, kBuiltin, "", "SC", nullptr, nullptr},
    {"TBP-STD", "趋势平衡点", 1, kSys, "", "TBP,DN,UP",
     "APX:=(HIGH+LOW+CLOSE)/3;\r\n"
     "TBP:REF(APX,1)*2-REF(APX,2);\r\n"
     "DN:TBP-(REF(HIGH,1)-REF(LOW,1));\r\n"
     "UP:TBP+(REF(HIGH,1)-REF(LOW,1));",
     nullptr},
    {"XT", "携腾", 2, kSys, "N1 1 100 1 5;N2 1 100 1 10", "XT,MAXT",
     "XT:(MA(CLOSE,N1)-MA(CLOSE,N2))/MA(CLOSE,N2)*100;\r\n"
     "MAXT:MA(XT,N1);",
     "Param#1日平均;\r\n"
     "Param#2日平均;"},
};

// CPBS has the line list ",", which stands for two unnamed lines, one for each DRAWTEXT; the
// trailing comma of DKCOL likewise gives DRAWBAND a third, unnamed line. The two conditions in
// CFJT are opposites, so where they can be evaluated a bar shows either STEPUP or STEPDN. AROON
// falls with the age of the extreme: a high 5 bars back with N = 25 gives (25-5)/25*100 = 80.
const SystemFormulaSource kGroup14[] = {
    {"AROON", "阿隆指标", 2, kSys, "N 1 100 1 25", "AROONUP,AROONDOWN",
     "AROONUP:(N-HHVBARS(HIGH,N))/N*100,COLORRED;\r\n"
     "AROONDOWN:(N-LLVBARS(LOW,N))/N*100,COLORGREEN;",
     "Param#1日统计;"},
    {"CFJT", "财富阶梯", 1, kSys, "N 1 100 1 10", "STEPUP,STEPDN",
     "UPL:=HHV(HIGH,N);\r\n"
     "DNL:=LLV(LOW,N);\r\n"
     "MID:=(UPL+DNL)/2;\r\n"
     "STEPUP:IF(CLOSE>REF(MID,1),DNL,DRAWNULL),COLORRED;\r\n"
     "STEPDN:IF(CLOSE<=REF(MID,1),UPL,DRAWNULL),COLORGREEN;",
     "Param#1日统计;"},
    {"CPBS", "操盘BS点", 1, kSys, "N1 1 100 1 5;N2 1 100 1 10", ",",
     "B:=CROSS(MA(CLOSE,N1),MA(CLOSE,N2));\r\n"
     "S:=CROSS(MA(CLOSE,N2),MA(CLOSE,N1));\r\n"
     "DRAWTEXT(B,LOW*0.98,'B'),COLORRED;\r\n"
     "DRAWTEXT(S,HIGH*1.02,'S'),COLORGREEN;",
     "Param#1日平均;\r\n"
     "Param#2日平均;"},
    {"DKCOL", "多空彩带", 2, kSys, "N1 1 100 1 5;N2 1 100 1 10", "FAST,SLOW,",
     "FAST:EMA(CLOSE,N1);\r\n"
     "SLOW:EMA(CLOSE,N2);\r\n"
     "DRAWBAND(FAST,RGB(255,0,0),SLOW,RGB(0,255,0));",
     "Param#1日平滑;\r\n"
     "Param#2日平滑;"},
    {"FKX", "飞狐线", 1, kSys, "N 1 100 1 20", "FKX,FKUP,FKDN",
     "MID:=(HIGH+LOW+CLOSE*2)/4;\r\n"
     "FKX:EMA(MID,N);\r\n"
     "FKUP:FKX*1.03,DOTLINE;\r\n"
     "FKDN:FKX*0.97,DOTLINE;",
     "Param#1日平滑;"},
    {"GSTQ", "股市天气", 2, kSys, "N 1 100 1 10", "TQ,QING,YIN",
     "VAR1:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;\r\n"
     "TQ:SMA(VAR1,3,1);\r\n"
     "QING:80,DOTLINE;\r\n"
     "YIN:20,DOTLINE;",
     "Param#1日统计;"},
    {"WAVE", "波浪", 2, kSys, "N1 1 100 1 5;N2 1 100 1 34", "WAVE:2,MAWAVE",
     "WAVE:MA(CLOSE,N1)-MA(CLOSE,N2),COLORSTICK;\r\n"
     "MAWAVE:MA(WAVE,N1);",
     "Param#1日平均;\r\n"
     "Param#2日平均;"},
    {"ZJFZ", "资金分歧", 2, kSys, "N 1 100 1 10", "ZJFZ:2,MAZJ",
     "BIG:=SUM(IF(CLOSE>OPEN,AMOUNT,0),N);\r\n"
     "SMALL:=SUM(IF(CLOSE<OPEN,AMOUNT,0),N);\r\n"
     "ZJFZ:(BIG-SMALL)/(BIG+SMALL)*100,COLORSTICK;\r\n"
     "MAZJ:MA(ZJFZ,3);",
     "Param#1日统计;"},
};

// A group without system formulas has null formulas and count 0; the count is what the code tests
// before it touches the pointer.
struct GroupSource {
    const char* name;
    const SystemFormulaSource* formulas;
    int count;
};

// Takes the table by reference so that the compiler deduces its length. Adding or removing a
// formula needs no count to be updated, and passing a plain pointer does not compile.
template <int N>
constexpr GroupSource Group(const char* name, const SystemFormulaSource (&formulas)[N]) {
    return {name, formulas, N};
}

// The index in this array is the group number: it is stored in nType and is what callers pass in.
// Each table kGroupN stands at index N, and groups 0, 9 and 15 have no system formulas. Moving a
// row would renumber the groups after it.
const GroupSource kGroups[kFormulaGroupCount] = {
    {"大势型", nullptr, 0},     Group("超买超卖型", kGroup1), Group("趋势型", kGroup2),  Group("能量型", kGroup3),
    Group("成交量型", kGroup4), Group("均线型", kGroup5),     Group("图表型", kGroup6),  Group("路径型", kGroup7),
    Group("停损型", kGroup8),   {"交易型", nullptr, 0},       Group("神系", kGroup10),   Group("龙系", kGroup11),
    Group("鬼系", kGroup12),    Group("其它系", kGroup13),    Group("特色型", kGroup14), {"用户指标", nullptr, 0},
};

// Needs size of at least 1. The copy stops one byte before the end and the memset has zeroed that
// last byte, so the result is terminated even when the name is cut. The size counts GBK bytes, two
// for a Chinese character.
void CopyName(char* dst, size_t size, const std::string& gbk) {
    std::memset(dst, 0, size);
    std::strncpy(dst, gbk.c_str(), size - 1);
}

// Appends to the record, with nParaNum as both the count and the next free slot, so the record
// must be zeroed beforehand. For example "N 2 100 1 14" gives minimum 2, maximum 100, step 1 and
// default 14.
void FillParams(tag_INDEXINFO& r, const char* params) {
    std::string all(params);
    size_t pos = 0;
    // Entries beyond kMaxFormulaParams are dropped silently. A semicolon at the very end adds no
    // parameter, because pos then equals the size and the loop stops.
    while (pos < all.size() && r.nParaNum < kMaxFormulaParams) {
        size_t end = all.find(';', pos);
        if (end == std::string::npos) end = all.size();
        std::string one = all.substr(pos, end - pos);
        pos = end + 1;
        char name[64] = {};
        float v[4] = {};
        // All five fields must be read, otherwise the entry is skipped without using a slot and
        // the following ones move up. The width 63 leaves room for the terminator in name.
        if (std::sscanf(one.c_str(), "%63s %f %f %f %f", name, &v[0], &v[1], &v[2], &v[3]) != 5) continue;
        tag_ParaInfo& p = r.aPara[r.nParaNum++];
        CopyName(p.acParaName, sizeof p.acParaName, Utf8ToGbk(name));
        p.nMin = v[0];
        p.nMax = v[1];
        p.nStep = v[2];
        p.nDefault = v[3];
        // The working value starts at the default; the other elements of afValue keep the zeros of
        // the cleared record.
        p.afValue[0] = v[3];
    }
}

// Uses nLineNum as count and next slot, like FillParams, and so also needs a zeroed record. Empty
// entries are kept, since the position of a line ties it to its output statement.
void FillLines(tag_INDEXINFO& r, const char* lines) {
    std::string all(lines);
    // An empty list means no lines at all; the loop below would make one unnamed line of it.
    if (all.empty()) return;
    size_t pos = 0;
    // The comparison includes equality so that a trailing comma still yields its unnamed line. In
    // "FAST,SLOW," the size is 10 and pos is 10 after the second comma, so a third pass reads an
    // empty name; it sets pos to 11 and the loop ends.
    while (pos <= all.size() && r.nLineNum < kMaxFormulaLines) {
        size_t end = all.find(',', pos);
        if (end == std::string::npos) end = all.size();
        std::string one = all.substr(pos, end - pos);
        pos = end + 1;
        tag_LineInfo& line = r.aLine[r.nLineNum++];
        size_t colon = one.find(':');
        // Without a colon, substr receives npos and returns the whole entry. "MACD:2" gives the
        // name MACD and type 2, while ":255" gives an empty name and type 255.
        CopyName(line.acLineName, sizeof line.acLineName, Utf8ToGbk(one.substr(0, colon)));
        line.nLineType = colon == std::string::npos ? 0 : std::atoi(one.c_str() + colon + 1);
    }
}

// Owns the record arrays and the texts they point into, and therefore has to outlive every pointer
// handed out. Groups without formulas keep a null entry in records.
struct SystemGroups {
    tag_INDEXINFO* records[kFormulaGroupCount] = {};
    // The GBK texts the records point at, kept for the life of the process.
    std::deque<std::string> texts;

    // The pointer returned lies inside a string owned by texts, so a holder of a record must not
    // free it. A deque does not move its elements on push_back; in a vector, growth would relocate
    // the strings and leave the pointers to short ones, stored inside the string object, dangling.
    // Null stays null, which is how a formula without text or note is marked.
    char* KeepText(const char* utf8) {
        if (!utf8) return nullptr;
        texts.push_back(Utf8ToGbk(utf8));
        return texts.back().data();
    }

    SystemGroups() {
        for (int g = 0; g < kFormulaGroupCount; ++g) {
            const GroupSource& group = kGroups[g];
            if (group.count == 0) continue;
            records[g] = new tag_INDEXINFO[group.count];
            // Must come before the Fill calls, which count upwards from the zeros set here. It
            // also leaves null every pointer and flag that the loop doesn't assign. Clearing raw
            // bytes is valid only while tag_INDEXINFO has no members with constructors, such as a
            // std::string.
            std::memset(static_cast<void*>(records[g]), 0, sizeof(tag_INDEXINFO) * group.count);
            for (int i = 0; i < group.count; ++i) {
                const SystemFormulaSource& s = group.formulas[i];
                tag_INDEXINFO& r = records[g][i];
                CopyName(r.acCode, sizeof r.acCode, Utf8ToGbk(s.code));
                CopyName(r.acName, sizeof r.acName, Utf8ToGbk(s.name));
                r.nType = static_cast<uint8_t>(g);
                r.nDrawMode = s.drawMode;
                r.nDelStatus = s.status;
                FillParams(r, s.params);
                FillLines(r, s.lines);
                r.lpszDefTxt = KeepText(s.text);
                r.lpszParaTxt = KeepText(s.paraText);
                // Looks the note up with the table's UTF-8 code, not with r.acCode, which by now
                // is GBK and may have been cut to its field. The two differ for a Chinese code
                // such as 分时图.
                r.lpszHelp = KeepText(SystemFormulaHelp(s.code));
            }
        }
    }
};

// Built on the first call, and by the rules for local statics only once. The object lives on the
// heap and is not deleted, so the records stay valid even while other static objects are destroyed
// at exit.
SystemGroups& TheSystemGroups() {
    static SystemGroups* groups = new SystemGroups();
    return *groups;
}

}  // namespace

// Accepts every group, including those without system formulas and the last one for user formulas.
// A number outside the range gives null.
const char* GetFormulaGroupName(int group) {
    if (group < 0 || group >= kFormulaGroupCount) return nullptr;
    return GbkText(kGroups[group].name);
}

// The last group is cut off along with invalid numbers, so it reports 0 whatever its table row
// says. The answer comes from kGroups and doesn't cause the records to be built.
int GetSystemGroupCount(int group) {
    if (group < 0 || group >= kFormulaGroupCount - 1) return 0;
    return kGroups[group].count;
}

// The count check also rejects group numbers out of range, which makes the index below valid, and
// it returns null for empty groups without building anything. The array carries no end mark; its
// length is GetSystemGroupCount(group).
tag_INDEXINFO* GetSystemGroupRecords(int group) {
    if (GetSystemGroupCount(group) == 0) return nullptr;
    return TheSystemGroups().records[group];
}
