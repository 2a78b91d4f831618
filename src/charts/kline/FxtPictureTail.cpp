/*
 * Brings a chart picture up to date by repainting its right-hand end when only the latest slots
 * have changed. FxtPictureInputs::of collects what the picture depends on, with one fingerprint
 * for each slot, and reuses record prints from the previous inputs where the model's change stamps
 * allow it. fxtTailFrom compares two such sets and returns the first slot that differs, or nothing
 * if the whole picture has to be painted. paintFxtTail then draws from a little before that slot
 * into a scratch image and copies the right-hand columns over. The picture passed in must be the
 * one painted from the kept inputs, as its left part is left as it is.
 */
#include "charts/kline/FxtPictureTail.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include <QPainter>

#include "charts/kline/FxtChartLayer.h"
#include "charts/kline/FxtFramePaint.h"

namespace kiv::charts {

namespace {

// A 64-bit chain in which the order of the additions matters. Equal prints are taken as equal
// content; nothing compares the data itself afterwards.
class Fingerprint {
public:
    void add(std::uint64_t v) {
        h_ ^= v;
        // Multiplication carries changes only towards the higher bits; the rotation brings the
        // high bits back down so that the next step spreads them too.
        h_ = (h_ << 29 | h_ >> 35) * 0xbf58476d1ce4e5b9ull;
    }
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; size >= 8; p += 8, size -= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            add(word);
        }
        std::uint64_t rest = 0;
        std::memcpy(&rest, p, size);
        // The size goes into the top byte, which the at most seven remaining bytes leave free.
        // Without it, two bytes and the same two followed by a zero byte would give the same
        // print.
        add(rest ^ size << 56);
    }
    // The counts go in ahead of the contents, so the same elements divided differently among
    // entries give a different chain. Values are compared by their bits: an unchanged NaN matches
    // itself, while 0.0 and -0.0 differ.
    void record(const zb_Unit& u) {
        add(u.zbarr().size());
        for (const zb_Unit::Entry& entry : u.zbarr()) {
            add(entry.size());
            for (const zb_Unit::Element& e : entry) {
                std::uint64_t value;
                std::memcpy(&value, &e.d, sizeof value);
                // The type rides on the value: one step of the chain each.
                add(value ^ static_cast<std::uint64_t>(e.type) * 0x9e3779b97f4a7c15ull);
                if (!e.text.empty()) bytes(e.text.data(), e.text.size());
            }
        }
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0x243f6a8885a308d3ull;
};

void addRect(std::vector<double>& out, const FxtRect& r) { out.insert(out.end(), {r.x, r.y, r.width, r.height}); }

// Values are compared by position, and any difference makes fxtTailFrom give up the partial
// repaint. The number of bars is among them, so an appended bar means a full paint, as does a NaN,
// which equals nothing. A new model or layout value that affects the whole picture has to be added
// here, or the left part would keep its old look.
std::vector<double> scalarsOf(const FxtLayout& layout, const FxtModel& m) {
    std::vector<double> s = {m.viewWidth,
                             m.viewHeight,
                             m.titleHeight,
                             m.dateHeight,
                             m.m_fPerUnitHeight,
                             m.m_zbrectHeight,
                             m.m_faxiscolumn,
                             static_cast<double>(m.m_LeftNum),
                             static_cast<double>(m.m_DrawNum),
                             static_cast<double>(m.m_AnalyseData.size()),
                             m.dPer,
                             m.m_dWidth,
                             m.m_dDistance,
                             m.m_fklineoffset,
                             m.m_MaxPrice,
                             m.m_MinPrice,
                             m.m_MaxVol,
                             m.m_PricePerUnit,
                             m.m_MaxZb,
                             m.m_MinZb,
                             m.m_MaxZb_top,
                             m.m_MinZb_top,
                             m.m_MaxZb_mid,
                             m.m_MinZb_mid,
                             m.m_MaxZb_f3,
                             m.m_MinZb_f3,
                             m.m_MaxZb_f4,
                             m.m_MinZb_f4,
                             m.m_MaxZb_f5,
                             m.m_MinZb_f5,
                             static_cast<double>(m.m_ntopzbindex),
                             static_cast<double>(m.m_nmidzbindex),
                             static_cast<double>(m.m_nbotzbindex),
                             static_cast<double>(m.m_nf3zbindex),
                             static_cast<double>(m.m_nf4zbindex),
                             static_cast<double>(m.m_nf5zbindex),
                             static_cast<double>(m.m_nvolzbindex),
                             static_cast<double>(m.periodIndex),
                             static_cast<double>(m.m_nmulnum),
                             static_cast<double>(m.fqFlag),
                             static_cast<double>(m.m_nsetcode),
                             m.m_fvolunit,
                             layout.m_fstartx,
                             layout.m_fendx,
                             static_cast<double>(layout.m_bhideftflag)};
    for (const bool flag : {m.m_bzoomflag,      m.m_bshowtopzbflag,
                            m.m_bshowmidzbflag, m.m_bshowbotzbflag,
                            m.m_bshowf3zbflag,  m.m_bshowf4zbflag,
                            m.m_bshowf5zbflag,  m.m_btwomode,
                            m.m_bkivvertmode,   m.m_bdynaMode,
                            m.m_bzsmode,        m.m_bheriflag,
                            m.m_bjyanalyseflag, m.m_bnobars,
                            m.dataFlag,         m.m_AnalyseData_LayZs.empty(),
                            layout.m_bdgtlmode, layout.m_bdrawrightflag,
                            layout.m_bmachflag, m.currInfo.has_value()})
        s.push_back(flag ? 1 : 0);
    // The flag for currInfo is already in the list, so a quote that appears or goes away shows as
    // a difference even before these three values.
    if (m.currInfo)
        s.insert(s.end(),
                 {static_cast<double>(m.currInfo->setcode), m.currInfo->xsflag * 1.0, m.currInfo->zsflag * 1.0});
    for (const FxtRect* r : {&m.kLineRect, &m.volRect, &m.zbRect, &m.zbf3Rect, &m.zbf4Rect, &m.zbf5Rect})
        addRect(s, *r);
    for (const auto* data : {&m.m_ZbDataTop, &m.m_ZbDataMid, &m.m_ZbData, &m.m_ZbDataf3, &m.m_ZbDataf4, &m.m_ZbDataf5})
        s.push_back(static_cast<double>(data->size()));
    return s;
}

}  // namespace

namespace {

// The fingerprints of the records of slots [first - 1, end) of one pane,
// from those `kept` took where the records are the same.
FxtPictureInputs::PanePrints printsOfPane(const FxtModel& m, const std::vector<zb_Unit>& data, int first, int end,
                                          const FxtPictureInputs* kept) {
    FxtPictureInputs::PanePrints out{&data, data.data(), data.size(), 0, m.m_LeftNum, first, {}};
    const FxtModel::RecordsChange* change = m.recordsChange(data);
    // Records that belong to no pane of the model have no change entry; their prints carry stamp 0
    // and are taken afresh each time.
    out.stamp = change ? change->stamp : 0;
    const FxtPictureInputs::PanePrints* before = nullptr;
    if (kept && change)
        for (const FxtPictureInputs::PanePrints& p : kept->panePrints)
            if (p.data == &data && p.records == out.records && p.size == out.size) before = &p;
    // The records before `from` are those `before` took. A print belongs to
    // its record, not to the slot showing it: after a scroll the records
    // still on screen lend theirs.
    int from = 0;
    // `from` is the first record whose print must be taken again. An equal stamp frees them all,
    // one missed change frees those before change->from, and anything older leaves 0, so that
    // nothing is reused.
    if (before && before->stamp == change->stamp) from = INT_MAX;
    else if (before && before->stamp == change->previous) from = change->from;
    // The record `before` printed first, and how many it printed.
    const long long keptFirst = before ? static_cast<long long>(before->left) + before->firstSlot - 1 : 0;
    const long long keptCount = before ? static_cast<long long>(before->prints.size()) : 0;
    out.prints.reserve(static_cast<std::size_t>(std::max(end - first + 1, 0)));
    for (int i = first - 1; i < end; ++i) {
        const int at = m.m_LeftNum + i;
        // If the kept prints begin at record 100 and the chart now shows record 103 in this slot,
        // the print at index 3 is the one to reuse. A record left of the kept range gives a
        // negative index and is printed again.
        const long long keptSlot = static_cast<long long>(at) - keptFirst;
        if (at < from && keptSlot >= 0 && keptSlot < keptCount) {
            out.prints.push_back(before->prints[static_cast<std::size_t>(keptSlot)]);
            continue;
        }
        Fingerprint f;
        // A slot without a record still gets a print, so that index and slot stay in step.
        if (at >= 0 && at < static_cast<int>(data.size())) f.record(data[static_cast<std::size_t>(at)]);
        else f.add(0);
        out.prints.push_back(f.value());
    }
    return out;
}

}  // namespace

// `kept` may be null, in which case every print is computed. Otherwise it must be the inputs of an
// earlier call for the same model, since its prints are matched by the address of the records.
FxtPictureInputs FxtPictureInputs::of(const FxtLayout& layout, const DataFxtDrawViewEx& surface,
                                      const FxtPictureInputs* kept) {
    const FxtModel& m = surface.model();
    FxtPictureInputs in;
    in.scalars = scalarsOf(layout, m);
    in.settings = surface.settings;
    in.colours = surface.colours;
    in.state = surface.state;
    in.frameColours = layout.colours;
    in.marks = surface.marks();
    in.gaps = surface.findGaps();
    in.slotsAlone = surface.paintsSlotsAlone(kFxtTailWidestPen);

    std::vector<DataFxtDrawViewEx::PaneCall> calls = surface.paneCalls();
    // The top pane's formula is added to the pane calls by hand, so that its records and line
    // kinds count in the comparison like those of the other panes.
    if (m.m_bshowtopzbflag) calls.push_back({0, m.kLineRect, &m.m_ZbDataTop, m.m_ntopzbindex});
    for (const DataFxtDrawViewEx::PaneCall& c : calls) {
        in.formulas.push_back(surface.formulaOf(c.index));
        const std::optional<FxtSurfaceFormula>& f = in.formulas.back();
        // A line's kind matters only with style 0, since other styles are stored as plain values.
        // Lines are numbered from 1 in the records, hence the added one.
        for (std::size_t line = 0; f && line < f->lines.size(); ++line)
            if (f->lines[line].style == 0) in.kinds.push_back(surface.lineKind(*c.data, static_cast<int>(line) + 1));
    }

    const DataFxtDrawViewEx::SlotRange range = surface.slotRange();
    in.firstSlot = range.first;
    for (const DataFxtDrawViewEx::PaneCall& c : calls)
        in.panePrints.push_back(printsOfPane(m, *c.data, range.first, range.end, kept));
    const int count = static_cast<int>(m.m_AnalyseData.size());
    // Begins one slot before the first visible one, exactly as printsOfPane does; the index into
    // each pane's prints relies on both starting there.
    for (int i = range.first - 1; i < range.end; ++i) {
        const int at = m.m_LeftNum + i;
        const auto slot = static_cast<std::size_t>(i - (range.first - 1));
        Fingerprint f;
        // The bar is read as raw bytes, so a change in any field shows. A pointer member in
        // Analyse_Unit would be compared by its address and not by what it points to.
        if (at >= 0 && at < count) f.bytes(&m.m_AnalyseData[static_cast<std::size_t>(at)], sizeof(Analyse_Unit));
        for (const PanePrints& p : in.panePrints) f.add(p.prints[slot]);
        in.prints.push_back(f.value());
    }
    return in;
}

// No value means that the whole picture must be painted. If no print differs, the result is the
// end of the slot range, for which paintFxtTail has nothing to do.
std::optional<int> fxtTailFrom(const FxtPictureInputs& kept, const FxtPictureInputs& now) {
    if (!kept.slotsAlone || !now.slotsAlone) return std::nullopt;
    if (kept.scalars != now.scalars || kept.firstSlot != now.firstSlot || kept.prints.size() != now.prints.size() ||
        !(kept.settings == now.settings) || !(kept.colours == now.colours) || !(kept.state == now.state) ||
        !(kept.frameColours == now.frameColours) || kept.formulas != now.formulas || kept.kinds != now.kinds ||
        kept.marks != now.marks || kept.gaps != now.gaps)
        return std::nullopt;
    // The sizes were compared above, so the walk cannot run past the second range.
    const auto differs = std::mismatch(kept.prints.begin(), kept.prints.end(), now.prints.begin()).first;
    // The slot before the first is read by the first one's volume colour.
    const int end = now.firstSlot - 1 + static_cast<int>(now.prints.size());
    // With firstSlot at 1 and 201 prints, index 0 is slot 0 and the end is 201. A first difference
    // at index 199 gives slot 199, which leaves two slots to repaint.
    const int slot = now.firstSlot - 1 + static_cast<int>(differs - kept.prints.begin());
    if (slot < now.firstSlot || end - slot > kFxtTailSlots) return std::nullopt;
    return slot;
}

// False means that the picture was not touched and needs a full paint; every such return comes
// before the first pixel is copied.
bool paintFxtTail(QImage& picture, QImage& scratch, const FxtLayout& layout, DataFxtDrawViewEx& surface, int slot) {
    const FxtModel& m = surface.model();
    if (slot >= surface.slotRange().end) return true;
    // Rows are copied as four-byte pixels and x positions are used directly as columns, which
    // needs RGB32 and a pixel ratio of 1. Written as a negation, the last test also turns away a
    // NaN slot width, which is a divisor below.
    if (picture.format() != QImage::Format_RGB32 || picture.devicePixelRatio() != 1 || !(m.dPer > 0)) return false;
    double paneX = m.kLineRect.x;
    // Panes without height are not on screen, so their left edge must not shift the columns.
    for (const FxtRect* r : {&m.volRect, &m.zbRect, &m.zbf3Rect, &m.zbf4Rect, &m.zbf5Rect})
        if (r->height > 0) paneX = std::min(paneX, r->x);
    // The columns copied start left of the previous slot's centre by more
    // than a pen: its segment to the moved slot and the join there are
    // painted again. Slots whose drawing reaches no further than that are
    // left out.
    const double pen = surface.widestPen();
    // With the previous slot's centre at 700.4 and a pen of 2, the copy starts at column 694.
    const int x0 = static_cast<int>(std::floor(surface.slotX(slot - 1, paneX) - pen - 4));
    // Painting starts further left than the copy, so that strokes reaching into the copied columns
    // are complete. With a pen of 2 and slots 8 wide, 14 / 8 rounds up to 2, and for slot 50
    // painting begins at slot 47.
    const int from = slot - 1 - static_cast<int>(std::ceil((2 * pen + 10) / m.dPer));
    if (x0 <= 0 || x0 >= picture.width()) return false;

    // The scratch image is kept by the caller and reused while size and format match. Left of x0
    // it may hold anything from earlier calls, and those columns are not copied.
    if (scratch.size() != picture.size() || scratch.format() != picture.format())
        scratch = QImage(picture.size(), picture.format());
    const QRect columns(x0, 0, picture.width() - x0, picture.height());
    {
        // Only the chart's painter must go unclipped (its pixel writers
        // and line rasteriser take no clip).
        QPainter frame(&scratch);
        // The braces end this painter before paintFxtChart draws on the same image; an image takes
        // one active painter at a time.
        frame.setClipRect(columns);
        paintFxtFrame(frame, layout);
    }
    // Resets the limit on every way out, an exception included, so that the next full paint of
    // this surface starts from its first slot again.
    struct PaintFrom {
        DataFxtDrawViewEx& surface;
        ~PaintFrom() { surface.setPaintFrom(INT_MIN); }
    } restore{surface};
    surface.setPaintFrom(from, x0);
    paintFxtChart(scratch, surface);

    const std::size_t bytes = static_cast<std::size_t>(columns.width()) * sizeof(QRgb);
    // For a picture 1000 wide and x0 at 694, each row copies 306 pixels, or 1224 bytes. Going row
    // by row through scanLine leaves the columns on the left alone.
    for (int y = 0; y < columns.height(); ++y)
        std::memcpy(picture.scanLine(y) + static_cast<std::size_t>(x0) * sizeof(QRgb),
                    scratch.constScanLine(y) + static_cast<std::size_t>(x0) * sizeof(QRgb), bytes);
    return true;
}

}  // namespace kiv::charts
