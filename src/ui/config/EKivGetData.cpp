#include "ui/config/EKivGetData.h"

#include <QStringBuilder>

#include <array>
#include <vector>

#include "ui/common/KivUtil.h"
#include "ui/config/ChartSchemeSet.h"
#include "ui/config/EKivGetDataKeys.h"
#include "ui/config/SkinColourSet.h"
#include "ui/platform/NumberText.h"

namespace {

using ColourField = _EKIVCOLORREF* (*)(tagEKIVCLRCFG&);
using Targets = std::array<ColourField, 3>;  // unused slots are null

#define KIV_FIELD(expr) [](tagEKIVCLRCFG& c) { return &c.expr; }

// Every system this program runs on counts as current: the colorset.xml
// node "Zx_SegTintColor7" sets the segment tint and "Zx_SegTintColor" is
// ignored.
constexpr bool kCurrentSystem = true;

const QHash<QString, ColourField>& ColorsetColourFields() {
    static const QHash<QString, ColourField> table = [] {
        QHash<QString, ColourField> fields{
#define KIV_COLORSET_FIELD(name) {QStringLiteral(#name), KIV_FIELD(name)},
            KIV_EKIV_COLORSET_FIELDS(KIV_COLORSET_FIELD)
#undef KIV_COLORSET_FIELD
                {QStringLiteral("HQ_ZBCOLOR1"), KIV_FIELD(HQ_ZBCOLOR[0])},
            {QStringLiteral("HQ_ZBCOLOR2"), KIV_FIELD(HQ_ZBCOLOR[1])},
            {QStringLiteral("HQ_ZBCOLOR3"), KIV_FIELD(HQ_ZBCOLOR[2])},
            {QStringLiteral("HQ_ZBCOLOR4"), KIV_FIELD(HQ_ZBCOLOR[3])},
            {QStringLiteral("HQ_ZBCOLOR5"), KIV_FIELD(HQ_ZBCOLOR[4])},
            {QStringLiteral("HQ_ZBCOLOR6"), KIV_FIELD(HQ_ZBCOLOR[5])},
        };
        fields.insert(kCurrentSystem ? QStringLiteral("Zx_SegTintColor7") : QStringLiteral("Zx_SegTintColor"),
                      KIV_FIELD(Zx_SegTintColor));
        return fields;
    }();
    return table;
}

const QHash<QString, std::int32_t tagEKIVCLRCFG::*>& ColorsetIntFields() {
    static const QHash<QString, std::int32_t tagEKIVCLRCFG::*> table{
        {QStringLiteral("nhqsegstyle"), &tagEKIVCLRCFG::nstyle},
        {QStringLiteral("njybarstyle"), &tagEKIVCLRCFG::njybarstyle},
        {QStringLiteral("nzxbarstyle"), &tagEKIVCLRCFG::nzxbarstyle},
        {QStringLiteral("nsysbarstyle"), &tagEKIVCLRCFG::nsysbarstyle},
        {QStringLiteral("portrait_nliststyle"), &tagEKIVCLRCFG::portrait_nliststyle},
    };
    return table;
}

const QHash<QString, Targets>& SkinTargets() {
    static const QHash<QString, Targets> table{
#define KIV_SKIN_FIELD(name) {QStringLiteral(#name), Targets{KIV_FIELD(name)}},
        KIV_EKIV_DEFAULT_FIELDS(KIV_SKIN_FIELD) KIV_EKIV_SKIN_FIELDS(KIV_SKIN_FIELD)
            KIV_EKIV_CMFB_FIELDS(KIV_SKIN_FIELD)
#undef KIV_SKIN_FIELD
                {QStringLiteral("CMFB_TxtColor3_sel"), Targets{KIV_FIELD(CMFB_TxtColor3_Sel)}},
        {QStringLiteral("GGK_BackColor"), Targets{KIV_FIELD(HQ_BACKCOLOR)}},
        {QStringLiteral("GGK_FstXjxColor"), Targets{KIV_FIELD(HQ_NOWLINECOLOR)}},
        {QStringLiteral("GGK_FstJxColor"), Targets{KIV_FIELD(HQ_JUNXIANCOLOR)}},
        {QStringLiteral("GGK_AxisColor"), Targets{KIV_FIELD(HQ_AXISCOLOR)}},
        {QStringLiteral("GGK_TimeColor"), Targets{KIV_FIELD(HQ_TIMECOLOR), KIV_FIELD(HQ_TIMECOLOR2)}},
        {QStringLiteral("GGK_LabelNameColor"), Targets{KIV_FIELD(HQ_GRAPHCOLOR)}},
        {QStringLiteral("GGK_LabelNumColor"), Targets{KIV_FIELD(HQ_LABELNUMCOLOR)}},
        {QStringLiteral("GGK_AreaColor"), Targets{KIV_FIELD(HQ_ZSTZONECOLOR)}},
        {QStringLiteral("GGK_NameColor"), Targets{KIV_FIELD(FULLFXT_NAMECOLOR)}},
        {QStringLiteral("GGK_CodeColor"), Targets{KIV_FIELD(FULLFXT_CODECOLOR)}},
        {QStringLiteral("GGK_PriceColor"), Targets{KIV_FIELD(FULLFXT_PRICECOLOR)}},
        {QStringLiteral("GGK_UpDownColor"), Targets{KIV_FIELD(FULLFXT_UPDOWNCOLOR)}},
        {QStringLiteral("GGK_Up"), Targets{KIV_FIELD(HQ_KPCOLOR)}},
        {QStringLiteral("GGK_Down"), Targets{KIV_FIELD(HQ_KNCOLOR), KIV_FIELD(HQ_KNCOLOR2), KIV_FIELD(HQ_KNCOLOR3)}},
        {QStringLiteral("GGK_Level"), Targets{KIV_FIELD(HQ_LEVELCOLOR), KIV_FIELD(HQ_LEVELCOLOR2)}},
        {QStringLiteral("GGK_CrossColor"), Targets{KIV_FIELD(HQ_CROSSLINECOLOR)}},
        {QStringLiteral("GGK_KDotColor"), Targets{KIV_FIELD(HQ_FXTHERICOLOR)}},
        {QStringLiteral("GGK_ZBColor1"), Targets{KIV_FIELD(HQ_ZBCOLOR[0])}},
        {QStringLiteral("GGK_ZBColor2"), Targets{KIV_FIELD(HQ_ZBCOLOR[1])}},
        {QStringLiteral("GGK_ZBColor3"), Targets{KIV_FIELD(HQ_ZBCOLOR[2])}},
        {QStringLiteral("GGK_ZBColor4"), Targets{KIV_FIELD(HQ_ZBCOLOR[3])}},
        {QStringLiteral("GGK_ZBColor5"), Targets{KIV_FIELD(HQ_ZBCOLOR[4])}},
        {QStringLiteral("GGK_ZBColor6"), Targets{KIV_FIELD(HQ_ZBCOLOR[5])}},
        {QStringLiteral("GGK_AuctionBackColor"), Targets{KIV_FIELD(Jhjj_AreaColor)}},
        {QStringLiteral("GGKLandscapeMode_BackColor"), Targets{KIV_FIELD(HQ_BACKCOLOR_FULLFXT)}},
        {QStringLiteral("GGKLandscapeMode_BackColor1"), Targets{KIV_FIELD(HQ_BACKCOLOR_FULLFXT_INNER)}},
        {QStringLiteral("GGKLandscapeMode_BtnbackColor"),
         Targets{KIV_FIELD(HQ_FXTZQSEG_BACKCOLOR), KIV_FIELD(HQ_FXTZQSEG_BACKCOLOR2)}},
        {QStringLiteral("GGKLandscapeMode_BtnTxtColor"),
         Targets{KIV_FIELD(HQ_FXTZQSEG_TXTCOLOR), KIV_FIELD(HQ_FXTZQSEG_TXTCOLOR2)}},
        {QStringLiteral("GGKLandscapeMode_BtnbackColor_Sel"),
         Targets{KIV_FIELD(HQ_FXTZQSEG_BACKCOLOR_SEL), KIV_FIELD(HQ_FXTZQSEG_BACKCOLOR_SEL2)}},
        {QStringLiteral("GGKLandscapeMode_BtnTxtColor_Sel"),
         Targets{KIV_FIELD(HQ_FXTZQSEG_SELTXTCOLOR), KIV_FIELD(HQ_FXTZQSEG_SELTXTCOLOR2)}},
        {QStringLiteral("GGKLandscapeMode_NameColor"), Targets{KIV_FIELD(FULLFXT_LABELNAMECOLOR)}},
        {QStringLiteral("GGKLandscapeMode_NumColor"), Targets{KIV_FIELD(FULLFXT_LABELNUMCOLOR)}},
        {QStringLiteral("GGKLandscapeMode_Up"), Targets{KIV_FIELD(HQHeri_KPCOLOR)}},
        {QStringLiteral("GGKLandscapeMode_Down"), Targets{KIV_FIELD(HQHeri_KNCOLOR)}},
    };
    return table;
}

#undef KIV_FIELD

constexpr std::int32_t kAbsent = -998;

QString SchemeOfStyle(std::int32_t style) {
    switch (style) {
        case 1: return QStringLiteral("black");
        case 2: return QStringLiteral("red");
        default: return QStringLiteral("white");
    }
}

std::int32_t StyleOfBackground(std::int32_t r, std::int32_t g, std::int32_t b) {
    if (r == 255 && g == 0 && b == 0) return 2;
    if (r >= 100 || g >= 100 || b >= 100) return 0;
    return 1;
}

}  // namespace

EKivGetData::EKivGetData(const QString& homePath, int)
    : m_homePath(homePath.isEmpty() ? KivUtil::GetHomePath() : homePath),
      m_fiosversion(TextDoubleValue(getSysInfo2(2))) {}

EKivGetData::EKivGetData(const QString& homePath) : EKivGetData(homePath, 0) { LoadColorCfg(QStringLiteral("white")); }

EKivGetData EKivGetData::initWithScheme(const QString& scheme, const QString& homePath) {
    EKivGetData store(homePath, 0);
    store.m_nstyle_ = scheme == QLatin1String("black") ? 1 : scheme == QLatin1String("red") ? 2 : 0;
    store.LoadColorCfg(scheme);
    return store;
}

EKivGetData EKivGetData::initWithScheme(const SkinColourSet& skin, const QString& homePath) {
    const QString home = homePath.isEmpty() ? KivUtil::GetHomePath() : homePath;
    return initWithScheme(ChartSchemeSet(home, skin.folder()), skin, home);
}

EKivGetData EKivGetData::initWithScheme(const ChartSchemeSet& chart, const SkinColourSet& skin,
                                        const QString& homePath) {
    EKivGetData store(homePath, 0);
    const QString& scheme = skin.folder();
    store.m_nstyle_ = scheme == QLatin1String("black") ? 1 : scheme == QLatin1String("red") ? 2 : 0;
    store.LoadColorCfg(chart, skin);
    return store;
}

EKivGetData EKivGetData::initWithBackColor(std::int32_t r, std::int32_t g, std::int32_t b, const QString& homePath) {
    EKivGetData store(homePath, 0);
    store.ReinitWithBackColor(r, g, b);
    return store;
}

void EKivGetData::ReinitWithBackColor(std::int32_t r, std::int32_t g, std::int32_t b) {
    m_nstyle_ = StyleOfBackground(r, g, b);
    LoadColorCfg(SchemeOfStyle(m_nstyle_));
}

void EKivGetData::ReinitWithBackColor(std::int32_t r, std::int32_t g, std::int32_t b, const ChartSchemeSet& chart,
                                      const SkinColourSet& skin) {
    m_nstyle_ = StyleOfBackground(r, g, b);
    LoadColorCfg(chart, skin);
}

QString EKivGetData::SchemeOfBackColor(std::int32_t r, std::int32_t g, std::int32_t b) {
    return SchemeOfStyle(StyleOfBackground(r, g, b));
}

QString EKivGetData::getSysInfo2(std::uint32_t selector) { return KivUtil::getSysInfo2(static_cast<int>(selector)); }

void EKivGetData::LoadColorCfg(const QString& scheme) {
    LoadColorCfg1(scheme);
    LoadColorCfg2(scheme);
}

void EKivGetData::LoadColorCfg(const SkinColourSet& skin) {
    LoadColorCfg(ChartSchemeSet(m_homePath, skin.folder()), skin);
}

void EKivGetData::LoadColorCfg(const ChartSchemeSet& chart, const SkinColourSet& skin) {
    LoadColorCfg1(chart);
    LoadColorCfg2(skin);
}

void EKivGetData::LoadColorCfg1(const QString& scheme) { LoadColorCfg1(ChartSchemeSet(m_homePath, scheme)); }

void EKivGetData::LoadColorCfg1(const ChartSchemeSet& chart) {
    if (!chart.isRead()) return;
    for (const ChartSchemeSet::Node& node : chart.nodes()) {
        if (const auto field = ColorsetColourFields().constFind(node.name);
            field != ColorsetColourFields().constEnd()) {
            *(*field)(m_colorcfg) = _EKIVCOLORREF{node.r, node.g, node.b, 1.0f};
        } else if (const auto number = ColorsetIntFields().constFind(node.name);
                   number != ColorsetIntFields().constEnd()) {
            m_colorcfg.*(*number) = node.value;
        } else if (node.name == QLatin1String("HQ_FXTHERIALPHA")) {
            m_colorcfg.HQ_FXTHERIALPHA = static_cast<float>(node.value);
        }
    }
}

void EKivGetData::LoadColorCfg2(const QString& scheme) { LoadColorCfg2(SkinColourSet(m_homePath, scheme)); }

void EKivGetData::LoadColorCfg2(const SkinColourSet& skin) {
    m_pdefdict.clear();
    m_pdictarr.clear();
    m_pdictarrKeys.clear();
    m_colorcfg.bhqtextcolorflag = 0;

    GetNodeColor(QStringLiteral("Default"), skin);
#define KIV_KEEP_DEFAULT(name) SetColorValue(m_colorcfg.name, QStringLiteral(#name));
    KIV_EKIV_DEFAULT_FIELDS(KIV_KEEP_DEFAULT)
#undef KIV_KEEP_DEFAULT
    for (const char* group : {"GGK", "GGKLandscapeMode", "XSKX_K1", "CMFB"})
        GetNodeColor(QString::fromLatin1(group), skin);
}

void EKivGetData::appendColourless(const QString& key) {
    m_pdictarr.append(key);
    m_pdictarrKeys.insert(key);
}

void EKivGetData::GetNodeColor(const QString& groupName, const SkinColourSet& skin) {
    const bool isDefault = groupName == QLatin1String("Default");
    for (const SkinColourSet::Node& node : skin.nodes(groupName)) {
        const QString& name = node.name;
        const QString key = groupName % QChar(u'_') % name;
        if (node.r.given || node.g.given || node.b.given) {
            const QString& opacity = node.opacity;
            addColorWithKey2(key,
                             _EKIVCOLORREF{node.r.value, node.g.value, node.b.value,
                                           opacity.isEmpty() ? 1.0f : static_cast<float>(TextDoubleValue(opacity))});
            continue;
        }
        if (name == QLatin1String("PriceColor")) {
            appendColourless(key);
            continue;
        }
        const QString fallbackKey = QStringLiteral("Default_") + name;
        if (isDefault) {
            appendColourless(fallbackKey);
        } else if (m_pdictarrKeys.contains(fallbackKey)) {
            appendColourless(key);
        } else if (GetColorValue_r(fallbackKey) != kAbsent && GetColorValue_g(fallbackKey) != kAbsent &&
                   GetColorValue_b(fallbackKey) != kAbsent && GetColorValue_a(fallbackKey) != kAbsent) {
            addColorWithKey2(key, _EKIVCOLORREF{GetColorValue_r(fallbackKey), GetColorValue_g(fallbackKey),
                                                GetColorValue_b(fallbackKey), GetColorValue_a(fallbackKey)});
        } else {
            appendColourless(key);
        }
    }
}

void EKivGetData::addColorWithKey2(const QString& key, const _EKIVCOLORREF& colour) {
    const auto targets = SkinTargets().constFind(key);
    if (targets == SkinTargets().constEnd()) return;
    for (ColourField field : *targets)
        if (field) *field(m_colorcfg) = colour;
    if (key == QLatin1String("Default_HqTextColor")) m_colorcfg.bhqtextcolorflag = 1;
}

void EKivGetData::SetColorValue(const _EKIVCOLORREF& colour, const QString& key) {
    m_pdefdict.insert(key + QLatin1String("_r"), QString::number(colour.red));
    m_pdefdict.insert(key + QLatin1String("_g"), QString::number(colour.green));
    m_pdefdict.insert(key + QLatin1String("_b"), QString::number(colour.blue));
    m_pdefdict.insert(key + QLatin1String("_a"), QString::asprintf("%.1f", static_cast<double>(colour.alpha)));
}

std::int32_t EKivGetData::component(const QString& key, const char* suffix) const {
    const auto it = m_pdefdict.constFind(key + QLatin1String(suffix));
    return it == m_pdefdict.constEnd() ? kAbsent : TextIntValue(*it);
}

std::int32_t EKivGetData::GetColorValue_r(const QString& key) const { return component(key, "_r"); }
std::int32_t EKivGetData::GetColorValue_g(const QString& key) const { return component(key, "_g"); }
std::int32_t EKivGetData::GetColorValue_b(const QString& key) const { return component(key, "_b"); }

float EKivGetData::GetColorValue_a(const QString& key) const {
    const auto it = m_pdefdict.constFind(key + QLatin1String("_a"));
    return it == m_pdefdict.constEnd() ? static_cast<float>(kAbsent) : static_cast<float>(TextDoubleValue(*it));
}

KivRgba EKivGetData::GetNSColor(const _EKIVCOLORREF& colour) {
    if (colour.red == -1 || colour.green == -1 || colour.blue == -1) return KivRgba{0, 0, 0, 0};
    return KivRgba::fromRgb255(colour.red, colour.green, colour.blue, colour.alpha);
}

KivRgba EKivGetData::GetNSColor2(std::uint32_t packed) { return GetNSColor3(packed, 1.0f); }

KivRgba EKivGetData::GetNSColor3(std::uint32_t packed, float alpha) {
    return KivRgba::fromRgb255(packed & 0xFFu, (packed >> 8) & 0xFFu, (packed >> 16) & 0xFFu, alpha);
}

KivRgba EKivGetData::GetUpDownColor(const QString& key, std::int32_t flag) const {
    const tagEKIVCLRCFG& c = m_colorcfg;
    if (!m_pdictarrKeys.contains(key)) {
        if (key == QLatin1String("GGK_UpDownColor")) return GetNSColor(c.FULLFXT_UPDOWNCOLOR);
        if (key == QLatin1String("GGK_PriceColor")) return GetNSColor(c.FULLFXT_PRICECOLOR);
        return GetNSColor(c.HQ_LEVELCOLOR);
    }
    switch (flag) {
        case 0: return GetNSColor(c.HQ_KPCOLOR);
        case 1: return GetNSColor(c.HQ_KNCOLOR);
        case 3: return GetNSColor(c.HQHeri_KPCOLOR.alpha >= 0.0001f ? c.HQHeri_KPCOLOR : c.HQ_KPCOLOR);
        case 4: return GetNSColor(c.HQHeri_KNCOLOR.alpha >= 0.0001f ? c.HQHeri_KNCOLOR : c.HQ_KNCOLOR);
        default: return GetNSColor(c.HQ_LEVELCOLOR);
    }
}

void EKivGetData::reverse_RedGreen() {
    const _EKIVCOLORREF up = m_colorcfg.HQ_KPCOLOR;
    m_colorcfg.HQ_KPCOLOR = m_colorcfg.HQ_KNCOLOR;
    m_colorcfg.HQ_KNCOLOR = m_colorcfg.HQ_KNCOLOR2 = m_colorcfg.HQ_KNCOLOR3 = up;
}
