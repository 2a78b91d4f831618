// A K-line model filled by hand for the drawing surface: a 200 x 100 price
// pane at the origin with a price axis of 10 pixels per yuan from 0 to 10,
// five slots 40 apart (bar width 20, half width 10, slot i centred at
// 12 + 40 i), a 200 x 100 bottom pane below it, and a colour of its own for
// every key.
#pragma once

#include <QImage>
#include <QPainter>

#include "charts/kline/DataFxtDrawViewEx.h"
#include "formula/calc_series.h"

namespace kivtest {

using namespace kiv::charts;

struct SurfaceChart {
    SurfaceChart() : surface(model) {
        FxtModel& m = model;
        m.dataFlag = true;
        m.kLineRect = {0, 0, 200, 100};
        m.volRect = {};
        m.zbRect = {0, 120, 200, 100};
        m.m_zbrectHeight = 100;
        m.m_LeftNum = 0;
        m.m_DrawNum = 5;
        m.dPer = 40;
        m.m_dWidth = 20;
        m.m_MinPrice = 0;
        m.m_MaxPrice = 10;
        m.m_PricePerUnit = 10;
        m.m_MaxVol = 1000;
        m.m_bshowtopzbflag = false;
        m.m_bshowmidzbflag = false;
        m.m_bshowbotzbflag = false;
        m.m_bshowf3zbflag = m.m_bshowf4zbflag = m.m_bshowf5zbflag = false;
        m.m_nvolzbindex = 0;
        m.m_nbotzbindex = 1;
        EKivSinHqInfo q;
        q.setcode = 1;
        q.gpcode = QStringLiteral("600000");
        q.gpname = QStringLiteral("浦发银行");
        q.xsflag = 2;
        m.currInfo = q;
        FxtSurfaceColours& c = surface.colours;
        c.HQ_BACKCOLOR = QColor(250, 250, 250);
        c.HQ_KPCOLOR = QColor(255, 0, 0);
        c.HQ_KNCOLOR = QColor(0, 128, 255);
        c.HQ_KNCOLOR2 = QColor(0, 0, 255);
        c.HQ_LEVELCOLOR = QColor(0, 255, 0);
        c.HQ_AXISCOLOR = QColor(255, 0, 255);
        c.HQ_TIMECOLOR2 = QColor(100, 50, 0);
        c.GGK_QK = QColor(255, 255, 0);
        for (std::size_t i = 0; i < 6; ++i) c.HQ_ZBCOLOR[i] = QColor(10 + 40 * static_cast<int>(i), 200, 100);
        surface.formula = [this](int index) -> std::optional<FxtSurfaceFormula> {
            const auto it = formulas.find(index);
            if (it == formulas.end()) return std::nullopt;
            return it->second;
        };
        surface.settings.nklinetype = 0;
    }

    // Bars of (open, high, low, close, volume).
    void bars(std::initializer_list<std::array<float, 5>> list) {
        model.m_AnalyseData.clear();
        int date = 20240311;
        for (const auto& b : list) {
            Analyse_Unit a;
            a.date = date++;
            a.openp = b[0];
            a.highp = b[1];
            a.lowp = b[2];
            a.closep = b[3];
            a.volumn = b[4];
            model.m_AnalyseData.push_back(a);
        }
    }

    // One formula line of that style in the bottom pane (range min..max),
    // with a value per bar.
    void bottomLine(int style, float min, float max, std::initializer_list<float> values, bool user = false,
                    std::uint32_t colour = 0xFFFFFFFFu, int width = 1) {
        FxtSurfaceFormula f;
        f.name = "TEST";
        f.userFormula = user;
        f.lines.push_back({style, colour, width});
        formulas[1] = f;
        model.m_MinZb = min;
        model.m_MaxZb = max;
        model.m_bshowbotzbflag = true;
        model.m_ZbData.clear();
        for (const float v : values) {
            zb_Unit u;
            u.SetFloatValue(1, v);
            model.m_ZbData.push_back(u);
        }
    }

    QImage render() {
        QImage image(200, 230, QImage::Format_RGB32);
        image.fill(QColor(250, 250, 250));
        QPainter p(&image);
        surface.layoutMarks();
        surface.paint(p);
        return image;
    }

    // The colour at a point, as the three components.
    static QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

    FxtModel model;
    DataFxtDrawViewEx surface;
    std::map<int, FxtSurfaceFormula> formulas;
};

}  // namespace kivtest
