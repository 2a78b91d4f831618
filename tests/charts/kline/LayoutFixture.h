// A K-line model and its layout as the chart builds them, without a window:
// texts 6 points a character and 14 high, every skin image 8 x 6, distinct
// colours, and the formulas named by index.
#pragma once

#include <map>
#include <ostream>
#include <stdexcept>
#include <memory>
#include <string>

#include "charts/kline/FxtLayout.h"
#include "charts/kline/FxtModel.h"

namespace kiv::charts {

// Has to stand in the namespace of FxtRect: GoogleTest finds it by argument-dependent lookup and
// then prints the four numbers in a failed comparison.
inline void PrintTo(const FxtRect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

}  // namespace kiv::charts

namespace kivtest {

using namespace kiv::charts;

// Formulas by index: 0 VOL, 1 MACD, 2 OBV, 3 AMO, 4 KDJ, 5 MA, 6 a main-pane
// formula that replaces the candles.
class NamedFormulas : public FxtCalcEngine {
public:
    // An index outside 0 to 6 gives nullopt. Each formula reports three lines, and only index 6
    // has a main mode other than 0.
    std::optional<FxtFormulaTraits> traits(int index) const override {
        static const char* const kNames[] = {"VOL", "MACD", "OBV", "AMO", "KDJ", "MA", "CANDLES"};
        if (index < 0 || index > 6) return std::nullopt;
        FxtFormulaTraits t;
        t.name = kNames[index];
        t.lineCount = 3;
        t.mainMode = index == 6 ? 512 : 0;
        return t;
    }
    // Compares whole names with case. Reading traits(i) unchecked is sound because the loop stays
    // within 0 to 6; enlarge both limits together with the table.
    std::optional<int> find(const QString& name) const override {
        for (int i = 0; i <= 6; ++i)
            if (traits(i)->name == name.toStdString()) return i;
        return std::nullopt;
    }
    // Nothing is calculated: a null run leaves the outputs to the test, which fills them by hand.
    std::unique_ptr<FxtCalcRun> calculate(int, const FxtCalcInput&) override { return nullptr; }
    std::string drawText(int) const override { return {}; }
};

// Tests name the fields in braces, as in {.vertical = true, .nftnum = 2}, which requires the order
// of declaration, so reordering fields breaks them.
struct LayoutModes {
    double width = 800;
    double height = 500;
    bool twomode = false;
    bool vertical = false;
    bool dyna = false;  // with m_bzsmode (set by default): the compact layout
    bool heri = false;
    bool tirb = false;
    bool framed = false;
    int nftnum = 2;
    bool maximised = false;
    int maxIndex = 0;
};

inline FxtLabelColours testColours() {
    FxtLabelColours c;
    // Starting at 10 and stepping by 12, the sixteen entries end at n = 190, and the first is (10,
    // 245, 70). Up to 21 entries fit; the next would pass 255, which is no valid component.
    int n = 10;
    for (std::optional<QColor>* e :
         {&c.HQ_GRAPHCOLOR, &c.HQ_TIMECOLOR, &c.HQ_TIMECOLOR2, &c.HQ_LEVELCOLOR, &c.HQ_FXTHERICOLOR,
          &c.FULLFXT_LABELNAMECOLOR, &c.HQ_FXTZQSEG_TXTCOLOR, &c.HQ_FXTZQSEG_BACKCOLOR, &c.HQ_FXTZQSEG_TXTCOLOR2,
          &c.HQ_FXTZQSEG_BACKCOLOR2, &c.HQ_FXTZQSEG_LINECOLOR, &c.XSKX_K1_AreaColor, &c.GGHQ4_LabTxtColor,
          &c.GGHQ4_LabBackColor, &c.GGHQ4_BtnFrameColor2, &c.PZDJSZ_FxtDjColor1}) {
        *e = QColor(n, 255 - n, (n * 7) % 256);
        n += 12;
    }
    c.HQ_BACKCOLOR = QColor(250, 250, 250);
    c.HQ_BACKCOLOR_FULLFXT = QColor(240, 240, 250);
    for (std::size_t i = 0; i < 6; ++i) c.HQ_ZBCOLOR[i] = QColor(200, static_cast<int>(i) * 40, 30);
    c.HQ_FXTHERIALPHA = 1;
    return c;
}

// The model and layout of a chart built the way the view builds it.
struct LayoutChart {
    // The model keeps a pointer to engine and the layout refers to the model, so the members are
    // declared in that order and a chart should not be copied.
    explicit LayoutChart(const LayoutModes& modes = {}) : layout(model) {
        FxtModel& m = model;
        m.setCalcEngine(&engine);
        m.fqArray = {QStringLiteral("不复权"), QStringLiteral("前复权"), QStringLiteral("后复权")};
        m.m_strzq = QStringLiteral("周期");
        m.m_btwomode = modes.twomode;
        m.m_bheriflag = modes.heri;
        m.m_nftnum = modes.nftnum;
        m.m_nlastftnum = modes.nftnum;
        m.m_nvolzbindex = 0;
        m.m_nmidzbindex = 0;
        // With two panes the bottom one shows VOL; otherwise VOL stands in the middle pane and
        // MACD at the bottom.
        m.m_nbotzbindex = modes.twomode ? 0 : 1;
        m.m_nf3zbindex = 4;
        m.m_nf4zbindex = 1;
        m.m_nf5zbindex = 4;
        // The text measure and the image size are set before any label is laid out, so frames
        // don't depend on installed fonts or skins: four characters are 24 wide and 14 high.
        layout.setMeasure(fixedWidthMeasure(6, 14));
        layout.setImageSize([](const QString&, const QString&) { return FxtSize{8, 6}; });
        layout.colours = testColours();
        layout.settings.btirbflag = modes.tirb;
        layout.settings.m_bZstFxtBtn_Frame = modes.framed;
        layout.settings.nftnum_fxt = modes.nftnum;
        m.layoutPanes(modes.width, modes.height, 0);
        layout.InfoRect = {0, 1, modes.width - 60, m.titleHeight};
        layout.addExternal(QStringLiteral("drawView"));
        layout.layoutLabel();
        layout.addExternal(QStringLiteral("m_zqsegment"));
        layout.setFrame({0, 0, modes.width, modes.height});
        layout.createFunctionLabels();
        // The mode flags are set only after the labels have been created in the default form. The
        // second setFrame below is what applies them; without it the frames would still be those
        // of the default form.
        m.m_bdynaMode = modes.dyna;
        m.m_bkivvertmode = modes.vertical;
        m.m_bftmaxflag = modes.maximised;
        m.m_nftmaxindex = modes.maxIndex;
        layout.setFrame({0, 0, modes.width, modes.height});
    }

    FxtLabel& label(const char* name) {
        FxtLabel* l = layout.board().get(QString::fromLatin1(name));
        // Throwing with the name makes a misspelt or missing label fail the test by name instead
        // of through a null pointer.
        if (!l) throw std::runtime_error(name);
        return *l;
    }
    // axisArray holds positions on the board, not labels, so i counts axis labels only.
    FxtLabel& axis(std::size_t i) { return layout.board().at(layout.axisArray.at(i)); }

    NamedFormulas engine;
    FxtModel model;
    FxtLayout layout;
};

}  // namespace kivtest
