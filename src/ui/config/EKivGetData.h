// EKivGetData: the colour store of the chart views (K-line, time-share,
// chip distribution and their panels). It keeps one flat colour record,
// tagEKIVCLRCFG, which the views copy whole, and fills it for a scheme name
// ("white", "black", "red") from two files of the home folder, in order:
//   1. config/colorset.xml: <colors><Nodes style="..."><Node name R G B
//      value/>...</Nodes></colors>, one Node per field, of the first Nodes
//      of the scheme's style;
//   2. the skin colour file "skin/<scheme>/color_set.xml": its groups
//      Default, GGK, GGKLandscapeMode, XSKX_K1 and CMFB mapped onto fields.
// Loads never clear the record: a field keeps its last loaded value until
// a later file names it. Nothing is reported; what cannot be read changes
// nothing.
//
// Thread-safety: one thread (the main thread) loads and reads.
#pragma once

#include <cstdint>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "ui/common/KivRgba.h"
#include "ui/config/EKivColorCfg.h"

class ChartSchemeSet;
class SkinColourSet;

class EKivGetData {
public:
    // The scheme "white". Files are read from homePath
    // (KivUtil::GetHomePath() by default).
    explicit EKivGetData(const QString& homePath = QString());
    // The scheme name as it stands; m_nstyle 0 for "white", 1 for "black",
    // 2 for "red", 0 for any other.
    static EKivGetData initWithScheme(const QString& scheme, const QString& homePath = QString());
    // The same with the skin colour file already read: the scheme is the
    // colour set's folder.
    static EKivGetData initWithScheme(const SkinColourSet& skin, const QString& homePath = QString());
    // The same with the style's colours of the chart colour file already
    // read too.
    static EKivGetData initWithScheme(const ChartSchemeSet& chart, const SkinColourSet& skin,
                                      const QString& homePath = QString());
    // The scheme of a background colour (see ReinitWithBackColor).
    static EKivGetData initWithBackColor(std::int32_t r, std::int32_t g, std::int32_t b,
                                         const QString& homePath = QString());

    // Picks the scheme of a background colour, first match: (255, 0, 0)
    // "red"; any component 100 or more "white"; else "black". Sets
    // m_nstyle and loads the scheme over the current record.
    void ReinitWithBackColor(std::int32_t r, std::int32_t g, std::int32_t b);
    // The same with the files already read: chart and skin are the colours
    // of the scheme the colour picks (SchemeOfBackColor) in this store's
    // home folder.
    void ReinitWithBackColor(std::int32_t r, std::int32_t g, std::int32_t b, const ChartSchemeSet& chart,
                             const SkinColourSet& skin);
    // The scheme ReinitWithBackColor picks for a background colour.
    static QString SchemeOfBackColor(std::int32_t r, std::int32_t g, std::int32_t b);

    void LoadColorCfg(const QString& scheme);
    void LoadColorCfg(const SkinColourSet& skin);
    void LoadColorCfg(const ChartSchemeSet& chart, const SkinColourSet& skin);
    void LoadColorCfg1(const QString& scheme);
    void LoadColorCfg1(const ChartSchemeSet& chart);
    void LoadColorCfg2(const QString& scheme);
    void LoadColorCfg2(const SkinColourSet& skin);
    void GetNodeColor(const QString& groupName, const SkinColourSet& skin);
    // Stores a skin key's colour into the field or fields it names.
    void addColorWithKey2(const QString& key, const _EKIVCOLORREF& colour);
    // Keeps the components of a colour under "<key>_r", "_g", "_b", "_a".
    void SetColorValue(const _EKIVCOLORREF& colour, const QString& key);
    // A kept component; -998 when absent.
    std::int32_t GetColorValue_r(const QString& key) const;
    std::int32_t GetColorValue_g(const QString& key) const;
    std::int32_t GetColorValue_b(const QString& key) const;
    float GetColorValue_a(const QString& key) const;

    // Transparent when red, green or blue is -1; else components / 255
    // with the record's alpha.
    static KivRgba GetNSColor(const _EKIVCOLORREF& colour);
    // A packed colour: red in bits 0-7, green 8-15, blue 16-23; opaque.
    static KivRgba GetNSColor2(std::uint32_t packed);
    static KivRgba GetNSColor3(std::uint32_t packed, float alpha);
    static KivRgba GetUIColor(const _EKIVCOLORREF& colour) { return GetNSColor(colour); }
    static KivRgba GetUIColor2(std::uint32_t packed) { return GetNSColor2(packed); }
    // True when the value fits the packed red-green-blue form.
    static bool IsRgbColor(std::uint32_t value) { return value < 0x1000000u; }

    // The colour of a rising (flag 0), falling (1) or unchanged (2) value,
    // or the landscape rise (3) and fall (4); a key with a colour of its
    // own ignores the flag.
    KivRgba GetUpDownColor(const QString& key, std::int32_t flag) const;
    // Exchanges the rising and falling colours.
    void reverse_RedGreen();
    static QString getSysInfo2(std::uint32_t selector);

    const QString& homePath() const { return m_homePath; }
    const tagEKIVCLRCFG& colorcfg() const { return m_colorcfg; }
    void setColorcfg(const tagEKIVCLRCFG& cfg) { m_colorcfg = cfg; }
    double fiosversion() const { return m_fiosversion; }
    void setFiosversion(double version) { m_fiosversion = version; }
    std::int32_t m_nstyle() const { return m_nstyle_; }
    void setM_nstyle(std::int32_t style) { m_nstyle_ = style; }
    std::int32_t m_nggqsflag() const { return m_nggqsflag_; }
    void setM_nggqsflag(std::int32_t flag) { m_nggqsflag_ = flag; }
    // The skin keys without a colour of their own, from the last skin load.
    const QStringList& colourlessKeys() const { return m_pdictarr; }

private:
    EKivGetData(const QString& homePath, int);
    void appendColourless(const QString& key);
    std::int32_t component(const QString& key, const char* suffix) const;

    QString m_homePath;
    tagEKIVCLRCFG m_colorcfg{};
    double m_fiosversion = 0;
    QStringList m_pdictarr;
    QSet<QString> m_pdictarrKeys;  // the same keys, for lookups
    QHash<QString, QString> m_pdefdict;
    std::int32_t m_nstyle_ = 0;
    std::int32_t m_nggqsflag_ = 0;
};
