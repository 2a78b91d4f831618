// The time axis under the chart: which of its eight labels show, where,
// aligned how and with what time, for one day of every market type and for
// five days; and the width of one axis section (mySecWidth).
//
// A layout that cannot be laid out from what the host answers (an unknown
// multi-session market, a session list too short for the layout, too few
// trading minutes for its sections) empties the time texts rather than
// leave the times of another market standing.
#include <cmath>

#include "charts/timeshare/ZstLayout.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// All axis labels share this width except the 66-wide midday one in marketType100. The offsets of
// 25 and 50 below are half and all of it: x - 25 centres a frame on a point, x - 50 ends it there.
constexpr float kLabelWidth = 50;

// QStringList::value gives an empty string past the end and toInt turns that into 0, so a missing
// boundary reads as minute 0 and would print as 00:00. Test the list first wherever that would be
// a false time.
int entry(const QStringList& a, int i) { return a.value(i).toInt(); }

// Places labels by the overlap rule: a label is shown only when it starts
// at or after the right edge of the last one shown.
class OverlapRun {
public:
    // The run starts with its edge 25 past the axis start. With left 0, a label at x 24 is hidden,
    // one at 30 is shown and moves the edge to 80, and one at 70 is then hidden.
    OverlapRun(float left, float y, float height) : right_(static_cast<int>(left + 25)), y_(y), h_(height) {}

    // Answers whether the label was shown.
    bool place(ZstLabel* l, float x) {
        if (!l) return false;
        if (static_cast<float>(right_) > x) {
            // An empty frame is what hides a label. right_ stays put, so the next label is
            // measured against the last visible one and may still show.
            l->frame = {};
            return false;
        }
        l->frame = {x, y_, kLabelWidth, h_};
        right_ = static_cast<int>(x + kLabelWidth);
        return true;
    }

private:
    int right_;
    float y_;
    float h_;
};

}  // namespace

// Minutes count from midnight and may run into the next day, where 24 is taken off the hour: 1530
// is hour 25, so 01:30, and 1440 gives 00:00. Only one day is subtracted, so the range is 0 to
// 2879.
QString ZstLayout::getTimeFromMinute(int minutes) {
    int hour = minutes / 60;
    if (minutes > 1439) hour -= 24;
    const int minute = minutes - (minutes / 60) * 60;
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// Empties the texts alone; frames and alignments stay as they are, so the next layout that shows a
// label has to write its text again.
void ZstLayout::clearTimeTexts() {
    for (int tag : ZstLabels::kTimeTags) {
        if (ZstLabel* l = labels_.withTag(tag)) l->text.clear();
    }
}

// Works out one y for the current view mode, then hands it to the five-day layout or to the layout
// of the market type. A type without a case keeps its labels as they stood, apart from 106 and
// 107.
void ZstLayout::setTimeAxiesLabel() {
    if (!labels_.made()) return;
    // Not every layout writes these two: marketType100 touches neither and marketType101 only 106.
    // Without this reset they could keep the frames of the market shown before.
    for (int tag : {106, 107}) {
        if (ZstLabel* l = labels_.withTag(tag)) l->frame = {};
    }
    const CustomSetting* cs = m_.m_custom;
    const bool tirb = cs && cs->btirbflag();
    float y;
    // The order of the tests matters. With m_bkivvertmode set, the second branch is reached only
    // when btirbflag is on and the history flag is off; the m_btirbmode branches apply only when
    // m_bkivvertmode is clear.
    if (m_.m_bhideftflag || (m_.m_bkivvertmode && (!tirb || m_.m_bkivvertmode_hisflag))) {
        y = m_.GetZtZbBottom() + 0.5f;
    } else if (m_.m_bkivvertmode) {
        y = static_cast<float>(m_.viewHeight) - m_.m_fbotblank;
    } else if (m_.m_btirbmode && m_.m_bdynaMode) {
        y = m_.GetZbBottom() + 0.5f;
    } else if (m_.m_btirbmode) {
        y = m_.perSecHeight * 6 + 9.5f;
    } else {
        y = m_.perSecHeight * 6 + m_.titleHeight * 2;
    }
    // Drops the fraction so that the labels sit on a whole coordinate: a perSecHeight of 20 gives
    // 6 * 20 + 9.5 = 129.5 in the plain m_btirbmode case, and y becomes 129.
    y = std::trunc(y);
    const int setcode = m_.currInfo ? m_.currInfo->setcode : m_.m_nsetcode;
    if (m_.m_bduorzst) {
        fiveDayAxis(y);
        return;
    }
    switch (m_.getMarketTypeFromSetCode(static_cast<std::int16_t>(setcode))) {
        case 100: marketType100(y); break;
        case 101: marketType101(y); break;
        case 103: marketType103(y, false); break;
        case 105: marketType103(y, true); break;
        case 104: marketType104(y); break;
        case 102: multiSession(y); break;
        default: break;
    }
}

// Puts one date at the left edge of each of five equal days, with perSecWidth as the width of a
// day. The session list and mySecWidth play no part here.
void ZstLayout::fiveDayAxis(float y) {
    const int tags[] = {108, 110, 102, 103, 104};
    for (int k = 0; k < 5; ++k) {
        ZstLabel* l = labels_.withTag(tags[k]);
        if (!l) continue;
        l->frame = {static_cast<float>(m_.m_nleftblank) + static_cast<float>(k) * m_.perSecWidth, y, kLabelWidth,
                    m_.m_fbotblank};
        l->alignment = 0;
        const int d = m_.m_5zstans.ldate[k] % 10000;
        // The unsigned casts fold two range checks into one each: d must lie in 100 to 1299 and
        // its last two digits in 1 to 31. 20240315 leaves 315 and prints 03-15; an unset date of 0
        // wraps to a huge number and leaves the text empty.
        const bool bad = static_cast<unsigned>(d - 100) > 1199u || static_cast<unsigned>(d % 100 - 1) > 30u;
        l->text = bad ? QString() : QString::asprintf("%02i-%02i", d / 100, d % 100);
    }
    for (int tag : {105, 106}) {
        if (ZstLabel* l = labels_.withTag(tag)) l->frame = {};
    }
}

// Spreads five labels over six sections from B: both ends, the middle and the two quarter points.
// The times are fixed texts, so the session list is not read.
void ZstLayout::marketType100(float y) {
    const CustomSetting* cs = m_.m_custom;
    const bool tirb = cs && cs->btirbflag();
    const bool plus = m_.m_gglb == QLatin1String("ZQHG") && cs && cs->m_bzqhg_plustime();
    const bool auction = IsJhjjFlag();
    // The section width is the one routine the relayout, calIt and the
    // grid share.
    m_.UpdateSectionWidths();
    // Read this only after the call above; an earlier read would place the labels by the width of
    // the previous layout.
    const float w = m_.mySecWidth;
    // With the auction part on, the axis starts m_fbaserate sections further right. A left blank
    // of 10, a width of 50 and a rate of 0.5 put 09:30 at 35 instead of 10.
    const float B = static_cast<float>(m_.m_nleftblank) + (auction ? m_.m_fbaserate : 0) * w;
    const float h = m_.m_fbotblank;
    // A negative alignment leaves the label's present one alone. The text is always written, so an
    // empty string blanks a label that still has its frame.
    const auto set = [&](int tag, float x, float width, int alignment, const QString& text) {
        ZstLabel* l = labels_.withTag(tag);
        if (!l) return;
        l->frame = {x, y, width, h};
        if (alignment >= 0) l->alignment = alignment;
        l->text = text;
    };
    const bool wide = tirb && (m_.m_bkivvertmode || m_.m_bheriflag) && !m_.m_bkivvertmode_hisflag;
    const bool iconShown = children_.m_plrview.shownAlpha() == 1;
    set(108, B, 50, -1, QStringLiteral("09:30"));
    set(110, B + 1.5f * w - 24, 50, 2, tirb ? QString() : QStringLiteral("10:30"));
    set(102, B + 3 * w - 31.5f, 66, 2, wide ? QStringLiteral("11:30/13:00") : QStringLiteral("11:30"));
    set(103, B + 4.5f * w - 24, 50, 2, tirb ? QString() : QStringLiteral("14:00"));
    set(104, B + 6 * w - 50, 50, 1, iconShown && !tirb && !plus ? QString() : QStringLiteral("15:00"));
    if (ZstLabel* l = labels_.withTag(105)) {
        l->frame = {};
        l->text.clear();
    }
}

// Counts in half-hour sections with fixed times. A D of 330 gives 11 sections, so 16:00 at section
// 11 ends exactly at the right edge, and 13:00 falls at section 5, after the 150 minutes of the
// morning.
void ZstLayout::marketType101(float y) {
    const int setcode = m_.currInfo ? m_.currInfo->setcode : m_.m_nsetcode;
    const QString code = m_.currInfo ? m_.currInfo->gpcode : m_.m_zqdm;
    const int D = sessions_->getTimeDistanceWithMarketID(static_cast<std::uint8_t>(setcode), code);
    const float U = static_cast<float>(m_.viewWidth - m_.m_nleftblank) - m_.m_nrightblank;
    // The guard avoids a division by zero: a D of 0 counts as one minute, a thirtieth of a
    // section.
    const float w = U / (D == 0 ? 1.0f / 30 : static_cast<float>(D) / 30);
    m_.mySecWidth = w;
    const float L = static_cast<float>(m_.m_nleftblank);
    const bool wide = m_.m_rect.width > 340;
    const auto set = [&](int tag, float x, int alignment, const QString& text) {
        ZstLabel* l = labels_.withTag(tag);
        if (!l) return;
        l->frame = {x, y, kLabelWidth, m_.m_fbotblank};
        if (alignment >= 0) l->alignment = alignment;
        l->text = text;
    };
    set(108, L, -1, QStringLiteral("09:30"));
    set(110, L + 2 * w - 25, 2, wide ? QStringLiteral("10:30") : QString());
    set(102, L + 4 * w - 25, -1, QStringLiteral("11:30"));
    set(103, L + 5 * w - 25, -1, wide ? QStringLiteral("13:00") : QString());
    set(104, L + 7 * w - 25, 2, QStringLiteral("14:00"));
    set(105, L + 9 * w - 25, 2, QStringLiteral("15:00"));
    set(106, L + 11 * w - 50, 1, QStringLiteral("16:00"));
    ZstLabel* l105 = labels_.withTag(105);
    ZstLabel* l106 = labels_.withTag(106);
    // The last two labels stand two sections apart but are drawn towards each other, so they
    // collide when 9w + 25 > 11w - 50, that is when w is below 37.5. The closing time then gives
    // way.
    if (l105 && l106 && l105->frame.x + l105->frame.width > l106->frame.x) l106->text.clear();
}

// Places a label every four sections and carries the clock along in t, adding an hour by hand
// where a code prefix calls for a break. The axis holds trading minutes only, so a break moves the
// time but not the position.
void ZstLayout::marketType103(float y, bool type105) {
    const int setcode = m_.currInfo ? m_.currInfo->setcode : m_.m_nsetcode;
    const QString code = m_.currInfo ? m_.currInfo->gpcode : m_.m_zqdm;
    QStringList a;
    sessions_->getValidTimeWithMarketID(static_cast<std::uint8_t>(setcode), a, code);
    const int D = sessions_->getTimeDistanceWithMarketID(static_cast<std::uint8_t>(setcode), code);
    const int t0 = a.isEmpty() ? 0 : entry(a, 0);
    // The section length grows with the trading day to keep the count of sections moderate: 360
    // minutes make 24 sections of 15, and 720 make 24 of 30.
    const int m = D < 361 ? 15 : (D < 721 ? 30 : 60);
    const float U = static_cast<float>(m_.viewWidth - m_.m_nleftblank) - m_.m_nrightblank;
    const float w = U / (static_cast<float>(D == 0 ? 1 : D) / static_cast<float>(m));
    m_.mySecWidth = w;
    const QByteArray utf8 = code.toUtf8();
    const bool c11 = type105 && utf8.startsWith("C11");
    const bool c13 = type105 && utf8.startsWith("C13");
    const bool b1 = type105 && utf8.startsWith("B1");
    const float L = static_cast<float>(m_.m_nleftblank);
    const float E = static_cast<float>(m_.viewWidth) - m_.m_nrightblank;
    const auto place = [&](int tag, float x, int alignment, int minute) {
        ZstLabel* l = labels_.withTag(tag);
        if (!l) return;
        l->frame = {x, y, kLabelWidth, m_.m_fbotblank};
        if (alignment >= 0) l->alignment = alignment;
        l->text = getTimeFromMinute(minute);
    };
    place(108, L, -1, t0);
    int t = t0 + 4 * m;
    place(110, L + 4 * w - 25, 2, t);
    // With t0 540 and m 15, label 110 reads 10:00. A C11 code then makes label 102 read 12:00
    // instead of 11:00, and every later label carries the extra hour too.
    if (c11) t += 60;
    t += 4 * m;
    place(102, L + 8 * w - 25, -1, t);
    if (c13) t += 60;
    t += 4 * m;
    place(103, L + 12 * w - 25, -1, t);
    // The later labels follow the fit rule; each counts from the minute of
    // the last one shown.
    struct Later {
        int tag;
        float x;
        int alignment;
        int step;
        // Set for label 104 alone, whose alignment is written even when the label is hidden.
        bool alignAlways;
    };
    const Later later[] = {
        {104, b1 ? L + 17 * w - 52 : L + 16 * w - 25, b1 ? 1 : 2, b1 ? 5 * m : 4 * m, true},
        {105, c13 ? L + 20 * w - 52 : L + 20 * w - 25, c13 ? 1 : 2, 4 * m, false},
        {106, L + 24 * w - 25, 2, 4 * m, false},
        {107, L + 28 * w - 25, 2, 4 * m, false},
    };
    for (const Later& k : later) {
        ZstLabel* l = labels_.withTag(k.tag);
        if (!l) continue;
        if (k.alignAlways) l->alignment = k.alignment;
        // A label must end strictly before the right edge of the plot. With D 360 the label at
        // section 24 would end 25 past it, so it is hidden.
        if (E > k.x + kLabelWidth) {
            // The clock advances only for a label that is shown, and has to do so before place
            // reads it.
            t += k.step;
            place(k.tag, k.x, k.alignment, t);
        } else {
            l->frame = {};
        }
    }
}

// Counts in hourly sections and labels every fourth one, 240 minutes apart, starting from the
// first session boundary. An opening of 360 gives 06:00, 10:00, 14:00 and so on.
void ZstLayout::marketType104(float y) {
    const int setcode = m_.currInfo ? m_.currInfo->setcode : m_.m_nsetcode;
    const QString code = m_.currInfo ? m_.currInfo->gpcode : m_.m_zqdm;
    QStringList a;
    sessions_->getValidTimeWithMarketID(static_cast<std::uint8_t>(setcode), a, code);
    if (a.isEmpty() || entry(a, 0) < 60) {
        clearTimeTexts();
        return;
    }
    const int D = sessions_->getTimeDistanceWithMarketID(static_cast<std::uint8_t>(setcode), code);
    // Less than an hour of trading gives zero sections and would divide by zero below. The shared
    // routine sets the width instead, so the rest of the chart still has one.
    if (D / 60 == 0) {
        m_.UpdateSectionWidths();
        clearTimeTexts();
        return;
    }
    const float U = static_cast<float>(m_.viewWidth - m_.m_nleftblank) - m_.m_nrightblank;
    const float w = U / static_cast<float>(D / 60);
    m_.mySecWidth = w;
    const int t0 = entry(a, 0);
    const float L = static_cast<float>(m_.m_nleftblank);
    if (ZstLabel* l = labels_.withTag(108)) {
        l->frame = {L, y, kLabelWidth, m_.m_fbotblank};
        l->text = getTimeFromMinute(t0);
    }
    OverlapRun run(L, y, m_.m_fbotblank);
    const int tags[] = {110, 102, 103, 104, 105};
    for (int i = 0; i < 5; ++i) {
        ZstLabel* l = labels_.withTag(tags[i]);
        if (!l) continue;
        run.place(l, L + static_cast<float>(4 * (i + 1)) * w - 25);
        // Written whether or not the label was placed; a hidden one stays invisible through its
        // empty frame.
        l->text = getTimeFromMinute(t0 + 240 * (i + 1));
    }
    if (ZstLabel* l = labels_.withTag(106)) l->frame = {};
    for (int tag : {110, 105, 106}) {
        if (ZstLabel* l = labels_.withTag(tag)) l->alignment = 2;
    }
}

// Chooses a layout by market code: the fixed group, with or without a night session first, then
// code 47, then the markets whose labels count on from the opening. Each path must leave
// mySecWidth fitting its own section length.
void ZstLayout::multiSession(float y) {
    const int setcode = m_.currInfo ? m_.currInfo->setcode : m_.m_nsetcode;
    const QString code = m_.currInfo ? m_.currInfo->gpcode : m_.m_zqdm;
    const auto market = static_cast<std::uint8_t>(setcode);
    QStringList a;
    sessions_->getValidTimeWithMarketID(market, a, code);
    const int D = sessions_->getTimeDistanceWithMarketID(market, code);
    const float U = static_cast<float>(m_.viewWidth - m_.m_nleftblank) - m_.m_nrightblank;
    // Sections of 15 minutes serve the fixed group and code 47; the remaining markets replace this
    // width further down.
    float w = U / (D == 0 ? 1.0f / 15 : static_cast<float>(D) / 15);
    m_.mySecWidth = w;
    const float L = static_cast<float>(m_.m_nleftblank);
    const float h = m_.m_fbotblank;
    const bool wide = m_.m_rect.width > 340;
    const auto label = [&](int tag) { return labels_.withTag(tag); };
    // Fixed position, no overlap test; alignment < 0 leaves it.
    const auto set = [&](int tag, float x, int alignment, const QString& text) {
        ZstLabel* l = label(tag);
        if (!l) return;
        l->frame = {x, y, kLabelWidth, h};
        if (alignment >= 0) l->alignment = alignment;
        l->text = text;
    };
    const auto hide = [&](int tag) {
        if (ZstLabel* l = label(tag)) l->frame = {};
    };
    const auto nothingMore = [&] { clearTimeTexts(); };

    const bool fixed =
        setcode == 28 || setcode == 29 || setcode == 30 || setcode == 60 || setcode == 42 || setcode == 46;
    if (fixed) {
        // A first boundary at 21:00 or later means that the trading day opens with a night
        // session.
        if (!a.isEmpty() && entry(a, 0) >= 1260) {
            QStringList again;
            const int count = sessions_->getValidTimeWithMarketID(market, again, code);
            if (again.size() < 2) return nothingMore();
            const int a0 = entry(again, 0);
            const int a1 = entry(again, 1);
            // Whole hours of the night session: 1260 to 1590 is 330 minutes and gives 5, while
            // 1260 to 1500 gives 4 and takes the last layout.
            const int H = count > 0 ? (a1 - a0) / 60 : 0;
            set(108, L, -1, getTimeFromMinute(a0));
            OverlapRun run(L, y, h);
            struct Cell {
                int tag;
                float at;  // sections from L; negative: hidden
                bool seam;
                bool keepFrame;  // text emptied, frame unchanged
                QString text;
            };
            std::vector<Cell> cells;
            const QString t2200 = QStringLiteral("22:00"), t2300 = QStringLiteral("23:00"),
                          t0900 = QStringLiteral("09:00"), t1000 = QStringLiteral("10:00"),
                          t1330 = QStringLiteral("13:30"), t1430 = QStringLiteral("14:30");
            // A night from 21:00 to 23:30 fills 150 / 15 = 10 sections, so 09:00 stands at section
            // 10 and 10:00 four sections later.
            if (a1 == 1410) {
                cells = {{110, 4, false, false, t2200}, {102, 8, false, false, t2300},  {103, -1, false, false, {}},
                         {104, 10, true, false, t0900}, {105, 14, false, false, t1000}, {106, 19, false, false, t1330},
                         {107, 23, false, false, t1430}};
            } else if (a1 == 1380) {
                // Here the night ends at 23:00 after 8 sections, which puts 09:00 at section 8.
                // Labels 102 and 103 have no time to show and only lose their text.
                cells = {{110, 4, false, false, t2200}, {102, 0, false, true, {}},      {103, 0, false, true, {}},
                         {104, 8, true, false, t0900},  {105, 12, false, false, t1000}, {106, 17, false, false, t1330},
                         {107, 21, false, false, t1430}};
            } else if (H == 5) {
                cells = {{110, 8, false, false, t2300},
                         {102, 12, false, false, QStringLiteral("00:00")},
                         {103, 16, false, false, QStringLiteral("01:30")},
                         {104, 20, false, false, wide ? t0900 : QString()},
                         {105, 24, false, false, t1000},
                         {106, 31, false, false, t1330},
                         {107, 35, false, false, t1430}};
            } else {
                cells = {{110, 8, false, false, t2300},  {102, 12, false, false, QStringLiteral("00:00")},
                         {103, -1, false, false, {}},    {104, 16, false, false, t0900},
                         {105, 20, false, false, t1000}, {106, 25, false, false, t1330},
                         {107, 29, false, false, t1430}};
            }
            for (const Cell& c : cells) {
                ZstLabel* l = label(c.tag);
                if (!l) continue;
                if (c.keepFrame) {
                    l->text.clear();
                    continue;
                }
                if (c.at < 0) {
                    l->frame = {};
                    continue;
                }
                // A seam label starts right on the joint between night and day, while the others
                // are centred on their point. The cells must run from left to right, because place
                // compares each with the last one shown.
                run.place(l, c.seam ? L + c.at * w : L + c.at * w - 25);
                l->text = c.text;
            }
            for (int tag : {105, 106, 107, 110}) {
                if (ZstLabel* l = label(tag)) l->alignment = 2;
            }
            if (a1 == 1410 || a1 == 1380) label(104)->alignment = 0;
            return;
        }
        // The day-only layout reads the fifth boundary.
        if (a.size() < 5) return nothingMore();
        const QString t10 = wide ? QStringLiteral("10:30") : QString();
        if (setcode == 46) {
            set(108, L, -1, getTimeFromMinute(entry(a, 0)));
            set(110, L + 4 * w - 25, 2, t10);
            set(102, L + 8 * w - 25, 2, getTimeFromMinute(entry(a, 2)));
            set(103, L + 12 * w - 25, 2, QStringLiteral("14:00"));
            set(104, L + 16 * w - 50, 2, getTimeFromMinute(entry(a, 4)));
        } else {
            set(108, L, -1, getTimeFromMinute(entry(a, 0)));
            set(110, L + 4 * w - 50, 1, wide ? QStringLiteral("10:00") : QString());
            set(102, L + 5 * w - 25, 2, getTimeFromMinute(entry(a, 2)));
            set(103, L + 9 * w - 25, 2, getTimeFromMinute(entry(a, 4)));
            set(104, L + 13 * w - 25, 2, QStringLiteral("14:30"));
        }
        hide(105);
        return;
    }
    // The first label stands one 15-minute section in and reads 15 minutes past the opening: an
    // opening of 570 shows 09:45 at section 1, and 10:45 follows at section 5.
    if (setcode == 47) {
        if (a.size() < 3) return nothingMore();
        set(108, L + w, -1, getTimeFromMinute(entry(a, 0) + 15));
        set(110, L + 5 * w - 25, 2, QStringLiteral("10:45"));
        set(102, L + 8 * w - 25, 2, getTimeFromMinute(entry(a, 2)));
        set(103, L + 12 * w - 25, 2, QStringLiteral("14:00"));
        set(104, L + 16 * w - 50, 1, QStringLiteral("15:00"));
        hide(105);
        return;
    }
    const bool twoHour = setcode == 19;
    const bool halfHour = setcode == 50;
    // Code 50 is the one code above 20 that has a layout from here on.
    if (!twoHour && !halfHour && setcode > 20) return nothingMore();
    if (a.isEmpty() || entry(a, 0) < 60) return nothingMore();
    const int perSection = halfHour ? 30 : 60;
    // Integer division: 45 minutes of trading make no hourly section, and the division below would
    // fail.
    if (D / perSection == 0) {
        m_.UpdateSectionWidths();
        return nothingMore();
    }
    // Replaces the 15-minute width. For U 690 and D 1380 that was 7.5, and an hourly section is
    // 30.
    w = U / static_cast<float>(D / perSection);
    m_.mySecWidth = w;
    const int a0 = entry(a, 0);
    set(108, L, -1, getTimeFromMinute(a0));
    struct Step {
        int tag;
        float at;
        int minute;
    };
    std::vector<Step> steps;
    if (twoHour) {
        steps = {{110, 2, a0 + 120}, {102, 4, a0 + 240}, {103, 6, a0 + 360}, {104, 8, a0 + 480}, {105, 10, a0 + 600}};
    } else if (halfHour) {
        // The first three times count from the opening, four half-hour sections to each 120
        // minutes. The last three are clock times, 09:00, 11:00 and 15:30, and do not move with
        // a0.
        steps = {{110, 4, a0 + 120}, {102, 8, a0 + 240}, {103, 12, a0 + 360},
                 {104, 16, 540},     {105, 20, 660},     {106, 25, 930}};
    } else {
        // In hourly sections each minute offset is 60 times the section number, such as 19 and
        // 1140. Keep the two in step when changing either.
        steps = {{110, 4, a0 + 240}, {102, 8, a0 + 480}, {103, 12, a0 + 720}, {104, 16, a0 + 960}};
        if (setcode == 14) {
            steps.push_back({105, 19, a0 + 1140});
        } else if (setcode == 20) {
            steps.push_back({105, 18, a0 + 1080});
        } else {
            steps.push_back({105, 20, a0 + 1200});
            if (setcode != 18) steps.push_back({106, 22, a0 + 1320});
        }
    }
    OverlapRun run(L, y, h);
    for (const Step& s : steps) {
        ZstLabel* l = label(s.tag);
        if (!l) continue;
        const float x = L + s.at * w - 25;
        // The two-hour layout places its labels without the overlap test, so they show at any
        // width.
        if (twoHour) {
            l->frame = {x, y, kLabelWidth, h};
        } else {
            run.place(l, x);
        }
        l->text = getTimeFromMinute(s.minute);
    }
    if (twoHour || (!halfHour && (setcode == 14 || setcode == 20 || setcode == 18))) hide(106);
    for (int tag : {110, 105, 106}) {
        if (ZstLabel* l = label(tag)) l->alignment = 2;
    }
}

}  // namespace kiv::charts
