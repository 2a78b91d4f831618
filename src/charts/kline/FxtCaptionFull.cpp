// The full-screen price header: name and code at the left with the market
// badges, the large price with its change and percent, the short date, and
// three right-aligned two-row columns that hide whole when they would run
// into the left block.
#include "charts/kline/FxtCaption.h"

#include <algorithm>
#include <cmath>

#include "charts/kline/FxtVolume.h"

namespace kiv::charts {

// Tries whole steps from start down to 9 and keeps the first size whose text fits the limit; 8 is
// the fallback and is not measured. The label's text must be set before the call.
void FxtCaption::fitFont(FxtLabel* l, double start, double limit) {
    if (!l) return;
    for (double s = start; s >= 9; --s) {
        if (width(l->text, s) <= limit) {
            l->fontSize = s;
            return;
        }
    }
    l->fontSize = 8;
}

double FxtCaption::lineHeight() const { return layout_.settings.btirbflag && m_.m_bheriflag ? 22 : 16; }

// Decides whether fullHeader shows turnover in place of volume, for both the title and the value.
// Without a quote the zsflag test passes, so the setting and the breed decide alone.
bool FxtCaption::turnoverShown() const {
    static const QStringList kBreeds{"ABGG", "AGG", "BGG", "KCB"};
    return settings.m_bfxhs_hslflag && !(m_.currInfo && m_.currInfo->zsflag) && kBreeds.contains(m_.m_gglb);
}

// The base C comes from the quote's ActiveCapital, or from the bar's own fSettle when bvolTQ is
// off and that field is not near zero. C counts in units of 10000: 5,000,000 shares against C =
// 10000 give 0.05, printed as 5.00%. With no quote, with zsflag set or with a base near zero the
// result is 0.00%.
QString FxtCaption::turnoverText(const Analyse_Unit& B) const {
    float turnover = 0;
    if (m_.currInfo && !m_.currInfo->zsflag) {
        const float active = m_.currInfo->ActiveCapital;
        const float C = settings.bvolTQ ? active : std::fabs(B.fSettle) > 0.00001f ? std::fabs(B.fSettle) : active;
        if (C > 0.00001f) turnover = static_cast<float>(FxtBarShares(B.volumn, m_.m_fvolunit) / (C * 10000.0));
    }
    return fixed(turnover * 100, 2) + QLatin1Char('%');
}

// Formats the live quote's amount, with decimals set by the market rather than by size as in
// amountText. With zsflag set, 123456789 gives 1.23亿 and 50000 gives 5.00万. Otherwise two decimals
// are used for classes 100 and 101 and for set code 71, one elsewhere, and an amount of zero
// prints without a unit.
QString FxtCaption::quoteAmountText(float A) const {
    if (m_.currInfo && m_.currInfo->zsflag) {
        return A >= 100000000.0f ? fixed(A / 100000000.0f, 2) + QStringLiteral("亿")
                                 : fixed(A / 10000.0f, 2) + QStringLiteral("万");
    }
    const std::int16_t type = getMarketTypeFromSetCode(static_cast<std::int16_t>(m_.m_nsetcode));
    const int d = type == 100 || type == 101 || m_.m_nsetcode == 71 ? 2 : 1;
    if (A > 100000000.0f) return fixed(A / 100000000.0f, d) + QStringLiteral("亿");
    if (A > 0.00001f) return fixed(A / 10000.0f, d) + QStringLiteral("万");
    return fixed(0, d);
}

// Places the name above the code and gives both the same width, at most 100. badges and the large
// price start from the name's right edge, so this must run before them. With noBars the code is
// shown even in the modes that blank it.
void FxtCaption::nameAndCode(bool noBars) {
    const bool tirb = layout_.settings.btirbflag;
    const double Lh = lineHeight();
    const double F1 = tirb ? 18 : 16, F2 = tirb ? 18 : 17;
    FxtLabel* name = T(8);
    FxtLabel* code = T(9);
    if (!name || !code) return;
    const bool blank = m_.m_bkivvertmode || m_.m_bjyanalyseflag;
    const QString gpname = m_.currInfo ? m_.currInfo->gpname : QString();
    const QString gpcode = m_.currInfo ? m_.currInfo->gpcode : QString();
    name->textColor = colours.FULLFXT_NAMECOLOR;
    name->fontSize = F1;
    name->text = blank ? QString() : gpname;
    // The name is measured at F2 but drawn at F1, which leaves a little slack when btirbflag is
    // off (17 against 16).
    const double w = width(name->text, F2);
    name->frame = noBars ? FxtRect{tirb ? 10.0 : 5.0, 3, std::min(100.0, w), m_.titleHeight + 5.0}
                         : FxtRect{tirb ? 10.0 : 5.0, 3, std::min(100.0, w + 5), Lh + 5};
    code->text = blank && !noBars ? QString() : gpcode;
    code->textColor = colours.FULLFXT_CODECOLOR;
    code->fontSize = F1;
    // The code is at least as wide as the name. A name frame of 65 with a code needing 55 gives 65
    // for both; a code needing 115 is cut to 100, and fitFont below then shrinks its text.
    const double cw = single(std::min(100.0, std::max(width(code->text, F1) + 5, name->frame.width)));
    code->frame = {name->frame.x, Lh + 4, cw, Lh};
    if (cw > name->frame.width) name->frame.width = cw;
    if (!tirb) fitFont(code, 16, (noBars ? std::trunc(name->frame.width) : name->frame.width) - 2);
}

void FxtCaption::badges() {
    FxtLabelBoard& board = layout_.board();
    const bool stack = layout_.settings.btirbflag && m_.m_bheriflag;
    const QString& g = m_.m_gglb;
    const int zq = m_.currInfo ? m_.currInfo->zqflag : 0;
    const bool sh = m_.m_nsetcode == 0 || m_.m_nsetcode == 1;
    const bool newest = sh && (zq & 0x800);
    // The order is the stacking order from top to bottom. The 0x800 flag takes precedence over
    // 0x100, so tags 745 and 744 never show together.
    const std::pair<int, bool> order[] = {
        {743, g == QStringLiteral("MGGG") || g == QStringLiteral("SIMPLEMG")},
        {742, g == QStringLiteral("HKGG") || g == QStringLiteral("HKZS") || g == QStringLiteral("HKQZ")},
        {741, g == QStringLiteral("QHZS") || g == QStringLiteral("MAINQH") || g == QStringLiteral("SIMPLEQH") ||
                  g == QStringLiteral("OTHERQH")},
        {745, newest},
        {744, !newest && sh && (zq & 0x100)},
        {740, (zq & 0x2) != 0},
    };
    const FxtLabel* name = T(8);
    const double x = name ? name->frame.x + name->frame.width + 4.5 : 4.5;
    // Only badges that show advance y, so hidden ones leave no gap. Two badges of height 14 land
    // at 9 and 28.
    double y = 9;
    for (const auto& [tag, on] : order) {
        const int i = board.viewWithTag(tag);
        FxtLabel* b = board.get(i);
        if (!b) continue;
        const bool show = stack && on;
        board.setAlphaValue(i, show ? 1 : 0);
        if (!show) continue;
        b->frame = {x, y, b->frame.width, b->frame.height};
        y += b->frame.height + 5;
    }
}

// Writes the texts first, then lays out from left to right: name, badges, large price, change and
// percent. The right end of that block is passed to columns, which hides what would collide.
// compact takes amount and volume from the live quote; otherwise they come from the bar.
void FxtCaption::fullHeader(const Bar& b, const Header& h, bool compact) {
    FxtLabelBoard& board = layout_.board();
    const FxtLabelColours& k = layout_.colours;
    const bool tirb = layout_.settings.btirbflag, heri = m_.m_bheriflag, vertical = m_.m_bkivvertmode;
    const double Lh = lineHeight();
    const float price = h.price, prev = h.previous;

    // 1. The strip's items are off.
    board.setAlphaValue(I("maxDate"), 0);
    board.setAlphaValue(I("minDate"), 0);
    board.setAlpha(I("lDate"), 0);
    board.setAlpha(I("lZaf"), 0);
    board.setAlphaValue(board.viewWithTag(22), 0);

    // 2-6. Close, amount and volume with their titles.
    if (FxtLabel* t = T(3)) {
        if (vertical) t->text.clear();
        else if (compact) t->text = layout_.F("昨收");
        else if (!h.hasP) t->text = layout_.F("收盘");
        else t->text = layout_.F(m_.periodIndex == 4 && b.c == b.n - 1 ? "昨收" : "前收");
        t->textColor = k.FULLFXT_LABELNAMECOLOR;
    }
    if (FxtLabel* c = L("lClose")) {
        c->textColor = colours.FULLFXT_LABELNUMCOLOR;
        c->text = vertical ? QString() : PF(prev);
    }
    if (FxtLabel* a = T(18)) {
        a->textColor = colours.FULLFXT_LABELNUMCOLOR;
        // Without a quote the amount falls back to the bar, whereas the volume below falls back to
        // 0 in compact mode.
        const float amount = compact && m_.currInfo ? m_.currInfo->amount : b.B.amount;
        a->text = vertical ? QString() : compact ? quoteAmountText(amount) : amountText(amount);
        board.bring(TI(18));
    }
    if (FxtLabel* t = T(6)) {
        t->text = vertical ? QString() : layout_.F("成交额");
        t->textColor = k.FULLFXT_LABELNAMECOLOR;
        t->alignment = 1;
    }
    const bool turnover = turnoverShown();
    if (FxtLabel* t = T(4)) {
        t->text = vertical ? QString() : layout_.F(turnover ? "换手率" : "成交量");
        t->textColor = k.FULLFXT_LABELNAMECOLOR;
    }
    if (FxtLabel* v = T(5)) {
        // The bar's volume is divided by m_fvolunit to match the display unit; the quote's volume
        // is used as it stands.
        const float volume = compact ? (m_.currInfo ? m_.currInfo->volume : 0) : b.B.volumn / m_.m_fvolunit;
        v->text = vertical ? QString() : turnover ? turnoverText(b.B) : FxtVolumeText(volume);
        board.bring(TI(5));
        v->alignment = 1;
        v->textColor = colours.FULLFXT_LABELNUMCOLOR;
    }

    // 7-8. Name, code and badges.
    nameAndCode(false);
    badges();
    const FxtLabel* name = T(8);
    const double nameRight = name ? name->frame.x + name->frame.width : 0;

    // 9. The large price.
    FxtLabel* big = T(10);
    FxtLabel* change = T(14);
    FxtLabel* percent = T(15);
    FxtLabel* spare = T(16);
    // The four labels are placed relative to one another, so if one is missing the price, the
    // columns and the date are all left as they were.
    if (!big || !change || !percent || !spare) return;
    big->textColor = price > prev ? colours.priceUp : price < prev ? colours.priceDown : colours.priceLevel;
    const QString priceText = PF(price);
    big->text = vertical ? QString() : priceText;
    big->fontSize = 38;
    big->bold = false;
    // The width comes from the price text even when vertical mode blanks the label, so the layout
    // to its right does not shift. Measuring at 39 for a font of 38 leaves room.
    const double pw = width(priceText, 39);
    const bool wide = tirb && heri;
    if (wide) {
        big->fontSize = 28;
        big->bold = true;
        big->frame = {nameRight + 35, 3, pw + 5, 1.5 * Lh};
    } else {
        big->frame = {nameRight + 16, 3, pw, 2.0 * m_.titleHeight};
        fitFont(big, 38, big->frame.width - 2);
    }

    // 10. Change and percent.
    change->textColor = big->textColor;
    percent->textColor = change->textColor;
    spare->textColor = percent->textColor;
    const QString Q = percentText(price, prev);
    // d moves the spare label up by 1 when the price is below the previous close.
    int d = 0;
    if (price > prev) {
        // Without a usable previous close there is no change to sign.
        const bool usable = prev > 0.00001f;
        change->text = usable ? QLatin1Char('+') + fixed(price - prev, decimals()) : QString();
        percent->text = usable ? QLatin1Char('+') + Q : QString();
    } else {
        // Here the number carries its own minus sign, so no sign is added as in the rising case.
        // The percent is empty when the previous close is not usable.
        change->text = PF(price - prev);
        percent->text = Q;
        d = price < prev ? 1 : 0;
    }
    spare->text.clear();
    if (vertical) {
        change->text.clear();
        percent->text.clear();
    }
    // In the wide layout change and percent sit side by side under the price; otherwise they are
    // stacked to its right, in two rows that share one x.
    if (wide) {
        change->fontSize = 14;
        percent->fontSize = 14;
        spare->frame = {};
        change->frame = {big->frame.x - 10, 1.5 * Lh, width(change->text, 14) + 5, 0.5 * Lh};
        percent->frame = {change->frame.x + change->frame.width + 2, 1.5 * Lh, width(percent->text, 14) + 5, 0.5 * Lh};
    } else {
        change->fontSize = 14;
        percent->fontSize = 14;
        spare->fontSize = 13;
        const double x = big->frame.x + big->frame.width + 5;
        change->frame = {x, 2, width(change->text, 15) + 5, m_.titleHeight};
        percent->frame = {x, m_.titleHeight + 5.0, width(percent->text, 15) + 5, m_.titleHeight};
        spare->frame = {big->frame.x - 16, m_.titleHeight + 7.0 - d, width(spare->text, 14), m_.titleHeight};
        fitFont(change, 14, change->frame.width - 2);
        fitFont(percent, 14, percent->frame.width - 2);
    }

    // 11. The left block's extent.
    const double e1 = wide ? big->frame.x + big->frame.width : change->frame.x + change->frame.width;
    const double E = std::max(e1, percent->frame.x + percent->frame.width) + 5;

    // 12. The short date.
    FxtLabel* date = T(11);
    if (!date) return;
    date->textColor = tirb ? k.HQ_GRAPHCOLOR : k.HQ_TIMECOLOR2;
    // The time is in seconds from midnight: 34200 gives hour 9 and minute 30. The date is a number
    // in year, month, day order, such as 20170512.
    const int D = b.B.date, hour = b.B.time / 3600, minute = b.B.time % 3600 / 60;
    const QString week = GetWeekStr(D);
    if (compact) {
        const int year = D / 10000, month = D % 10000 / 100, day = D % 100;
        const bool minutes = m_.periodIndex <= 3;
        if (tirb) {
            date->text = minutes ? QString::asprintf("%04i/%02i/%02i/", year, month, day) + week +
                                       QString::asprintf(" %02i:%02i  ", hour, minute) + fixed(b.B.closep, 2)
                                 : QString::asprintf("%04i/%02i/%02i/", year, month, day) + week +
                                       QStringLiteral("   ") + fixed(b.B.closep, 2);
        } else {
            date->text = QString::asprintf("%04i/%02i/%02i/", year, month, day) + week +
                         (minutes ? QString::asprintf(" %02i:%02i", hour, minute) : QString());
        }
        // The text is filled in although the label is made transparent here.
        board.setAlphaValue(TI(11), 0);
    } else {
        const int year = D / 10000;
        // Gives the two-digit year on either side of 2000: 2017 becomes 17 and 1999 becomes 99.
        const int yy = year > 1999 ? year - 2000 : year - 1900;
        date->text = vertical || tirb
                         ? QString()
                         : QString::asprintf("%02i/%02i/%02i/", yy, D % 10000 / 100, D % 100) + week +
                               (IsMinutePeriod() ? QString::asprintf(" %02i:%02i", hour, minute) : QString());
        board.setAlphaValue(TI(11), 1);
    }

    // 13-14.
    columns(E, Lh);
    date->fontSize = 9;
    date->alignment = 2;
    const double w = width(date->text, 10);
    // Here the date belongs to the crosshair: it is centred under the cursor just below the chart,
    // and gets an empty frame when there is no crosshair to follow.
    if (heri && !tirb) {
        if (compact || !layout_.cross.showFlag) {
            date->frame = {};
        } else {
            const FxtSize size = layout_.measure(date->text, 10);
            const double W = size.width + 2;
            const double centre = layout_.cross.xPos + m_.m_nleftblank;
            const double candidate = centre - W / 2;
            // A sample date gives the width kept free at each end of the axis. With the chart from
            // 0 to 600, rw 50 and W 80, a centre of 60 wants x = 20 and is moved to 55, while a
            // centre of 590 wants 550 and is moved back to 465.
            const double rw = width(QStringLiteral("17/05/12"), 11);
            const double left = m_.kLineRect.x, right = m_.kLineRect.x + m_.kLineRect.width;
            double x = candidate;
            if (left + rw + 5 > candidate) x = left + rw + 5;
            else if (candidate + W > right - rw - 5) x = right - W - rw - 5;
            date->frame = {x, m_.kLineRect.bottom() + 2, W, size.height};
        }
    } else if (compact) {
        // The right end lies 89 in from the view's edge, the same margin that columns allows for.
        date->frame = {m_.viewWidth - 89 - w, 2.0 * m_.titleHeight + (layout_.titleHeight_chip - m_.titleHeight) / 2, w,
                       m_.titleHeight + 3.0};
    } else {
        date->frame = {m_.viewWidth - 89 - w, 2.0 * m_.titleHeight + 9, w, layout_.m_jiajianheight - 3.0};
    }
}

bool FxtCaption::IsMinutePeriod() const {
    const int p = m_.periodIndex;
    return (p >= 0 && p <= 3) || p == 7 || p == 8;
}

// Fills the columns from the right edge inwards, values first and their titles to the left. Frames
// are set even for a column that is then hidden, because the next column's position depends on
// them.
void FxtCaption::columns(double E, double Lh) {
    FxtLabelBoard& board = layout_.board();
    const bool tirb = layout_.settings.btirbflag, heri = m_.m_bheriflag;
    const double font = tirb ? 12 : 10;
    const double G = tirb && heri ? 15 : 10, I0 = tirb && heri ? 5 : 0;
    const double R = single(std::min<double>(m_.viewWidth - 89, m_.kLineRect.x + m_.kLineRect.width - 12));
    const double rows[] = {2, Lh + 2};
    // Places a label right-aligned against X in a row; its width.
    const auto place = [&](int index, double X, int row) {
        FxtLabel* l = board.get(index);
        if (!l) return 0.0;
        l->fontSize = font;
        l->alignment = 1;
        const double w = width(l->text, font);
        l->frame = {X - w, rows[row], w, Lh};
        return w;
    };
    struct Column {
        int top, bottom, titleTop, titleBottom;
        // Selects which of the board's two alpha setters is used for the column's four labels.
        bool alphaProperty;
    };
    const Column cols[] = {{TI(18), TI(5), TI(6), TI(4), true},
                           {I("lHigh"), I("lLow"), TI(1), TI(2), false},
                           {I("lClose"), I("lOpen"), TI(3), TI(0), false}};
    double X = R;
    for (const Column& c : cols) {
        const double wv = std::max(place(c.top, X, 0), place(c.bottom, X, 1));
        const double Tx = X - wv - I0;
        const double wt = std::max(place(c.titleTop, Tx, 0), place(c.titleBottom, Tx, 1));
        // With R = 500, values 60 wide, titles 36, I0 = 0 and G = 10, the title starts at 404 and
        // the next column ends at 394. An E of 420 hides this column and, since they lie further
        // left, the remaining ones.
        const bool hide = E > board.frame(c.titleBottom).x;
        for (int i : {c.top, c.bottom, c.titleTop, c.titleBottom}) {
            if (c.alphaProperty) board.setAlpha(i, hide ? 0 : 1);
            else board.setAlphaValue(i, hide ? 0 : 1);
        }
        X = Tx - wt - G;
    }
}

}  // namespace kiv::charts
