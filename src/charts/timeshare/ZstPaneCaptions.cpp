// The caption lines of the panes: the values of a pane's output lines at
// one minute, placed one after the other behind the pane's title and cut
// off at the line's right limit; the price pane's average price and the
// volume pane's titles and one-line volume summary.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "charts/timeshare/ZstLayout.h"
#include "formula/calc_series.h"
#include "formula/gbk_text.h"
#include "formula/indexinfo.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

constexpr float kValueFont = 12;
constexpr float kGap = 5;

// A record field may be filled to its last byte without a terminator, so strnlen keeps the read
// within the field.
QString captionDecodedName(const char* field, std::size_t size) {
    return QString::fromStdString(GbkToUtf8(std::string(field, strnlen(field, size))));
}

// Exactly opaque: the captions treat anything else as not shown.
bool opaque(const ZstLabel* l) { return l && l->alpha == 1.0f; }
bool opaque(const ZstChild& c) { return c.shownAlpha() == 1.0f; }
bool expandLabel(const ZstLabel* l) {
    return opaque(l) && (l->text == QStringLiteral("展开") || l->text == QStringLiteral("收缩"));
}

// Any index outside the data means the last entry: with 240 entries, -1 and 300 both give entry
// 239. Empty data gives null, which the callers must test. The pointer is into the vector and
// lasts only until that changes.
const zb_Unit* entryAt(const std::vector<zb_Unit>& data, int index) {
    if (data.empty()) return nullptr;
    const int last = static_cast<int>(data.size()) - 1;
    return &data[static_cast<std::size_t>(index < 0 || index > last ? last : index)];
}

float right(const FxtRect& f) { return static_cast<float>(f.x + f.width); }

}  // namespace

// The table's order is the pane numbering and has to match the one in paneFormula, or a pane would
// show one formula's names with another's values. A number outside 0 to 5 falls back to kBot.
const std::vector<zb_Unit>& ZstLayout::paneData(int pane) const {
    const std::vector<zb_Unit>* data[] = {&m_.m_ZbDataTop, &m_.m_ZbDataMid, &m_.m_ZbData,
                                          &m_.m_ZbDataf3,  &m_.m_ZbDataf4,  &m_.m_ZbDataf5};
    return *data[pane >= 0 && pane < 6 ? pane : ZstModel::kBot];
}

int ZstLayout::paneFormula(int pane) const {
    const int formula[] = {m_.m_ntopzbindex, m_.m_nmidzbindex, m_.m_nbotzbindex,
                           m_.m_nf3zbindex,  m_.m_nf4zbindex,  m_.m_nf5zbindex};
    return formula[pane >= 0 && pane < 6 ? pane : ZstModel::kBot];
}

// Callers have to test for null: there may be no engine, and captionLine passes a missing record
// on as it is.
const tag_INDEXINFO* ZstLayout::paneRecord(int pane) const {
    const ZstFormulaEngine* engine = m_.engine();
    return engine ? engine->GetFormula(paneFormula(pane)) : nullptr;
}

// Captions are numbered from 1 and the last one is included. Only the text goes; the frames stay.
void ZstLayout::blankCaptions(int pane, int from) {
    for (int k = from; k <= ZstLabels::kCaptionsPerRow; ++k) labels_.caption(pane, k)->text.clear();
}

void ZstLayout::setCaption(ZstLabel* label, const QString& text, float x, float width, float limit) {
    // Whole points, so the label never cuts its last character.
    width = std::ceil(width);
    label->frame = {x, label->frame.y, width, label->frame.height};
    // A text that does not fit is dropped whole, not cut: x = 280 and a width of 20.3 end at 301,
    // past a limit of 300. The frame is set all the same, so captions placed after it start beyond
    // the limit as well and vanish too.
    label->text = x + width > limit ? QString() : text;
}

// Needs a record and an entry that are not null. The cursor is the first output line still to be
// considered; GetFirstLineIndex finds the one to show from there, and the next label goes on after
// it. Labels without a line left are blanked.
void ZstLayout::captionLines(int pane, int fromLabel, int cursor, const ZstCaptionLine& line) {
    const bool vol = paneFormula(pane) == m_.m_nvolzbindex;
    const FxtRect first = labels_.caption(pane, 1)->frame;
    for (int k = fromLabel; k <= ZstLabels::kCaptionsPerRow; ++k) {
        ZstLabel* label = labels_.caption(pane, k);
        const int at = m_.GetFirstLineIndex(line.rec, cursor, line.entry);
        cursor = at + 1;
        if (at >= line.rec->nLineNum) {
            label->text.clear();
            continue;
        }
        const QString name =
            line.names ? captionDecodedName(line.rec->aLine[at].acLineName, sizeof line.rec->aLine[at].acLineName)
                       : QString();
        // The array of lines counts from 0 while GetValue is asked with at + 1, so the first
        // line's value is number 1.
        const float v = line.entry->GetValue(at + 1);
        // Stays empty for an invalid value, but the label still gets its frame, because the next
        // one is placed from this one's right edge.
        QString text;
        if (IsValidValue(v)) {
            if (vol) {
                text = name + QLatin1Char(' ') + m_.formatVol(v);
            } else {
                text = name + QLatin1Char(' ') + QString::asprintf(line.threeDecimals ? "%.3f" : "%.2f", v);
            }
        }
        const ZstLabel* previous = k == 1 ? labels_.title(pane) : labels_.caption(pane, k - 1);
        label->frame.y = first.y;
        label->frame.height = first.height;
        label->textColor = m_.GetLineColor(line.rec, at);
        setCaption(label, text, right(previous->frame) + kGap,
                   static_cast<float>(measurer_.measure(text, kValueFont).width()), line.limit);
    }
}

ZstCaptionLine ZstLayout::captionLine(int pane, const zb_Unit* entry, float limit) const {
    ZstCaptionLine line;
    line.rec = paneRecord(pane);
    line.entry = entry;
    line.limit = limit;
    if (line.rec) {
        const QString name = captionDecodedName(line.rec->acCode, sizeof line.rec->acCode);
        // For the codes MA and VOL the values appear without line names.
        line.names = name != QLatin1String("MA") && name != QLatin1String("VOL");
    }
    return line;
}

void ZstLayout::indicatorCaptions(int pane, int index) {
    if (!labels_.made()) return;
    const zb_Unit* entry = entryAt(paneData(pane), index);
    const bool maxed = m_.m_bftmaxflag != 0;
    // While one pane is maximised, the others are blanked rather than left with old values.
    if ((maxed && m_.m_nftmaxindex != pane) || m_.m_bhideftflag != 0 || !entry) {
        blankCaptions(pane, 1);
        return;
    }
    float limit = static_cast<float>(m_.viewWidth) - m_.m_nrightblank;
    if (maxed && expandLabel(labels_.m_hplabel)) limit = static_cast<float>(labels_.m_hplabel->frame.x) - 2;
    const ZstCaptionLine line = captionLine(pane, entry, limit);
    // A pane whose formula is gone shows no values.
    if (!line.rec) {
        blankCaptions(pane, 1);
        return;
    }
    captionLines(pane, 1, 0, line);
}

void ZstLayout::ShowZbInfo(int index) { indicatorCaptions(ZstModel::kBot, index); }
void ZstLayout::Showf3ZbInfo(int index) { indicatorCaptions(ZstModel::kF3, index); }
void ZstLayout::Showf4ZbInfo(int index) { indicatorCaptions(ZstModel::kF4, index); }
void ZstLayout::Showf5ZbInfo(int index) { indicatorCaptions(ZstModel::kF5, index); }

void ZstLayout::ShowTopZbInfo(int index) {
    if (!labels_.made()) return;
    const bool tirb = m_.m_custom && m_.m_custom->btirbflag();
    if (m_.m_bhisflag || m_.m_bkivvertmode_hisflag || m_.m_bsmallkivvertflag || tirb) return;
    const int pane = ZstModel::kTop;
    const zb_Unit* entry = entryAt(m_.m_ZbDataTop, index);
    float limit = static_cast<float>(m_.viewWidth) - m_.m_nrightblank;
    // The first label shown in this order sets the right limit; the later ones are not looked at.
    if (opaque(labels_.m_zsnameLabel) && !labels_.m_zsnameLabel->text.isEmpty()) {
        limit = static_cast<float>(labels_.m_zsnameLabel->frame.x) - kGap;
    } else if (opaque(labels_.m_laylabel)) {
        limit = static_cast<float>(labels_.m_laylabel->frame.x) - kGap;
    } else if (opaque(labels_.m_jhjjlabel)) {
        limit = static_cast<float>(labels_.m_jhjjlabel->frame.x) - kGap;
    }
    if (!entry) {
        ZstLabel* first = labels_.caption(pane, 1);
        if (m_.m_custom && m_.m_custom->m_bxcssxsflag()) {
            // The average price right behind the title's text.
            const ZstLabel* title = labels_.title(pane);
            const QString text = GetJsHq(16);
            first->textColor = volumeColour();
            setCaption(
                first, text,
                static_cast<float>(title->frame.x + measurer_.measure(title->text, title->fontSize).width()) + kGap,
                static_cast<float>(measurer_.measure(text, kValueFont).width()), limit);
        } else {
            first->text.clear();
        }
        blankCaptions(pane, 2);
        return;
    }
    ZstCaptionLine line = captionLine(pane, entry, limit);
    if (!line.rec) {
        blankCaptions(pane, 1);
        return;
    }
    const QString name = captionDecodedName(line.rec->acCode, sizeof line.rec->acCode);
    // Three decimals need all of these at once; with xsflag 3 but IsJjzqflag() false the values
    // keep two.
    line.threeDecimals = name == QLatin1String("MA") && m_.m_custom && m_.m_custom->m_bjjzq_maxsflag_3() &&
                         m_.currInfo && m_.currInfo->xsflag >= 3 && m_.IsJjzqflag();
    captionLines(pane, 1, 0, line);
}

void ZstLayout::ShowMidZbInfo(int index) {
    if (!labels_.made()) return;
    const int pane = ZstModel::kMid;
    const bool tirb = m_.m_custom && m_.m_custom->btirbflag();
    const bool xcss = m_.m_custom && m_.m_custom->m_bxcssxsflag();
    const zb_Unit* entry = entryAt(m_.m_ZbDataMid, index);
    // Dropping the entry, rather than returning, lets the code below still set the volume title
    // and clear the captions.
    if ((m_.m_bftmaxflag != 0 && m_.m_nftmaxindex != 1) || m_.m_bhideftflag != 0 || m_.m_bhisflag ||
        m_.m_bkivvertmode_hisflag) {
        entry = nullptr;
    }
    const bool vol = m_.m_nmidzbindex == m_.m_nvolzbindex;
    ZstLabel* title = labels_.title(pane);
    ZstLabel* first = labels_.caption(pane, 1);
    if (!entry || vol) {
        if (vol)
            title->text = tirb   ? QStringLiteral("成交量")
                          : xcss ? QStringLiteral("现量")
                                 : QStringLiteral("分时成交量");
        blankCaptions(pane, 2);
        if (!vol) {
            first->text.clear();
            return;
        }
    }
    float limit = static_cast<float>(m_.viewWidth) - m_.m_nrightblank;
    if (expandLabel(labels_.m_hplabel)) {
        limit = static_cast<float>(labels_.m_hplabel->frame.x) - kGap;
    } else if (opaque(children_.m_plrview) && !tirb) {
        limit = static_cast<float>(children_.m_plrview.frame.x) - kGap;
    } else if (opaque(children_.pfullview) && tirb) {
        limit = static_cast<float>(children_.pfullview.frame.x) - kGap;
    }
    const ZstCaptionLine line = captionLine(pane, entry, limit);
    const int at = line.rec && entry ? m_.GetFirstLineIndex(line.rec, 0, entry) : 0;
    // A volume pane without an entry and a pane without a record end blank. For another formula
    // that has an entry but no line to show, captionLines deals with the remaining labels.
    if (!line.rec || !entry || at >= line.rec->nLineNum) {
        first->text.clear();
        if (vol || !line.rec) {
            blankCaptions(pane, 2);
            return;
        }
        captionLines(pane, 2, at + 1, line);
        return;
    }
    const float v = entry->GetValue(at + 1);
    const QString name = line.names
                             ? captionDecodedName(line.rec->aLine[at].acLineName, sizeof line.rec->aLine[at].acLineName)
                             : QString();
    QString text;
    bool summary = false;
    if (IsValidValue(v)) {
        if (vol) {
            const QString t = m_.formatVol(v);
            if (xcss) {
                text = t;
            } else if (tirb) {
                text = QStringLiteral("量:%1  现手:%2  均价:%3").arg(GetJsHq(9), t, GetJsHq(16));
                summary = true;
            } else {
                text = name + QLatin1Char(' ') + t;
            }
        } else {
            text = name + QLatin1Char(' ') + QString::asprintf("%.2f", v);
        }
    }
    if (summary) {
        // The summary shrinks to fit between the title and the limit.
        const float room = (limit - kGap) - (right(title->frame) + kGap) - 2;
        // Size 8 stays when none of the larger sizes fits, and setCaption then decides whether
        // even that is shown. With a limit of 300 and the title ending at 60, room is 295 - 65 - 2
        // = 228, and the first of 11, 10 and 9 no wider than that wins.
        first->fontSize = 8;
        for (float size : {11.0f, 10.0f, 9.0f}) {
            if (measurer_.measure(text, size).width() <= room) {
                first->fontSize = size;
                break;
            }
        }
    }
    // Uses the label's own size, as the summary may have shrunk it; the width has to match the
    // size drawn.
    const float w = static_cast<float>(measurer_.measure(text, first->fontSize).width());
    const float x = xcss ? static_cast<float>(title->frame.x + measurer_.measure(title->text, title->fontSize).width())
                         : right(title->frame);
    first->textColor = vol && (tirb || xcss) ? volumeColour() : m_.GetLineColor(line.rec, at);
    setCaption(first, text, x + kGap, w, limit);
    // Caption 1 has used line at, so the rest go on from at + 1; a volume pane shows that one line
    // only.
    if (!vol) captionLines(pane, 2, at + 1, line);
}

ZstColour ZstLayout::volumeColour() const { return env_.colours ? env_.colours->GGKPanKou_VolumeColor() : ZstColour(); }

QString ZstLayout::GetJsHq(int type) const {
    if (!m_.currInfo) return {};
    const EKivSinHqInfo& q = *m_.currInfo;
    // Type 16 gives the average price with xsflag decimals, held between 0 and 6, and type 9 the
    // volume; other types and a missing quote give an empty text.
    if (type == 16)
        return QString::number(static_cast<double>(q.fjj), 'f', std::clamp(static_cast<int>(q.xsflag), 0, 6));
    if (type != 9) return {};
    const double v = q.volume;
    if (v >= 100000000) return QString::asprintf("%.1f", v / 100000000) + QStringLiteral("亿");
    // The switch to 万 comes at 100000, not at 10000: 99999 stays as it is and 123456 becomes
    // 12.3万. A zero or negative volume ends as 0.
    if (v >= 100000) return QString::asprintf("%.1f", v / 10000) + QStringLiteral("万");
    if (v > 0) return QString::asprintf("%.0f", v);
    return QStringLiteral("0");
}

// An index of -1 lies outside the data, so entryAt picks the last entry of each pane.
void ZstLayout::showLastCaptions() {
    ShowTopZbInfo(-1);
    ShowMidZbInfo(-1);
    ShowZbInfo(-1);
    Showf3ZbInfo(-1);
    Showf4ZbInfo(-1);
    Showf5ZbInfo(-1);
}

}  // namespace kiv::charts
