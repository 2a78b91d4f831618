// The quote header above the price pane: name and code in one column, the
// market badges beside them, the last price in large type with its change
// and percentage, and the two-row table of previous close, open, high,
// low, amount and volume (or turnover), whose column pairs are hidden from
// the left as the view narrows.
#include <algorithm>
#include <cmath>

#include "charts/timeshare/ZstLayout.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

namespace {

// Positions in labels_.titleArray. The arrow has the highest one, so testing the array's size
// against kArrow covers all of them.
enum Title {
    kOpenTitle = 0,
    kHighTitle = 1,
    kLowTitle = 2,
    kCloseTitle = 3,
    kSecondTitle = 4,
    kSecond = 5,
    kAmountTitle = 6,
    kAmount = 7,
    kName = 8,
    kCode = 9,
    kPrice = 10,
    kChange = 14,
    kPercent = 15,
    kArrow = 16
};

QString shown(const QString& text) { return KivUtil::F(text).value_or(QString()); }

float headerRight(const ZstLabel* l) { return static_cast<float>(l->frame.x + l->frame.width); }

}  // namespace

// Decimals outside 0 to 3 are taken as 3: 12.3456 with 2 gives 12.35, with 5 it gives 12.346.
QString zstTablePrice(float v, int decimals) {
    const int d = decimals >= 0 && decimals <= 3 ? decimals : 3;
    return QString::asprintf("%.*f", d, static_cast<double>(v));
}

// There is no plain form for small amounts: 5000 becomes 0.50万, and 123456789 becomes 1.23亿.
QString zstAmountText(float amount) {
    const double a = amount;
    if (a >= 100000000) return QString::asprintf("%.2f", a / 100000000) + QStringLiteral("亿");
    return QString::asprintf("%.2f", a / 10000) + QStringLiteral("万");
}

// Uses the same steps as type 9 of GetJsHq, so the header and the volume summary agree; a change
// here belongs there too.
QString zstVolumeText(float volume) {
    const double v = volume;
    if (v >= 100000000) return QString::asprintf("%.1f", v / 100000000) + QStringLiteral("亿");
    if (v >= 100000) return QString::asprintf("%.1f", v / 10000) + QStringLiteral("万");
    if (v > 0) return QString::asprintf("%.0f", v);
    return QStringLiteral("0");
}

// Picks the field through a member pointer, so one function serves any colour of the record;
// without a record there is no colour.
ZstColour ZstLayout::recordColour(_EKIVCOLORREF tagEKIVCLRCFG::*field) const {
    if (!m_.colorcfg) return std::nullopt;
    return EKivGetData::GetNSColor(m_.colorcfg->*field);
}

ZstColour ZstLayout::directionColour(float v, float close) const {
    return recordColour(v > close   ? &tagEKIVCLRCFG::HQ_KPCOLOR
                        : v < close ? &tagEKIVCLRCFG::HQ_KNCOLOR
                                    : &tagEKIVCLRCFG::HQ_LEVELCOLOR);
}

// Dereferences currInfo without a test; both draw methods check it first. While there is no last
// price, the previous close stands in, so change and percentage come out as 0.
float ZstLayout::headerPrice() const {
    const EKivSinHqInfo& q = *m_.currInfo;
    return q.nowP < 0.00001f && q.closeP > 0.00001f ? q.closeP : q.nowP;
}

// The caller must set the change label's colour first, because percentage and arrow copy it here.
// With a close of 10, a price of 10.25 and two decimals the texts are +0.25 and +2.50%; a fall
// brings its minus from the number itself. Without a close the division is left out.
void ZstLayout::headerChange(bool arrow) {
    const EKivSinHqInfo& q = *m_.currInfo;
    const float p = headerPrice();
    const int decimals = std::clamp(static_cast<int>(q.xsflag), 0, 6);
    const QString percent =
        q.closeP > 0.00001f
            ? QString::asprintf("%.2f", static_cast<double>((p - q.closeP) * 100 / q.closeP)) + QLatin1Char('%')
            : QString();
    ZstLabel* C = labels_.titleArray[kChange];
    ZstLabel* R = labels_.titleArray[kPercent];
    ZstLabel* A = labels_.titleArray[kArrow];
    const QString change = QString::number(static_cast<double>(p - q.closeP), 'f', decimals);
    C->text = p > q.closeP ? QLatin1Char('+') + change : change;
    R->text = p > q.closeP ? QLatin1Char('+') + percent : percent;
    A->text = !arrow || p == q.closeP ? QString() : p > q.closeP ? QStringLiteral("▲") : QStringLiteral("▼");
    R->textColor = C->textColor;
    A->textColor = R->textColor;
}

void ZstLayout::drawZsCaption() {
    if (!labels_.made() || labels_.titleArray.size() <= kArrow || !m_.currInfo) return;
    if (m_.m_bhisflag) {
        drawHisCaption();
        return;
    }
    std::vector<ZstLabel*>& t = labels_.titleArray;
    if (m_.m_bkivvertmode) {
        // In vertical mode the header needs m_bsmallkivvertflag and m_btitleflag set and
        // m_bnoaxisflag clear. Otherwise these labels are emptied, whereas outside vertical mode a
        // missing m_btitleflag leaves them as they are.
        if (m_.m_bnoaxisflag || !m_.m_bsmallkivvertflag || !m_.m_btitleflag) {
            for (ZstLabel* l : {t[kPercent], t[kArrow], labels_.lHigh, labels_.lLow, labels_.lClose, labels_.lOpen}) {
                l->text.clear();
            }
            return;
        }
    } else if (!m_.m_btitleflag) {
        return;
    }
    const EKivSinHqInfo& q = *m_.currInfo;
    const CustomSetting* cs = m_.m_custom;
    const bool T = cs && cs->btirbflag();
    const bool TH = T && m_.m_bheriflag;
    const float h = TH ? 22 : 16;
    const float W = static_cast<float>(m_.viewWidth);
    float xmax = W - 10;
    if (!m_.m_bnozqseg) {
        xmax = W - 90;
        // The table's right edge is xmax. With a view 800 wide it is 710, and a pane ending at 700
        // pulls it in to 688 in the tirb layout.
        if (T) xmax = std::min(xmax, static_cast<float>(m_.GetZbRect(0).x + m_.GetZbRect(0).width) - 12);
    }
    const ZstColour nameColour = recordColour(&tagEKIVCLRCFG::FULLFXT_LABELNAMECOLOR);
    const ZstColour numColour = recordColour(&tagEKIVCLRCFG::FULLFXT_LABELNUMCOLOR);
    const float tableFont = T ? 12 : 10;
    const auto title = [&](int i, const char* text) {
        t[static_cast<std::size_t>(i)]->text = shown(QString::fromUtf8(text));
        t[static_cast<std::size_t>(i)]->textColor = nameColour;
    };
    // Until something has traded, high and low are shown as 0.
    const bool traded = q.volume > 0;
    // Open, high, low and previous close.
    labels_.lOpen->text = zstTablePrice(q.openP, q.dataPreMac);
    labels_.lOpen->textColor = T ? directionColour(q.openP, q.closeP) : numColour;
    title(kOpenTitle, "今开");
    labels_.lHigh->text = zstTablePrice(traded ? q.maxP : 0, q.dataPreMac);
    labels_.lHigh->textColor = T ? directionColour(m_.m_dMaxPrice, q.closeP) : numColour;
    title(kHighTitle, "最高");
    labels_.lLow->text = zstTablePrice(traded ? q.minP : 0, q.dataPreMac);
    labels_.lLow->textColor = T ? directionColour(m_.m_dMinPrice, q.closeP) : numColour;
    title(kLowTitle, "最低");
    title(kCloseTitle, "昨收");
    labels_.lClose->text = zstTablePrice(q.closeP, q.dataPreMac);
    labels_.lClose->textColor = numColour;
    // Amount and the second figure.
    t[kAmount]->text = shown(zstAmountText(q.amount));
    t[kAmount]->textColor = numColour;
    title(kAmountTitle, "成交额");
    title(kSecondTitle, T ? "成交量" : "换手率");
    t[kSecond]->text = T ? shown(zstVolumeText(q.volume)) : QString::asprintf("%.2f%%", static_cast<double>(q.hsl));
    t[kSecond]->textColor = numColour;

    // Name and code in one column of at most 100 points.
    ZstLabel* name = t[kName];
    ZstLabel* code = t[kCode];
    const float fn = T ? 18 : 16, fm = T ? 18 : 17;
    name->textColor = recordColour(&tagEKIVCLRCFG::FULLFXT_NAMECOLOR);
    name->fontSize = fn;
    // An empty frame puts the name's right edge at 0, so the price moves to the left side.
    if (m_.m_bnozqseg) {
        name->text.clear();
        name->frame = {};
        code->text.clear();
        code->frame = {};
    } else {
        name->text = q.gpname;
        name->frame = {T ? 10.0 : 5.0, 3, std::min(100.0, measurer_.measure(q.gpname, fm).width() + 5),
                       static_cast<double>(h) + 5};
        code->text = q.gpcode;
        code->textColor = recordColour(&tagEKIVCLRCFG::FULLFXT_CODECOLOR);
        code->fontSize = fn;
        // Name and code end up equally wide, at most 100, because the badges and the price are
        // placed from the name's right edge. If the name needs 60 and the code 72, both get 72.
        const double w = std::min(100.0, std::max(measurer_.measure(q.gpcode, fn).width() + 5, name->frame.width));
        code->frame = {name->frame.x, static_cast<double>(h) + 4, w, static_cast<double>(h)};
        if (w > name->frame.width) name->frame.width = w;
        if (!T) code->fontSize = shrinkToFit(code->text, static_cast<float>(name->frame.width), 16);
        name->setAlpha(1);
        code->setAlpha(1);
    }
    // Needs the name's final frame, so it comes after the widening above.
    placeBadges(TH);
    // While this flag is set, only the table's texts, the name, the code and the badges are
    // refreshed; price, change and the positions in the table stay as they were.
    if (cross_.showFlag) return;

    // The last price in large type.
    const float p = headerPrice();
    ZstLabel* P = t[kPrice];
    const ColourInfo* ci = env_.colours;
    P->textColor = ci ? ci->GetUpDownColor(QStringLiteral("GGHQ1_PriceColor"), p > q.closeP   ? 0
                                                                               : p < q.closeP ? 3
                                                                                              : 2)
                      : ZstColour();
    P->text = QString::number(static_cast<double>(p), 'f', std::clamp(static_cast<int>(q.xsflag), 0, 6));
    P->fontSize = 38;
    P->bold = false;
    // Measured one point above the 38 used for drawing, which leaves some slack in the frame.
    const double w39 = measurer_.measure(P->text, 39).width();
    const float H = TH ? 1.5f * h : 2 * h;
    if (TH) {
        P->fontSize = 28;
        P->bold = true;
        P->frame = {headerRight(name) + 35.0, 3, w39 + 5, static_cast<double>(H)};
    } else {
        P->frame = {headerRight(name) + 16.0, 3, w39, static_cast<double>(H)};
        P->fontSize = shrinkToFit(P->text, static_cast<float>(P->frame.width), 38);
    }
    // Change, percentage and the arrow.
    ZstLabel* C = t[kChange];
    ZstLabel* R = t[kPercent];
    ZstLabel* A = t[kArrow];
    // Has to precede headerChange, which hands this colour on.
    C->textColor = P->textColor;
    headerChange(false);
    const float d = p < q.closeP ? 1 : 0;
    C->fontSize = R->fontSize = 14;
    // With TH, change and percentage stand side by side below the price; the other layout stacks
    // them to its right.
    if (TH) {
        A->frame = {};
        C->frame = {P->frame.x - 10, 1.5 * h, measurer_.measure(C->text, 14).width() + 5, 0.5 * h};
        R->frame = {headerRight(C) + 2.0, 1.5 * h, measurer_.measure(R->text, 14).width() + 5, 0.5 * h};
    } else {
        A->fontSize = 13;
        C->frame = {headerRight(P) + 5.0, 2, measurer_.measure(C->text, 15).width(), static_cast<double>(h)};
        R->frame = {headerRight(P) + 5.0, h + 5.0, measurer_.measure(R->text, 15).width(), static_cast<double>(h)};
        A->frame = {P->frame.x - 16, h + 7.0 - d, measurer_.measure(A->text, 14).width(), static_cast<double>(h)};
        C->fontSize = shrinkToFit(C->text, static_cast<float>(C->frame.width), 14);
        R->fontSize = shrinkToFit(R->text, static_cast<float>(R->frame.width), 14);
    }
    for (ZstLabel* l : {C, R}) l->setAlpha(1);
    if (!TH) A->setAlpha(1);
    P->setAlpha(1);

    // The table from the right; a pair whose titles would start left of X0
    // is hidden with its values.
    const float x0 = std::max(TH ? headerRight(P) : headerRight(C), headerRight(R)) + 5;
    const float G = TH ? 15 : 10;
    float E = xmax;
    // Each label as wide as its text, in whole points and 2 more so that
    // the widget never cuts a character.
    const auto column = [&](ZstLabel* row1, ZstLabel* row2) {
        const float w1 = std::ceil(static_cast<float>(measurer_.measure(row1->text, tableFont).width())) + 2;
        const float w2 = std::ceil(static_cast<float>(measurer_.measure(row2->text, tableFont).width())) + 2;
        for (auto [l, w, y] : {std::tuple{row1, w1, 2.0f}, std::tuple{row2, w2, h + 2}}) {
            l->fontSize = tableFont;
            l->alignment = 1;
            // Frames end at E, so labels of different width line up on the right. The result is
            // the wider of the two widths, by which pair moves E on.
            l->frame = {E - static_cast<double>(w), y, w, static_cast<double>(h)};
        }
        return std::max(w1, w2);
    };
    const auto pair = [&](ZstLabel* v1, ZstLabel* v2, ZstLabel* t1, ZstLabel* t2, bool last) {
        // Works leftwards, values first and then their titles. Without TH, from E = 710 with
        // values 60 and titles 40 wide, the values start at 650, the titles at 610, and the next
        // pair ends at 600. E moves on for a hidden pair too, so the pairs after it are hidden as
        // well.
        E -= column(v1, v2) + (TH ? 5 : 0);
        E -= column(t1, t2) + (last ? 0 : G);
        const float alpha = x0 <= t2->frame.x ? 1 : 0;
        for (ZstLabel* l : {v1, v2, t1, t2}) l->setAlpha(alpha);
    };
    if (m_.m_btwocolcaption) {
        // E is not moved here, so high and low take the place at the right edge.
        for (int i : {kSecondTitle, kSecond, kAmountTitle, kAmount}) {
            t[static_cast<std::size_t>(i)]->text.clear();
            t[static_cast<std::size_t>(i)]->setAlpha(0);
        }
    } else {
        pair(t[kAmount], t[kSecond], t[kAmountTitle], t[kSecondTitle], false);
    }
    pair(labels_.lHigh, labels_.lLow, t[kHighTitle], t[kLowTitle], false);
    pair(labels_.lClose, labels_.lOpen, t[kCloseTitle], t[kOpenTitle], true);
}

void ZstLayout::placeBadges(bool shownBeside) {
    const ZstLabel* name = labels_.titleArray[kName];
    const QString& g = m_.m_gglb;
    const int flags = m_.currInfo ? m_.currInfo->zqflag : 0;
    const bool ab = m_.m_nsetcode == 0 || m_.m_nsetcode == 1;
    const bool newest = ab && (flags & (1 << 11)) != 0;
    // One condition for each badge, in the order of badges_, which must not hold more entries than
    // this list. Bit 11 of zqflag rules out the badge of bit 8, and both count only for setcode 0
    // or 1.
    const bool conditions[] = {g == QLatin1String("MGGG") || g == QLatin1String("SIMPLEMG"),
                               g == QLatin1String("HKGG") || g == QLatin1String("HKZS") || g == QLatin1String("HKQZ"),
                               g == QLatin1String("QHZS") || g == QLatin1String("MAINQH") ||
                                   g == QLatin1String("SIMPLEQH") || g == QLatin1String("OTHERQH"),
                               newest,
                               !newest && ab && (flags & (1 << 8)) != 0,
                               (flags & 2) != 0};
    double y = 9;
    for (std::size_t i = 0; i < badges_.size(); ++i) {
        ZstBadge& b = badges_[i];
        b.alpha = shownBeside && conditions[i] ? 1 : 0;
        // A hidden badge takes no room. Two shown ones, each 12 high, stand at y = 9 and y = 26.
        if (b.alpha == 0) continue;
        b.frame = {name->frame.x + name->frame.width + 4.5, y, b.size.width(), b.size.height()};
        y += b.size.height() + 5;
    }
}

// Refreshes price, change and percentage in the frames that drawZsCaption laid out, which
// therefore has to run first; the table and the name are left alone.
void ZstLayout::drawZsCaption1() {
    if (!labels_.made() || labels_.titleArray.size() <= kArrow || !m_.currInfo || m_.m_bhisflag) return;
    const EKivSinHqInfo& q = *m_.currInfo;
    const CustomSetting* cs = m_.m_custom;
    const bool TH = cs && cs->btirbflag() && m_.m_bheriflag;
    const float p = headerPrice();
    ZstLabel* P = labels_.titleArray[kPrice];
    ZstLabel* C = labels_.titleArray[kChange];
    ZstLabel* R = labels_.titleArray[kPercent];
    P->textColor = directionColour(p, q.closeP);
    P->text = QString::number(static_cast<double>(p), 'f', std::clamp(static_cast<int>(q.xsflag), 0, 6));
    if (TH) {
        P->fontSize = 28;
        P->bold = true;
    } else {
        // The frame keeps its width here, so a longer price gets a smaller font instead of pushing
        // its neighbours.
        P->fontSize = shrinkToFit(P->text, static_cast<float>(P->frame.width), 38);
    }
    C->textColor = directionColour(p, q.closeP);
    headerChange(true);
    if (TH) {
        C->fontSize = R->fontSize = 14;
        C->frame = {P->frame.x - 10, C->frame.y, measurer_.measure(C->text, 14).width() + 5, C->frame.height};
        // Placed from the change label's new right edge, so it comes after that frame is set.
        R->frame = {headerRight(C) + 2.0, C->frame.y, measurer_.measure(R->text, 14).width() + 5, C->frame.height};
    } else {
        C->fontSize = shrinkToFit(C->text, static_cast<float>(C->frame.width), 14);
        R->fontSize = shrinkToFit(R->text, static_cast<float>(R->frame.width), 14);
    }
    // Asks for the last entry with -1; only the top, middle and bottom panes are brought up to
    // date here.
    ShowTopZbInfo(-1);
    ShowMidZbInfo(-1);
    ShowZbInfo(-1);
}

}  // namespace kiv::charts
