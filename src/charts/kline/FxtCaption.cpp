// The full caption pass: the bar choice, the detail panel, the price rows,
// the strip header with the date and change under the bottom pane, and the
// moving-average row with the header pairs packed left to right.
#include "charts/kline/FxtCaption.h"

#include <algorithm>

namespace kiv::charts {

namespace {

const char* const kMaLabels[] = {"preMa5", "preMa10", "preMa20", "preMa60", "preMa120", "preMa240",
                                 "pMA5",   "pMA10",   "pMA20",   "pMA60",   "pMA120",   "pMA240"};

}  // namespace

FxtLabel* FxtCaption::T(std::size_t i) { return layout_.board().get(TI(i)); }

void FxtCaption::blankMa() {
    for (const char* name : kMaLabels) setText(name, QString());
}

std::optional<QColor> FxtCaption::upDown(float value, float previous) const {
    if (value > previous) return colours.HQ_KPCOLOR;
    if (value < previous) return colours.HQ_KNCOLOR;
    return layout_.colours.HQ_LEVELCOLOR;
}

void FxtCaption::blankValues() {
    blankMa();
    for (const char* name : {"lOpen", "lHigh", "lLow", "lClose", "lDate", "lZaf"}) setText(name, QString());
    FxtLabelBoard& board = layout_.board();
    for (const char* prefix : {"mainzb", "vol", "zb", "zbf3_", "zbf4_", "zbf5_"}) {
        for (int k = 1; k <= 16; ++k)
            if (FxtLabel* l = board.get(QLatin1String(prefix) + QString::number(k))) l->text.clear();
    }
}

void FxtCaption::drawCaption() {
    if (layout_.m_bnotitleflag) {
        blankMa();
        return;
    }
    if (m_.m_AnalyseData.empty()) blankValues();
    if (m_.m_ReadNum <= 0) {
        paneTitlesOnly();
        if (!m_.m_bheriflag) return;
    }
    const bool shown = layout_.cross.showFlag;
    if (!shown && !m_.m_bkivvertmode && m_.m_bdynaMode && m_bdragflag == 0) {
        drawCaption2();
        return;
    }
    const int n = static_cast<int>(m_.m_AnalyseData.size());
    const int c = m_.cursor;
    if (n == 0 || c < 0 || c >= n) return;
    Bar b;
    b.n = n;
    b.c = c;
    b.B = m_.m_AnalyseData[static_cast<std::size_t>(c)];
    b.hasP = c > 0;
    b.P = b.hasP ? m_.m_AnalyseData[static_cast<std::size_t>(c - 1)] : b.B;

    detail.shown = shown;
    if (shown) {
        const float x = static_cast<float>((c - m_.m_LeftNum) * m_.dPer + m_.m_dWidth / 2);
        detail.frame = x > m_.drawWidth / 2 ? layout_.leftDetailRect : layout_.rightDetailRect;
        detail.bar = b.B;
        detail.pre = b.P;
    }
    priceRows(b);
    if (m_.m_bdynaMode && m_.m_bzsmode) {
        Header h{b.B.closep, b.P.closep, b.hasP};
        fullHeader(b, h, false);
    } else {
        stripHeader(b, b.B.closep, b.P.closep, shown);
        periodName();
        maRow();
        packRows();
    }
    paneRows();
    volumeRow();
    if (m_.m_bkivvertmode || m_.m_bheriflag) mainRow(false);
}

void FxtCaption::priceRows(const Bar& b) {
    const bool full = m_.m_bdynaMode && m_.m_bzsmode;
    const bool vertical = m_.m_bkivvertmode;
    struct Row {
        const char* value;
        float v;
        const char* fullTitle;
        const char* stripTitle;
    };
    const Row rows[] = {
        {"lOpen", b.B.openp, m_.periodIndex == 4 && b.c == b.n - 1 ? "今开" : "开盘", "开 "},
        {"lHigh", b.B.highp, "最高", " 高 "},
        {"lLow", b.B.lowp, "最低", " 低 "},
        {"lClose", b.B.closep, nullptr, nullptr},
    };
    for (std::size_t k = 0; k < 4; ++k) {
        const Row& r = rows[k];
        FxtLabel* V = L(r.value);
        FxtLabel* title = T(k);
        if (V) {
            V->textColor = upDown(r.v, b.P.closep);
            V->text = PF(r.v);
        }
        if (vertical) {
            if (V) V->text.clear();
            if (title && r.fullTitle) title->text.clear();
            continue;
        }
        if (full) {
            if (title && r.fullTitle) {
                title->text = layout_.F(r.fullTitle);
                title->textColor = layout_.colours.FULLFXT_LABELNAMECOLOR;
            }
            if (V && !layout_.settings.btirbflag) V->textColor = colours.FULLFXT_LABELNUMCOLOR;
        } else if (title && r.stripTitle) {
            title->text = layout_.F(r.stripTitle);
        }
    }
}

void FxtCaption::stripHeader(const Bar& b, float close, float previous, bool shown) {
    FxtLabelBoard& board = layout_.board();
    if (FxtLabel* t = T(3)) t->text = QStringLiteral(" 收 ");
    board.setAlpha(I("lDate"), shown ? 1 : 0);
    board.setAlpha(I("lZaf"), shown ? 1 : 0);
    board.setAlphaValue(I("maxDate"), shown ? 0 : 1);
    board.setAlphaValue(I("minDate"), shown ? 0 : 1);
    const int back = board.viewWithTag(22);
    board.setAlphaValue(back, shown ? 1 : 0);

    float X = layout_.cross.xPos;
    if (X > m_.drawWidth - 47.5f) X = m_.drawWidth - 47.5f;
    else if (X < 47.5f) X = 47.5f;
    const int date = b.B.date;
    const QString dateText = m_.periodIndex <= 3 ? QString::asprintf("%02i/%02i %02i:%02i ", date % 10000 / 100,
                                                                     date % 100, b.B.time / 3600, b.B.time % 3600 / 60)
                                                 : QString::asprintf("%i ", date);
    const double y = m_.zbRect.bottom() + 1;
    FxtLabel* lDate = L("lDate");
    FxtLabel* lZaf = L("lZaf");
    if (!lDate || !lZaf) return;
    lDate->frame = {m_.kLineRect.x + X - 47.5, y, width(dateText, 12), m_.dateHeight};
    lDate->text = dateText;
    lZaf->textColor = upDown(close, previous);
    const QString change = percentText(close, previous);
    lZaf->frame = {lDate->frame.x + lDate->frame.width - 1, y, width(change, 12), m_.dateHeight};
    lZaf->text = change;
    board.setFrame(back,
                   {lDate->frame.x + 2, lDate->frame.y - 1, lDate->frame.width + lZaf->frame.width + 4, m_.dateHeight});
}

void FxtCaption::periodName() {
    static const char* const kNames[] = {"5分钟", "15分钟", "30分钟", "60分钟", "日线", "周线", "月线"};
    const int p = m_.periodIndex;
    QString text;
    if (p == 4 && m_bjzflag) text = layout_.F("净值");
    else if (p >= 0 && p <= 6) text = layout_.F(kNames[p]);
    setText("preMa5", text);
}

void FxtCaption::maRow() {
    maRec_ = book_ ? book_->FindFormula("MA") : nullptr;
    if (!maRec_ || maRec_->nParaNum == 0) return;
    const auto desc = description(maRec_);
    const zb_Unit* unit = unitAt(m_.m_ZbDataTop);
    static const char* const kValues[] = {"pMA5", "pMA10", "pMA20", "pMA60"};
    const int count = std::min<int>(maRec_->nParaNum, 4);
    for (int i = 0; i < count; ++i) {
        const int p = static_cast<int>(parameter(maRec_, desc, i));
        // A missing average shows its name alone, as the pane rows leave a
        // missing value out.
        const QString value = IsNanZb(unit, i) ? QString() : QLatin1Char(' ') + PF(unit->GetValue(i + 1));
        setText(kValues[i], QStringLiteral("MA%1").arg(p) + value);
    }
}

void FxtCaption::packRows() {
    const double start = layout_.m_nShowStyle != 0 ? 2.0 : single(m_.kLineRect.x);
    double x = start;
    static const char* const kValues[] = {"lOpen", "lHigh", "lLow", "lClose"};
    for (std::size_t k = 0; k < 4; ++k) {
        FxtLabel* title = T(k);
        FxtLabel* V = L(kValues[k]);
        if (!title || !V) continue;
        const double wT = width(title->text, 10);
        title->fontSize = 10;
        title->alignment = 0;
        title->frame = {x, title->frame.y, wT, title->frame.height};
        const double wV = width(V->text, 10);
        V->fontSize = 10;
        V->alignment = 0;
        V->frame = {single(x + wT), title->frame.y, wV, title->frame.height};
        x = single(V->frame.x + wV) + 10;
    }
    FxtLabel* pre = L("preMa5");
    if (!pre) return;
    pre->fontSize = 10;
    pre->alignment = 0;
    pre->frame = {start, pre->frame.y, width(pre->text, 10), pre->frame.height};
    if (!maRec_ || maRec_->nParaNum == 0) return;
    static const char* const kMa[] = {"pMA5", "pMA10", "pMA20", "pMA60"};
    const FxtLabel* prev = pre;
    const int count = std::min<int>(maRec_->nParaNum, 4);
    for (int i = 0; i < count; ++i) {
        FxtLabel* l = L(kMa[i]);
        if (!l) continue;
        l->fontSize = 10;
        l->alignment = 0;
        l->frame = {single(prev->frame.x + prev->frame.width) + 10, pre->frame.y, width(l->text, 10),
                    pre->frame.height};
        prev = l;
    }
}

}  // namespace kiv::charts
