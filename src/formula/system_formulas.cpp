#include "formula/system_formulas.h"

#include "formula/gbk_text.h"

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
    const char* code;
    const char* name;
    uint32_t drawMode;
    uint32_t status;
    const char* params;
    const char* lines;
    const char* text;
    const char* paraText;
};

constexpr uint32_t kSys = 0x1;
constexpr uint32_t kBuiltin = 0x1 | 0x8;

const SystemFormulaSource kGroup1[] = {
    {"ACCER", "幅度涨速", 2, kSys, "", "", nullptr, nullptr},
    {"ADTM", "动态买卖气指标", 2, kSys, "", "", nullptr, nullptr},
    {"ATR", "真实波幅", 2, kSys, "", "", nullptr, nullptr},
    {"BB", "布林极限", 2, kBuiltin, "M 2 60 1 6", "BB,MA", nullptr, nullptr},
    {"BIAS", "乖离率", 2, kSys, "", "", nullptr, nullptr},
    {"BIAS36", "三六乖离", 2, kSys, "", "", nullptr, nullptr},
    {"BIAS-QL", "乖离率-传统版", 2, kSys, "", "", nullptr, nullptr},
    {"CCI", "商品路径指标", 2, kSys, "", "", nullptr, nullptr},
    {"DKX", "多空线", 2, kSys, "", "", nullptr, nullptr},
    {"KD", "随机指标KD", 2, kSys, "", "", nullptr, nullptr},
    {"KDJ", "随机指标", 2, kSys, "N 2 90 2 9;M1 2 30 1 3;M2 2 30 1 3", "K,D,J",
     "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;\r\nK:SMA(RSV,M1,1);\r\n"
     "D:SMA(K,M2,1);\r\nJ:3*K-2*D;",
     "Param#1日RSV;\r\nParam#2日K值平滑;\r\nParam#3日D值平滑;"},
    {"KDJ-KIV", "随机指标(快速)", 2, kBuiltin, "N 2 90 1 9;M 2 30 1 3", "K,D,J", nullptr, nullptr},
    {"LWR", "威廉指标LWR", 2, kSys, "", "", nullptr, nullptr},
    {"MARSI", "相对强弱平均线", 2, kSys, "", "", nullptr, nullptr},
    {"MFI", "资金流量指标", 2, kSys, "", "", nullptr, nullptr},
    {"MTM", "动量线", 2, kSys, "", "", nullptr, nullptr},
    {"OSC", "变动速率线", 2, kSys, "", "", nullptr, nullptr},
    {"ROC", "变动率指标", 2, kSys, "", "", nullptr, nullptr},
    {"RSI", "相对强弱指标", 2, kSys, "", "", nullptr, nullptr},
    {"SKDJ", "慢速随机指标", 2, kSys, "", "", nullptr, nullptr},
    {"UDL", "引力线", 2, kSys, "", "", nullptr, nullptr},
    {"WIDTH", "布林极限宽", 2, kBuiltin, "M 1 60 1 6", "WIDTH,MA", nullptr, nullptr},
    {"WR", "威廉指标", 2, kSys, "", "", nullptr, nullptr},
};

const SystemFormulaSource kGroup2[] = {
    {"ASI", "振动升降指标", 2, kBuiltin, "M 2 60 1 6", "ASI,MA", nullptr, nullptr},
    {"CHO", "佳庆指标", 2, kSys, "", "", nullptr, nullptr},
    {"CYE", "趋势指标", 2, kSys, "", "", nullptr, nullptr},
    {"DMA", "平均差", 2, kSys, "", "", nullptr, nullptr},
    {"DMI", "趋向指标", 2, kSys, "", "", nullptr, nullptr},
    {"DPO", "区间震荡线", 2, kSys, "", "", nullptr, nullptr},
    {"EMV", "简易波动指标", 2, kSys, "", "", nullptr, nullptr},
    {"GDX", "鬼道线", 1, kSys, "", "", nullptr, nullptr},
    {"JLHB", "绝路航标", 2, kSys, "", "", nullptr, nullptr},
    {"JS", "加速线", 2, kSys, "", "", nullptr, nullptr},
    {"MACD", "平滑异同平均", 0, kSys, "SHORT 2 200 1 12;LONG 2 200 2 26;MID 2 200 1 9",
     "DIF,DEA,MACD:2",
     "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\nDEA:EMA(DIF,MID);\r\n"
     "MACD:(DIF-DEA)*2,COLORSTICK;",
     "Param#1日短期平均;\r\nParam#2日长期平均;\r\nParam#3日DEA平滑;"},
    {"QACD", "快速异同平均", 2, kSys, "", "", nullptr, nullptr},
    {"TRIX", "三重指数平均线", 2, kSys, "", "", nullptr, nullptr},
    {"UOS", "终极指标", 2, kSys, "", "", nullptr, nullptr},
    {"VMACD", "量平滑异同平均", 2, kSys, "", "", nullptr, nullptr},
    {"VPT", "量价曲线", 2, kSys, "", "", nullptr, nullptr},
    {"WVAD", "威廉变异离散量", 2, kSys, "", "", nullptr, nullptr},
};

const SystemFormulaSource kGroup3[] = {
    {"BRAR", "情绪指标", 2, kSys, "", "", nullptr, nullptr},
    {"CR", "带状能量线", 2, kSys, "", "", nullptr, nullptr},
    {"MASS", "梅斯线", 2, kSys, "", "", nullptr, nullptr},
    {"NVI", "负成交量", 2, kBuiltin, "平均线参数 2 120 1 72", "NVI,MA", nullptr, nullptr},
    {"PCNT", "幅度比", 2, kSys, "", "", nullptr, nullptr},
    {"PSY", "心理线", 2, kSys, "", "", nullptr, nullptr},
    {"PVI", "正成交量", 2, kBuiltin, "平均线参数 2 250 1 72", "PVI,MA", nullptr, nullptr},
    {"VR", "成交量变异率", 2, kSys, "", "", nullptr, nullptr},
    {"WAD", "威廉多空力度线", 2, kSys, "", "", nullptr, nullptr},
};

const SystemFormulaSource kGroup4[] = {
    {"AMO", "成交金额", 128, kSys, "", "", nullptr, nullptr},
    {"OBV", "累积能量线", 2, kSys, "", "", nullptr, nullptr},
    {"VOL", "成交量", 128, kSys, "M1 2 500 1 5;M2 2 500 1 10", "VOLUME:3,MAVOL1,MAVOL2",
     "VOLUME:VOL,VOLSTICK;\r\nMAVOL1:MA(VOLUME,M1);\r\nMAVOL2:MA(VOLUME,M2);",
     "Param#1日均量;\r\nParam#2日均量;"},
    {"VRSI", "相对强弱量", 2, kSys, "", "", nullptr, nullptr},
};

const SystemFormulaSource kGroup5[] = {
    {"分时图", "分时图", 1, kSys, "", ":255", "DRAWNULL,NODRAW;", nullptr},
    {"裸K线", "裸K线", 1, kSys, "", "", nullptr, nullptr},
    {"ACD", "升降线", 2, kSys, "", "", nullptr, nullptr},
    {"AMV", "成本价均线", 1, kSys, "", "", nullptr, nullptr},
    {"BBI", "多空均线", 1, kSys, "", "", nullptr, nullptr},
    {"BBIBOLL", "多空布林线", 1, kSys, "", "", nullptr, nullptr},
    {"EXPMA", "指数平均线", 1, kSys, "", "", nullptr, nullptr},
    {"EXPMA_S", "指数平均线(短)", 1, kSys, "", "", nullptr, nullptr},
    {"HMA", "高价平均线", 1, kSys, "", "", nullptr, nullptr},
    {"LMA", "低价平均线", 1, kSys, "", "", nullptr, nullptr},
    {"MA", "均线", 1, kSys,
     "M1 0 1000 1 5;M2 0 1000 1 10;M3 0 1000 1 20;M4 0 1000 1 60;M5 0 1000 1 0;"
     "M6 0 1000 1 0;M7 0 1000 1 0",
     "MA1,MA2,MA3,MA4,MA5,MA6,MA7",
     "MA1:MA(CLOSE,M1);\r\nMA2:MA(CLOSE,M2);\r\nMA3:MA(CLOSE,M3);\r\nMA4:MA(CLOSE,M4);\r\n"
     "MA5:MA(CLOSE,M5);\r\nMA6:MA(CLOSE,M6);\r\nMA7:MA(CLOSE,M7);",
     "Param#1日移动平均;\r\nParam#2日移动平均;\r\nParam#3日移动平均;\r\nParam#4日移动平均;\r\n"
     "Param#5日移动平均;\r\nParam#6日移动平均;\r\nParam#7日移动平均;"},
    {"VMA", "变异平均线", 1, kSys, "", "", nullptr, nullptr},
};

const SystemFormulaSource kGroup6[] = {
    {"PUCU", "普量", 2, kSys, "", "", nullptr, nullptr},
    {"ZXNH", "自适应逆回", 1, kBuiltin, "", "ZXNH", nullptr, nullptr},
};

const SystemFormulaSource kGroup7[] = {
    {"BOLL", "布林线", 10, kSys, "M 2 999 2 20", "BOLL,UB,LB",
     "BOLL:MA(CLOSE,M);\r\nUB:BOLL+2*STD(CLOSE,M);\r\nLB:BOLL-2*STD(CLOSE,M);",
     "Param#1日布林线;"},
    {"BOLL-M", "布林线-传统版", 10, kBuiltin, "M 2 999 1 20", "BOLL,UB,LB", nullptr, nullptr},
    {"ENE", "轨道线", 1, kSys, "", "", nullptr, nullptr},
    {"MIKE", "麦克支撑压力", 1, kSys, "", "", nullptr, nullptr},
    {"PBX", "瀑布线", 1, kSys, "", "", nullptr, nullptr},
    {"XS", "薛斯通道", 1, kSys, "", "", nullptr, nullptr},
    {"XS2", "薛斯通道II", 1, kSys, "", "", nullptr, nullptr},
    {"ENE-S", "轨道线(短)", 1, kSys, "", "", nullptr, nullptr},
};

const SystemFormulaSource kGroup8[] = {
    {"SAR", "抛物线指标", 74, kBuiltin | 0x4,
     "天数参数 2 120 2 4;加速因子参数 1 120 1 2;加速因子增量 1 120 1 2;反向临界参数 1 120 2 20",
     "SAR:4", nullptr, nullptr},
    {"VTY", "波动止损", 74, kBuiltin, "天数参数 2 120 1 4;反向临界参数 1 120 1 20", "VTY:4",
     nullptr, nullptr},
};

const SystemFormulaSource kGroup10[] = {
    {"SG-NDB", "神系脑电波", 2, kSys, "", "", nullptr, nullptr},
};

const SystemFormulaSource kGroup11[] = {
    {"ADVOL", "龙系离散量", 2, kSys, "", "", nullptr, nullptr},
    {"LON", "龙系长线", 2, kSys, "", "", nullptr, nullptr},
    {"SHT", "龙系短线", 2, kSys, "", "", nullptr, nullptr},
    {"SLZT", "神龙在天", 1, kSys, "", "", nullptr, nullptr},
    {"ZLJC", "主力进出", 2, kSys, "", "", nullptr, nullptr},
    {"ZLMM", "主力买卖", 2, kSys, "", "", nullptr, nullptr},
};

const SystemFormulaSource kGroup12[] = {
    {"CYW", "主力控盘", 2, kSys, "", "", nullptr, nullptr},
};

const SystemFormulaSource kGroup13[] = {
    {"CDP-STD", "逆势操作", 1, kSys, "", "", nullptr, nullptr},
    {"CJDX", "超级短线", 2, kSys, "", "", nullptr, nullptr},
    {"HISV", "历史波动率", 2, kSys, "", "", nullptr, nullptr},
    {"JAX", "济安线", 1, kSys, "", "", nullptr, nullptr},
    {"JFZX", "飓风智能中线", 2, kSys, "", "", nullptr, nullptr},
    {"LHXJ", "猎狐先觉", 2, kSys, "", "", nullptr, nullptr},
    {"LYJH", "猎鹰歼狐", 2, kSys, "", "", nullptr, nullptr},
    {"NDB", "脑电波", 2, kBuiltin, "M1 2 120 1 5;M2 2 120 1 10", "NDB,MA1,MA2", nullptr, nullptr},
    {"PRICEV", "价格波动率", 2, kSys, "", "", nullptr, nullptr},
    {"SC", "二次曲线", 1, kBuiltin, "", "SC", nullptr, nullptr},
    {"TBP-STD", "趋势平衡点", 1, kSys, "", "", nullptr, nullptr},
    {"XT", "携腾", 2, kSys, "", "", nullptr, nullptr},
};

const SystemFormulaSource kGroup14[] = {
    {"AROON", "阿隆指标", 2, kSys, "", "", nullptr, nullptr},
    {"CFJT", "财富阶梯", 1, kSys, "", "", nullptr, nullptr},
    {"CPBS", "操盘BS点", 1, kSys, "", "", nullptr, nullptr},
    {"DKCOL", "多空彩带", 2, kSys, "", "", nullptr, nullptr},
    {"FKX", "飞狐线", 1, kSys, "", "", nullptr, nullptr},
    {"GSTQ", "股市天气", 2, kSys, "", "", nullptr, nullptr},
    {"WAVE", "波浪", 2, kSys, "", "", nullptr, nullptr},
    {"ZJFZ", "资金分歧", 2, kSys, "", "", nullptr, nullptr},
};

struct GroupSource {
    const char* name;
    const SystemFormulaSource* formulas;
    int count;
};

template <int N>
constexpr GroupSource Group(const char* name, const SystemFormulaSource (&formulas)[N]) {
    return {name, formulas, N};
}

const GroupSource kGroups[kFormulaGroupCount] = {
    {"大势型", nullptr, 0},
    Group("超买超卖型", kGroup1),
    Group("趋势型", kGroup2),
    Group("能量型", kGroup3),
    Group("成交量型", kGroup4),
    Group("均线型", kGroup5),
    Group("图表型", kGroup6),
    Group("路径型", kGroup7),
    Group("停损型", kGroup8),
    {"交易型", nullptr, 0},
    Group("神系", kGroup10),
    Group("龙系", kGroup11),
    Group("鬼系", kGroup12),
    Group("其它系", kGroup13),
    Group("特色型", kGroup14),
    {"用户指标", nullptr, 0},
};

void CopyName(char* dst, size_t size, const std::string& gbk) {
    std::memset(dst, 0, size);
    std::strncpy(dst, gbk.c_str(), size - 1);
}

void FillParams(tag_INDEXINFO& r, const char* params) {
    std::string all(params);
    size_t pos = 0;
    while (pos < all.size() && r.nParaNum < kMaxFormulaParams) {
        size_t end = all.find(';', pos);
        if (end == std::string::npos) end = all.size();
        std::string one = all.substr(pos, end - pos);
        pos = end + 1;
        char name[64] = {};
        float v[4] = {};
        if (std::sscanf(one.c_str(), "%63s %f %f %f %f", name, &v[0], &v[1], &v[2], &v[3]) != 5) continue;
        tag_ParaInfo& p = r.aPara[r.nParaNum++];
        CopyName(p.acParaName, sizeof p.acParaName, Utf8ToGbk(name));
        p.nMin = v[0];
        p.nMax = v[1];
        p.nStep = v[2];
        p.nDefault = v[3];
        p.afValue[0] = v[3];
    }
}

void FillLines(tag_INDEXINFO& r, const char* lines) {
    std::string all(lines);
    if (all.empty()) return;
    size_t pos = 0;
    while (pos <= all.size() && r.nLineNum < kMaxFormulaLines) {
        size_t end = all.find(',', pos);
        if (end == std::string::npos) end = all.size();
        std::string one = all.substr(pos, end - pos);
        pos = end + 1;
        tag_LineInfo& line = r.aLine[r.nLineNum++];
        size_t colon = one.find(':');
        CopyName(line.acLineName, sizeof line.acLineName, Utf8ToGbk(one.substr(0, colon)));
        line.nLineType = colon == std::string::npos ? 0 : std::atoi(one.c_str() + colon + 1);
    }
}

struct SystemGroups {
    tag_INDEXINFO* records[kFormulaGroupCount] = {};
    // The GBK texts the records point at, kept for the life of the process.
    std::deque<std::string> texts;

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
            }
        }
    }
};

SystemGroups& TheSystemGroups() {
    static SystemGroups* groups = new SystemGroups();
    return *groups;
}

}  // namespace

const char* GetFormulaGroupName(int group) {
    if (group < 0 || group >= kFormulaGroupCount) return nullptr;
    return GbkText(kGroups[group].name);
}

int GetSystemGroupCount(int group) {
    if (group < 0 || group >= kFormulaGroupCount - 1) return 0;
    return kGroups[group].count;
}

tag_INDEXINFO* GetSystemGroupRecords(int group) {
    if (GetSystemGroupCount(group) == 0) return nullptr;
    return TheSystemGroups().records[group];
}
