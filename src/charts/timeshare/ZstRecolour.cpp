// Recolouring of the labels on a scheme change. Only text and background
// colours change; borders, fonts, frames and texts stay. aBaseP, afullTip
// and the caption labels keep their colours until something refills them.
#include "charts/timeshare/ZstLayout.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivColorCfg.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

// Reapplies the current colour scheme to labels that already exist, and does nothing before they
// are made. Colours come from two optional sources, the colour configuration and the scheme
// object, through two small lambdas; mode flags then decide which labels take them and whether
// backgrounds change as well. The plates of the axis values are redone at the end, after the value
// labels have their new text colours.
void ZstLayout::RelayoutLabel() {
    if (!labels_.made()) return;
    const tagEKIVCLRCFG* cfg = m_.colorcfg;
    const ColourInfo* ci = env_.colours;
    const CustomSetting* cs = m_.m_custom;
    const bool framed = cs && (cs->btirbflag() || cs->m_bZstFxtBtn_Frame());
    const bool xcss = cs && cs->m_bxcssxsflag();
    // Without a configuration the result is an empty colour. It is still assigned, so the label
    // loses its former colour instead of keeping it.
    const auto cfgColour = [&](_EKIVCOLORREF tagEKIVCLRCFG::*field) -> ZstColour {
        if (!cfg) return std::nullopt;
        return EKivGetData::GetNSColor(cfg->*field);
    };
    const auto scheme = [&](const KivColour& (ColourInfo::*getter)() const) -> ZstColour {
        if (!ci) return std::nullopt;
        return (ci->*getter)();
    };
    const ZstColour time = cfgColour(&tagEKIVCLRCFG::HQ_TIMECOLOR);
    // In m_btirbmode rising and falling values share the neutral time colour.
    const ZstColour up = m_.m_btirbmode ? time : cfgColour(&tagEKIVCLRCFG::HQ_KPCOLOR);
    const ZstColour down = m_.m_btirbmode ? time : cfgColour(&tagEKIVCLRCFG::HQ_KNCOLOR);
    const ZstColour labTxt = scheme(&ColourInfo::GGHQ4_LabTxtColor);
    const ZstColour labBack = scheme(&ColourInfo::GGHQ4_LabBackColor);
    ZstLabels& l = labels_;

    l.CCLLabel->textColor = cfgColour(&tagEKIVCLRCFG::HQ_GRAPHCOLOR);
    for (int tag : ZstLabels::kTimeTags) {
        if (ZstLabel* t = l.withTag(tag)) t->textColor = time;
    }
    l.aMaxP->textColor = up;
    l.aMinP->textColor = down;
    l.aMaxV->textColor = cfgColour(&tagEKIVCLRCFG::HQ_VOLCOLOR);
    l.m_cjllabel->textColor = time;
    const auto button = [&](ZstLabel* b) {
        b->textColor = labTxt;
        // Framed buttons keep their background; only the text follows the scheme.
        if (!framed) b->background = labBack;
    };
    for (ZstLabel* b : {l.m_f3zblabel, l.m_f4zblabel, l.m_f5zblabel, l.m_zblabel}) button(b);
    if (!xcss) {
        l.m_midzblabel->textColor = labTxt;
        if (!framed) l.m_midzblabel->background = labBack;
    }
    // Here the top label turns transparent with a volume-coloured text, and the middle label,
    // skipped above, keeps its colours.
    if (xcss) {
        l.m_topzblabel->background = kZstClear;
        l.m_topzblabel->textColor = scheme(&ColourInfo::GGKPanKou_VolumeColor);
    } else {
        button(l.m_topzblabel);
    }
    button(l.m_laylabel);
    l.m_zsnameLabel->background = kZstClear;
    l.m_zsnameLabel->textColor = scheme(&ColourInfo::PZDJSZ_FxtDjColor1);
    if (l.m_hplabel) button(l.m_hplabel);
    l.m_jhjjlabel->textColor = labTxt;
    if (!framed) {
        const ZstColour bid = scheme(&ColourInfo::GGHQ4_BidLabBackColor);
        // Falls back to the common label background when the scheme gives no bid colour.
        l.m_jhjjlabel->background = bid ? bid : labBack;
    }
    l.aMaxZf->textColor = up;
    l.aMinZf->textColor = down;
    plateAxisValues();
}

}  // namespace kiv::charts
