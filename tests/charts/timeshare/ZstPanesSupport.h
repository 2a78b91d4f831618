// Fixtures of the indicator-pane painting tests: a pane of one formula
// line shown in the volume pane, and readers of the recorded primitives.
#pragma once

#include <functional>
#include <vector>

#include "ZstPaintSupport.h"
#include "formula/indexinfo.h"

namespace zsttest {

struct Panes : PaintFixture {
    Panes() : PaintFixture(1) {
        horizontalPanel();
        layout.OnReSize();
        model().m_nleftblank = 5;
        model().m_nrightblank = 5;
        cfg.HQ_KPCOLOR = ref(103);
        cfg.HQ_KNCOLOR2 = ref(104);
        cfg.HQ_AXISCOLOR = ref(105);
        cfg.HQ_LEVELCOLOR = ref(107);
        sessions.minutes = 240;
        model().currInfo = quote(QStringLiteral("600000"), 1, 10);
        model().m_MaxZb_Mid = 2;
        model().m_MinZb_Mid = -2;
    }
    // A formula of one line in the given style over the given values,
    // shown in the volume pane.
    void show(const char* name, int style, const std::vector<float>& values, const std::vector<float>& prices = {}) {
        const int f = base.engine.add(name, 1);
        base.engine.GetFormula(f)->aLine[0].nLineType = style;
        model().m_nmidzbindex = f;
        std::vector<float> p = prices.empty() ? std::vector<float>(values.size(), 10) : prices;
        model().m_MinuteData = minutes(p);
        model().m_ZbDataMid.assign(values.size(), zb_Unit());
        for (std::size_t i = 0; i < values.size(); ++i) model().m_ZbDataMid[i].SetFloatValue(1, values[i]);
        model().m_LeftNum = 0;
        model().m_DrawNum = static_cast<int>(values.size());
    }
    void draw() { painter().drawZb(1); }
    std::vector<const ZstPrimitive*> strokes() {
        std::vector<const ZstPrimitive*> out;
        for (const ZstPrimitive& p : canvas.primitives()) {
            if (p.kind == ZstPrimitive::Stroke) out.push_back(&p);
        }
        return out;
    }
};

// A formula of one style-0 line whose units the given setter fills.
inline void showKind(Panes& f, int bars, const std::function<void(zb_Unit&, int)>& set) {
    f.show("KDJ", 0, std::vector<float>(static_cast<std::size_t>(bars), 0));
    for (int i = 0; i < bars; ++i) {
        zb_Unit u;
        set(u, i);
        f.model().m_ZbDataMid[static_cast<std::size_t>(i)] = u;
    }
}

inline std::vector<const ZstPrimitive*> ofKind(const ZstRecordingCanvas& c, ZstPrimitive::Kind kind) {
    std::vector<const ZstPrimitive*> out;
    for (const ZstPrimitive& p : c.primitives()) {
        if (p.kind == kind) out.push_back(&p);
    }
    return out;
}

}  // namespace zsttest
