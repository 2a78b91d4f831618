// A chart ready for its caption pass: the layout fixture's model and
// labels, a small book of formula records (VOL, MACD, MA and KDJ at indexes
// 0, 1, 5 and 4), distinct header colours and a quote with two decimals.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "charts/kline/FxtCaption.h"
#include "formula/calc_series.h"

namespace kivtest {

// The defaults of colour and width go into a record unchanged, so a line given by name only, such
// as {"DIF"}, has colour 0xFFFFFFFF and width 0.
struct LineSpec {
    std::string name;  // GB18030 bytes
    std::uint32_t colour = 0xFFFFFFFFu;
    int width = 0;
};

// Starts from a zeroed record, so fields not set here stay 0 and short codes and names are padded
// with zero bytes. nParaNum takes the whole count of params while only the first 16 are stored, so
// pass at most 16.
inline tag_INDEXINFO makeRecord(std::int16_t no, const std::string& code, const std::vector<float>& params,
                                const std::vector<LineSpec>& lines) {
    tag_INDEXINFO r{};
    r.nIndexNo = no;
    // A code that fills acCode is stored without a terminator, so readers must bound their
    // comparison by the array's size, as FindFormula does.
    std::memcpy(r.acCode, code.data(), std::min(code.size(), sizeof r.acCode));
    r.nParaNum = static_cast<std::uint8_t>(params.size());
    for (std::size_t i = 0; i < params.size() && i < 16; ++i) {
        r.aPara[i].nDefault = params[i];
        // The same value goes into each period slot, so a test may change the chart's period
        // without changing the formula's parameters.
        for (int j = 0; j < kParamPeriodSlots; ++j) r.aPara[i].afValue[j] = params[i];
    }
    r.nLineNum = static_cast<std::uint8_t>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::memcpy(r.aLine[i].acLineName, lines[i].name.data(), std::min(lines[i].name.size(), std::size_t{16}));
        r.aLine[i].nColor = lines[i].colour;
        r.aLine[i].nLineWidth = lines[i].width;
    }
    return r;
}

class Book : public FxtFormulaBook {
public:
    Book() {
        records[0] = makeRecord(100, "VOL", {5, 10}, {{"VOLUME"}, {"MAVOL1"}, {"MAVOL2"}});
        records[1] = makeRecord(101, "MACD", {12, 26, 9}, {{"DIF"}, {"DEA"}, {"MACD"}});
        records[4] = makeRecord(104, "KDJ", {9, 3, 3}, {{"K"}, {"D"}, {"J"}});
        // The two trailing zeros are parameters that are not in use: the tests expect the title
        // MA(5,10,20,60), without them.
        records[5] = makeRecord(105, "MA", {5, 10, 20, 60, 0, 0}, {{"MA1"}, {"MA2"}, {"MA3"}, {"MA4"}});
    }
    // The pointer refers to the map's own node. It survives the adding of other records and ends
    // when this record is erased or the book is destroyed.
    const tag_INDEXINFO* GetFormula(int index) const override {
        const auto it = records.find(index);
        return it == records.end() ? nullptr : &it->second;
    }
    // Scans in index order, so the lowest index wins when two records share a code.
    const tag_INDEXINFO* FindFormula(const char* name) const override {
        for (const auto& [i, r] : records)
            if (std::strncmp(r.acCode, name, sizeof r.acCode) == 0) return &r;
        return nullptr;
    }
    // The catalogue starts empty, so this gives nullopt until a test adds an entry under the
    // formula's number (101 for MACD, not its index 1).
    std::optional<std::vector<int>> params(std::int16_t no) const override {
        const auto it = catalogue.find(no);
        if (it == catalogue.end()) return std::nullopt;
        return it->second;
    }
    std::map<int, tag_INDEXINFO> records;
    std::map<std::int16_t, std::vector<int>> catalogue;
};

// One bar's outputs: plain values, NaN for a missing one.
inline zb_Unit unitOf(const std::vector<float>& values) {
    zb_Unit u;
    // Outputs are numbered from 1: values[0] becomes output 1.
    for (std::size_t i = 0; i < values.size(); ++i) u.SetFloatValue(static_cast<std::int32_t>(i + 1), values[i]);
    return u;
}

inline FxtCaptionColours captionColours() {
    FxtCaptionColours c;
    c.HQ_KPCOLOR = QColor(230, 0, 0);
    c.HQ_KNCOLOR = QColor(0, 160, 0);
    c.FULLFXT_LABELNUMCOLOR = QColor(1, 2, 3);
    c.FULLFXT_NAMECOLOR = QColor(4, 5, 6);
    c.FULLFXT_CODECOLOR = QColor(7, 8, 9);
    c.priceUp = QColor(250, 10, 10);
    c.priceDown = QColor(10, 250, 10);
    c.priceLevel = QColor(100, 100, 100);
    return c;
}

struct CaptionChart : LayoutChart {
    // The base is built first, so the layout exists when the caption binds to it. The caption also
    // keeps to this object's book, which is declared before it and so outlives it.
    explicit CaptionChart(const LayoutModes& modes = {}) : LayoutChart(modes), caption(layout) {
        caption.setFormulas(&book);
        caption.colours = captionColours();
        EKivSinHqInfo q;
        q.setcode = 1;
        q.dataPreMac = 2;
        q.gpname = QStringLiteral("浦发银行");
        q.gpcode = QStringLiteral("600000");
        model.currInfo = q;
        model.m_nsetcode = 1;
        model.m_gglb = QStringLiteral("AGG");
        // A share: its bars count shares, a hundred a hand.
        model.m_fvolunit = 100;
        // Index 5 is the MA record of the book, so the main pane's caption shows the averages.
        model.m_ntopzbindex = 5;
    }
    // Bars closing at the given prices, dated from 2024-01-02, one unit of
    // outputs per bar in every pane.
    void bars(const std::vector<float>& closes, int period = 4) {
        FxtModel& m = model;
        m.periodIndex = period;
        m.m_AnalyseData.clear();
        for (std::size_t i = 0; i < closes.size(); ++i) {
            Analyse_Unit b{};
            // Plain integer addition: two bars get 20240102 and 20240103, and beyond 30 bars the
            // numbers stop being calendar dates.
            b.date = 20240102 + static_cast<int>(i);
            // Seconds since midnight: 52200 is shown as 14:30.
            b.time = 14 * 3600 + 30 * 60;
            b.closep = closes[i];
            // Fixed offsets make every price of a bar distinct: a close of 11 gives open 10.9,
            // high 11.2 and low 10.7.
            b.openp = closes[i] - 0.1f;
            b.highp = closes[i] + 0.2f;
            b.lowp = closes[i] - 0.3f;
            b.volumn = 100000;
            b.amount = 123456789.0f;
            m.m_AnalyseData.push_back(b);
        }
        m.m_ReadNum = static_cast<int>(closes.size());
        // The cursor rests on the last bar; with an empty list it becomes -1.
        m.cursor = m.m_ReadNum - 1;
        const zb_Unit u = unitOf({1.5f, 2.25f, 3.125f, 4});
        // Each pane gets as many units as there are bars, so the cursor can index bars and outputs
        // alike. Tests that need other outputs replace them after this call.
        for (auto* v : {&m.m_ZbDataTop, &m.m_ZbDataMid, &m.m_ZbData, &m.m_ZbDataf3, &m.m_ZbDataf4, &m.m_ZbDataf5})
            v->assign(closes.size(), u);
    }
    FxtLabel& title(std::size_t i) { return layout.board().at(layout.titleArray.at(i)); }
    FxtLabel& tagged(int tag) { return layout.board().at(layout.board().viewWithTag(tag)); }

    Book book;
    FxtCaption caption;
};

inline const float kNoValueMarker = kNoValue;

}  // namespace kivtest
