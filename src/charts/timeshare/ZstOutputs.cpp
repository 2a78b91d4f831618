// Output records: the engine's output buffers stored one record per minute
// by draw kind, the caption-line queries, and the volume text.
#include <algorithm>

#include "charts/common/FxtOutputKinds.h"
#include "charts/timeshare/ZstModel.h"
#include "formula/vol_unit.h"
#include "quote/core/Gb18030Text.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

namespace {

// Decodes the whole fixed-size name field. A name that does not decode comes back empty, which
// IsNoLineType treats as a line without a caption.
QString lineName(const tag_LineInfo& line) {
    return kiv::quote::DecodeGb18030Field(QByteArrayView(line.acLineName, sizeof line.acLineName)).value_or(QString());
}

}  // namespace

void ZstModel::ProcessCalc(const tag_INDEXINFO& formula, float* const* outputs, int n,
                           std::vector<zb_Unit>& records) const {
    // Leaves records as they were, so a caller that reuses the vector still holds its earlier
    // contents.
    if (formula.nLineNum == 0 || n <= 0) return;
    std::vector<FxtOutputLine> lines;
    // Every output buffer must hold at least this many floats: 1442 for n = 240.
    const std::size_t size = 6 * static_cast<std::size_t>(n) + 2;
    // Stops at the first null buffer instead of skipping it, so entry i of lines always describes
    // formula line i.
    for (int i = 0; i < formula.nLineNum && i < kMaxFormulaLines && outputs[i]; ++i) {
        lines.push_back({outputs[i], size, formula.aLine[i].nLineType});
    }
    const ZstFormulaEngine* engine = engine_;
    const FxtDrawText drawText = [engine](int number) { return engine ? engine->GetDrawText(number) : std::string(); };
    // The icon type is read at the last drawn minute; past the buffer, at
    // the last value of its plane.
    kiv::charts::ProcessCalc(lines, n, records, m_DrawNum, drawText);
}

std::optional<KivRgba> ZstModel::GetLineColor(const tag_INDEXINFO* formula, int index) const {
    if (!formula) return KivRgba{0, 0, 0, 0};
    if (formula->nLineNum == 0 || index < 0 || index >= formula->nLineNum || index >= kMaxFormulaLines) {
        return std::nullopt;
    }
    const auto own = [&](int x) {
        const tag_LineInfo& line = formula->aLine[x];
        return EKivGetData::IsRgbColor(line.nColor) && line.nLineWidth > 0;
    };
    if (own(index)) return EKivGetData::GetNSColor2(formula->aLine[index].nColor);
    int before = 0;
    for (int x = 0; x < index; ++x) before += own(x) ? 0 : 1;
    if (!colorcfg) return std::nullopt;
    constexpr int kPalette = static_cast<int>(sizeof(tagEKIVCLRCFG::HQ_ZBCOLOR) / sizeof(_EKIVCOLORREF));
    return EKivGetData::GetNSColor(colorcfg->HQ_ZBCOLOR[before % kPalette]);
}

bool ZstModel::IsNoLineType(int kind, const QString& name) {
    if (kind >= 1 && kind <= 19) return true;
    return name.isEmpty() || name.size() > 7;
}

// Answers a zero-based line index, or count + 1 when no line from there on has a caption; a null
// formula gives 0. Record values are numbered from 1, hence x + 1 in the type lookup.
int ZstModel::GetFirstLineIndex(const tag_INDEXINFO* formula, int from, const zb_Unit* unit) const {
    if (!formula) return 0;
    const int count = formula->nLineNum;
    if (!unit || from > count) return count + 1;
    for (int x = std::max(from, 0); x < count; ++x) {
        if (!IsNoLineType(unit->GetZbType(x + 1), lineName(formula->aLine[x]))) return x;
    }
    return count + 1;
}

QString ZstModel::formatVol(float volume) const {
    const std::int16_t setcode = static_cast<std::int16_t>(currInfo ? currInfo->setcode : 0);
    const std::int16_t type = getMarketTypeFromSetCode(setcode);
    float unit = 1;
    if (!m_zqdm.isEmpty()) unit = GetVolUnit(setcode, m_zqdm.toUtf8().constData());
    // A market type outside 100 to 105 gives an empty text.
    if (type < 100 || type > 105) return {};
    // The engine's volume times its unit: trading units, an index's as
    // they come (docs/protocol.md, "Volume units").
    const double v = static_cast<double>(unit) * volume;
    // Both limits are exclusive: 10000 prints as it is, 10001 as 1.0万, and exactly 100000000 still
    // as 10000.0万.
    if (v > 100000000) return QString::asprintf("%.1f", v / 100000000) + QStringLiteral("亿");
    if (v > 10000) return QString::asprintf("%.1f", v / 10000) + QStringLiteral("万");
    return QString::asprintf("%.0f", v);
}

}  // namespace kiv::charts
