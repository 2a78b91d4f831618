// Creation of the time-share chart's labels: the time axis, the value axis,
// the six caption rows, the overlay, expand and auction buttons, and the
// header row.
#include "charts/timeshare/ZstLabels.h"

#include <algorithm>

#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivColorCfg.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

namespace {

using Ref = _EKIVCOLORREF tagEKIVCLRCFG::*;

// A missing configuration gives an empty colour rather than a default one, and the callers pass it
// on unchanged or replace it with value_or.
ZstColour cfgColour(const tagEKIVCLRCFG* cfg, Ref field) {
    if (!cfg) return std::nullopt;
    return EKivGetData::GetNSColor(cfg->*field);
}

// Six colours serve sixteen captions in turn: captions 1, 7 and 13 share index 0, and caption 16
// gets index 3. k counts from 1; 0 would give a negative index.
ZstColour zbColour(const tagEKIVCLRCFG* cfg, int k) {
    if (!cfg) return std::nullopt;
    return EKivGetData::GetNSColor(cfg->HQ_ZBCOLOR[(k - 1) % 6]);
}

// Takes the getter as a member pointer, so the null test on colours is written once for all scheme
// colours.
ZstColour schemeColour(const ColourInfo* colours, const KivColour& (ColourInfo::*getter)() const) {
    if (!colours) return std::nullopt;
    return (colours->*getter)();
}

// Which pane each caption row belongs to, in creation order.
struct RowSpec {
    // Used directly as the index into titles_ and captions_, so it must stay within 0 to 5.
    int pane;
    const char* title;
    const char* prefix;
    float width;
};

}  // namespace

// The font size is ignored and nothing wraps: a longer text is capped in width, but its height
// stays one line.
QSizeF ZstFixedMeasurer::measure(const QString& text, float) const {
    if (text.isEmpty()) return QSizeF(0, 0);
    return {std::min(kKivMeasureWidth, charWidth_ * static_cast<double>(text.size())), lineHeight_};
}

QSizeF ZstMemoMeasurer::measure(const QString& text, float fontSize) const {
    if (text.isEmpty()) return QSizeF(0, 0);
    // The font size is part of the key because the same text has another extent at another size.
    // Empty texts return earlier and take no entry.
    const Key key{text, fontSize};
    const auto it = cache_.constFind(key);
    if (it != cache_.constEnd()) return *it;
    const QSizeF size = sizeWithMyFont2(text, kivFontOfSize(fontSize, false), 0);
    cache_.insert(key, size);
    return size;
}

// all_ owns each label through a unique_ptr, so the raw pointer returned here stays valid when the
// vector grows and moves its elements.
ZstLabel* ZstLabels::make(const QString& name, const FxtRect& frame) {
    auto label = std::make_unique<ZstLabel>();
    label->name = name;
    label->frame = frame;
    all_.push_back(std::move(label));
    return all_.back().get();
}

// A linear search in creation order: if two labels share a name, the one made first is found.
ZstLabel* ZstLabels::named(const QString& name) const {
    for (const auto& l : all_) {
        if (l->name == name) return l.get();
    }
    return nullptr;
}

ZstLabel* ZstLabels::withTag(int tag) const {
    // Labels without a tag carry 0, so a search for 0 would otherwise return the first untagged
    // label.
    if (tag == 0) return nullptr;
    for (const auto& l : all_) {
        if (l->tag == tag) return l.get();
    }
    return nullptr;
}

// Appends to all_ without clearing it, so it is meant to run once: a second run would leave two
// sets of names, with named() finding the older. Null custom, cfg or colours are accepted and mean
// switches off and empty colours.
void ZstLabels::layoutLabel(const CustomSetting* custom, const tagEKIVCLRCFG* cfg, const ColourInfo* colours,
                            const Creation& at) {
    const bool tirb = custom && custom->btirbflag();
    // Every btirbflag() chart is framed, so a title that gets a marker is one with a frame too.
    const bool framed = tirb || (custom && custom->m_bZstFxtBtn_Frame());
    const bool xcss = custom && custom->m_bxcssxsflag();
    const bool noExpand = custom && custom->m_bhideZSTExpandButton();
    const float axisFont = tirb ? 8 : 10;
    const float L = static_cast<float>(at.leftBlank);
    const float th = at.titleHeight;
    const float ps = at.perSecHeight;
    const float pw = at.perSecWidth;
    const float fb = at.botBlank;

    const ZstColour labTxt = schemeColour(colours, &ColourInfo::GGHQ4_LabTxtColor);
    const ZstColour labBack = schemeColour(colours, &ColourInfo::GGHQ4_LabBackColor);
    const ZstColour bidBack = schemeColour(colours, &ColourInfo::GGHQ4_BidLabBackColor);
    const ZstColour frameColour = schemeColour(colours, &ColourInfo::GGHQ4_BtnFrameColor2);
    const ZstColour volumeText = schemeColour(colours, &ColourInfo::GGKPanKou_VolumeColor);
    const ZstColour timeColour = cfgColour(cfg, &tagEKIVCLRCFG::HQ_TIMECOLOR);
    // In the panel layout rising and falling values share the time colour; elsewhere each has its
    // own.
    const ZstColour up = at.tirbMode ? timeColour : cfgColour(cfg, &tagEKIVCLRCFG::HQ_KPCOLOR);
    const ZstColour down = at.tirbMode ? timeColour : cfgColour(cfg, &tagEKIVCLRCFG::HQ_KNCOLOR);

    // Labels made here keep alpha 0 and opacity 1 from the struct's defaults, so a new label is
    // opaque although its own alpha reads 0.
    const auto plain = [&](const QString& name, const FxtRect& frame, float font, const ZstColour& colour,
                           int alignment) {
        ZstLabel* l = make(name, frame);
        l->fontSize = font;
        l->textColor = colour;
        l->alignment = alignment;
        return l;
    };
    // Overwrites the background, so it has to come after the line that gives a label its normal
    // one.
    const auto framedLook = [&](ZstLabel* l) {
        l->background = kZstClear;
        l->border = true;
        l->borderColor = frameColour;
    };
    // Placed from the label's frame at this moment, in the label's own coordinates: in an 80-wide
    // label an 8-wide image starts at 67. A later change of the label's width does not move it.
    const auto addMarker = [&](ZstLabel* l, int tag) {
        ZstMarker m;
        m.tag = tag;
        m.imageSize = at.markerImage;
        m.frame = {l->frame.width - at.markerImage.width() - 5, (l->frame.height - at.markerImage.height()) * 0.5,
                   at.markerImage.width(), at.markerImage.height()};
        m.front = 1;
        l->marker = m;
    };
    const auto clickable = [](ZstLabel* l, ZstAction action) {
        l->clickable = true;
        l->action = action;
    };

    // The open-interest caption and the time axis.
    const float axisY = 6 * ps + 2 * th + 1;
    CCLLabel = plain(QStringLiteral("CCLLabel"), {L + 100, 4 * ps + th, 250, th - 2}, axisFont,
                     cfgColour(cfg, &tagEKIVCLRCFG::HQ_GRAPHCOLOR), 1);
    struct AxisStart {
        int tag;
        const char* text;
        FxtRect frame;
        int alignment;
    };
    // Same order of tags as kTimeTags. The last three start with no text and no frame, and withTag
    // finds them when they are needed.
    const AxisStart axis[] = {{108, "09:30", {L - 20, axisY, 50, th}, 0},
                              {110, "10:30", {L + 3 * pw - 30, axisY, 50, th}, 2},
                              {102, "13:00", {L + 6 * pw - 50, axisY, 50, th}, 1},
                              {103, "14:00", {L + 1.5f * pw - 30, axisY, 50, th}, 2},
                              {104, "15:00", {L + 4.5f * pw - 50, axisY, 50, th}, 2},
                              {105, "", {}, 1},
                              {106, "", {}, 1},
                              {107, "", {}, 1}};
    for (const AxisStart& a : axis) {
        ZstLabel* l = plain(QStringLiteral("time%1").arg(a.tag), a.frame, axisFont, timeColour, a.alignment);
        l->tag = a.tag;
        l->text = QString::fromLatin1(a.text);
    }

    // The value axis and the volume caption.
    aBaseP = plain(QStringLiteral("aBaseP"), {1, 0.5f * th + 20, L - 2, th}, axisFont, up, 0);
    aMaxP = plain(QStringLiteral("aMaxP"), {1, 0.5f * th + 20, L - 2, th}, axisFont, up, 0);
    // No frame yet: panelValues gives the two percentage labels their places, and classicValues
    // keeps them at zero.
    aMaxZf = plain(QStringLiteral("aMaxZf"), {}, axisFont, up, 1);
    aMinZf = plain(QStringLiteral("aMinZf"), {}, axisFont, down, 1);
    aMinP = plain(QStringLiteral("aMinP"), {1, 4 * ps + 0.5f * th, L - 5, th}, axisFont, down, 0);
    afullTip = plain(QStringLiteral("afullTip"), {}, axisFont, timeColour, 2);
    aMaxV = plain(QStringLiteral("aMaxV"), {1, 4 * ps + 1.5f * th, L - 5, th}, axisFont, timeColour, 0);
    m_cjllabel = plain(QStringLiteral("m_cjllabel"), {1, 4 * ps + th + fb, 150, th}, 10, timeColour, 0);

    // The caption rows; the overlay button and name come between pane 5
    // and the price pane.
    const FxtRect rowStart{1, 6 * ps + th + 2 * fb, 50, th};
    // Makes one title and its sixteen captions, all starting at rowStart; only the title's width
    // differs by row. The title precedes its captions in all_.
    const auto row = [&](const RowSpec& spec) {
        FxtRect frame = rowStart;
        frame.width = spec.width;
        ZstLabel* t = plain(QString::fromLatin1(spec.title), frame, spec.pane == 0 ? 10 : 11, labTxt, 2);
        t->background = labBack;
        titles_[static_cast<std::size_t>(spec.pane)] = t;
        switch (spec.pane) {
            case 2:
                // Left-aligned as plain text, centred once it has a frame.
                t->alignment = 0;
                if (framed) {
                    framedLook(t);
                    t->alignment = 2;
                }
                if (tirb) addMarker(t, kBotMarkerTag);
                clickable(t, ZstAction::OnSelZb);
                break;
            case 1:
                t->alignment = 0;
                clickable(t, ZstAction::OnSelMidZb);
                // The title becomes plain text in the volume colour. Its action stays set, but
                // clickable is switched off again, so clickable is the field to test.
                if (xcss) {
                    t->textColor = volumeText;
                    t->background = kZstClear;
                    t->clickable = false;
                } else {
                    if (framed) {
                        framedLook(t);
                        t->alignment = 2;
                    }
                    if (tirb) addMarker(t, kMidMarkerTag);
                }
                break;
            case 0:
                // In this mode the title is a fixed caption: clickable() is not called, so its
                // action stays None.
                if (xcss) {
                    t->background = kZstClear;
                    t->alignment = 0;
                    t->textColor = volumeText;
                    t->text = QStringLiteral("均价");
                } else {
                    if (framed) framedLook(t);
                    clickable(t, ZstAction::OnSelTopZb);
                }
                break;
            default:
                if (framed) framedLook(t);
                clickable(t, spec.pane == 3   ? ZstAction::OnSelZbf3
                             : spec.pane == 4 ? ZstAction::OnSelZbf4
                                              : ZstAction::OnSelZbf5);
                break;
        }
        // k runs from 1 to 16 in the names and in caption(pane, k), while the array index is k -
        // 1: "zb7" is stored at index 6.
        for (int k = 1; k <= kCaptionsPerRow; ++k) {
            captions_[static_cast<std::size_t>(spec.pane)][static_cast<std::size_t>(k - 1)] =
                plain(QString::fromLatin1(spec.prefix) + QString::number(k), rowStart, 11, zbColour(cfg, k), 0);
        }
    };
    // This order, not the pane number, decides where the rows stand in all_.
    const RowSpec lower[] = {{2, "m_zblabel", "zb", 80},
                             {1, "m_midzblabel", "midzb", 80},
                             {3, "m_f3zblabel", "f3zb", 50},
                             {4, "m_f4zblabel", "f4zb", 50},
                             {5, "m_f5zblabel", "f5zb", 50}};
    for (const RowSpec& spec : lower) row(spec);

    m_laylabel = plain(QStringLiteral("m_laylabel"), {5.5, 0, 80, 33}, 10, labTxt, 2);
    m_laylabel->text = QStringLiteral("叠加");
    m_laylabel->background = labBack;
    clickable(m_laylabel, ZstAction::OnLayClick);
    // Sets both alphas to 0, so the button starts hidden although it has a frame; the placement
    // code raises the opacity when it is wanted.
    m_laylabel->setAlpha(0);
    if (framed) framedLook(m_laylabel);
    if (tirb) addMarker(m_laylabel, kLayMarkerTag);

    m_zsnameLabel = plain(QStringLiteral("m_zsnameLabel"), {5.5, 0, 100, 33}, 11,
                          schemeColour(colours, &ColourInfo::PZDJSZ_ZstDjColor1), 2);
    clickable(m_zsnameLabel, ZstAction::OnLayNameClick);
    m_zsnameLabel->setAlpha(0);

    row({0, "m_topzblabel", "topzb", 50});

    // With the expand button switched off m_hplabel stays null, so code that touches it has to
    // test for that.
    if (!noExpand) {
        m_hplabel = plain(QStringLiteral("m_hplabel"), rowStart, 10, labTxt, 2);
        m_hplabel->background = labBack;
        if (framed) framedLook(m_hplabel);
        clickable(m_hplabel, ZstAction::OnclickHp);
    }

    // Once this pointer is set, made() returns true, so the axis, caption and overlay labels must
    // be made before it.
    m_jhjjlabel = plain(QStringLiteral("m_jhjjlabel"), rowStart, 11, labTxt, 2);
    m_jhjjlabel->text = QStringLiteral("竞价");
    // Falls back to the ordinary label background when the scheme is missing; framedLook below
    // replaces either one with clear.
    m_jhjjlabel->background = bidBack ? bidBack : labBack;
    clickable(m_jhjjlabel, ZstAction::OnclickJhjj);
    if (framed) framedLook(m_jhjjlabel);

    // Second names for the entries in titles_, with no ownership. Pane 2 is m_zblabel and pane 1
    // m_midzblabel, so the numbers do not follow the order of the fields.
    m_zblabel = titles_[2];
    m_midzblabel = titles_[1];
    m_f3zblabel = titles_[3];
    m_f4zblabel = titles_[4];
    m_f5zblabel = titles_[5];
    m_topzblabel = titles_[0];
}

// Builds seventeen titles, indices 0 to 16, with the four value labels made in between but kept
// out of titleArray. Clearing the array does not remove labels from all_.
void ZstLabels::initTitleArray(const tagEKIVCLRCFG* cfg) {
    titleArray.clear();
    const ZstColour graph = cfgColour(cfg, &tagEKIVCLRCFG::HQ_GRAPHCOLOR);
    const ZstColour level = cfgColour(cfg, &tagEKIVCLRCFG::HQ_LEVELCOLOR);
    const auto header = [&](const QString& name, const ZstColour& colour) {
        ZstLabel* l = make(name, {});
        l->textColor = colour;
        l->fontSize = 12;
        return l;
    };
    const auto title = [&](const ZstColour& colour) {
        // The number is read before the push, so each name matches its index: the first is title0.
        ZstLabel* l = header(QStringLiteral("title%1").arg(titleArray.size()), colour);
        titleArray.push_back(l);
        return l;
    };
    title(graph);
    lOpen = header(QStringLiteral("lOpen"), level);
    title(graph);
    lHigh = header(QStringLiteral("lHigh"), level);
    title(graph);
    lLow = header(QStringLiteral("lLow"), level);
    for (int i = 3; i <= 11; ++i) title(graph);
    ZstLabel* seg1 = title(cfgColour(cfg, &tagEKIVCLRCFG::HQ_FXTZQSEG_TXTCOLOR2));
    // An empty colour is turned into a clear background here, while the text colour may stay
    // empty.
    seg1->background = cfgColour(cfg, &tagEKIVCLRCFG::HQ_FXTZQSEG_BACKCOLOR2).value_or(kZstClear);
    seg1->alignment = 2;
    ZstLabel* seg2 = title(cfgColour(cfg, &tagEKIVCLRCFG::HQ_FXTZQSEG_TXTCOLOR2));
    seg2->background = cfgColour(cfg, &tagEKIVCLRCFG::HQ_FXTZQSEG_LINECOLOR).value_or(kZstClear);
    seg2->alignment = 2;
    for (int i = 14; i <= 16; ++i) title(level);
    lClose = header(QStringLiteral("lClose"), level);
}

const QStringList& zstLeadIndexCodes() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const QStringList codes = {"000016", "000010", "000905", "000017", "999999", "999998", "999997",
                                      "000001", "000002", "000003", "000300", "000903", "399106", "399905",
                                      "399107", "399108", "399001", "399002", "399003", "399005", "399101",
                                      "399006", "399004", "399100", "399300", "399903", "399102"};
    return codes;
}

}  // namespace kiv::charts
