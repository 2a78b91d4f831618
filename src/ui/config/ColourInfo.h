// ColourInfo: the colour scheme the program's views draw with, about 500
// named colours filled from two sources, always in this order:
//   1. a scheme colour file, the application resource ":/<scheme>.dict": a
//      property list whose "colorInfo" array's first dictionary maps flat
//      keys ("hq_up") to colour numbers, and may set the red/green
//      reversal flag;
//   2. the colour set of the current skin, "skin/<folder>/color_set.xml" in
//      the home folder: Node elements with name, R, G, B and Opacity in 51
//      groups, under the keys group "_" name ("GGK_Up").
// Besides the colours it keeps the skin keys that carry no colour of their
// own (m_pdictarr) and the colours of the skin's Default group
// (m_pdefdict), from which it answers which colour a rising, falling or
// unchanged value takes.
//
// A colour property is empty (std::nullopt) until a file sets it. "No
// colour" and "transparent" differ: a colourless node (R, G, B empty, or
// all 0 with Opacity "0") sets nothing, while Opacity "0.0", an R, G or B
// of -1 and an empty scheme value set the transparent colour.
//
// Loads never clear the colours: a later file overwrites only what it
// names. Nothing is reported; what cannot be read changes nothing.
//
// Thread-safety: one thread at a time; the main thread reads. Tables of
// their own may load on threads of their own (the files are only read).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "ui/common/KivRgba.h"
#include "ui/config/ColourInfoKeys.h"

class SkinColourSet;

// A colour property: empty until a file sets it.
using KivColour = std::optional<KivRgba>;

// The fully transparent colour.
inline constexpr KivRgba kClearColour{0, 0, 0, 0};

class ColourInfo {
public:
    struct SchemeColours;

    // Loads the scheme "colourInfo" and then the skin "white" of the home
    // folder homePath (KivUtil::GetHomePath() by default).
    explicit ColourInfo(const QString& homePath = QString());
    // The same from the scheme's colour dictionary and the skin's colour
    // set already read (the skin's home folder becomes homePath()), for a
    // start that reads the two files at the same time.
    ColourInfo(const std::optional<QVariantMap>& scheme, const SkinColourSet& colourSet, const QString& homePath);
    // The same from the scheme's colours as read by readSchemeColours.
    ColourInfo(const std::optional<SchemeColours>& scheme, const SkinColourSet& colourSet, const QString& homePath);

    // --- the skin's colour set
    // Loads "skin/<folderName>/color_set.xml": empties the two collections,
    // then reads the 51 groups in table order, Default first.
    void FillColorSet(const QString& folderName);
    // The same from a colour set already read.
    void FillColorSet(const SkinColourSet& colourSet);
    // Reads the nodes of one group of the colour set.
    void GetNodeColor(const QString& groupName, const SkinColourSet& colourSet);
    // Stores colour into the property of a skin key (a Default key is
    // also kept as a fallback); a key outside the table is ignored.
    void addColorWithKey2(const QString& key, const KivColour& colour);
    // True unless the key is among the skin keys without colour.
    bool IsConfigColor(const QString& key) const;
    // The colour of a rising (flag 0), falling (1), unchanged (2) value,
    // or a falling one as the single-stock quote panel shows it (3).
    KivColour GetUpDownColor(const QString& key, std::int32_t flag) const;

    // --- the scheme colour files
    // Loads the resource ":/<schemeName>.dict" and applies its colour
    // dictionary; a resource that cannot be read changes nothing.
    void fillScehme(const QString& schemeName);
    // The colour dictionary fillScehme applies; none for a resource that
    // cannot be read.
    static std::optional<QVariantMap> schemeColours(const QString& schemeName);
    // Applies a colour dictionary, then exchanges red and green when the
    // reversal flag is 1. No dictionary: nothing happens.
    void fillColorInfo(const std::optional<QVariantMap>& dict);
    // What fillColorInfo takes from a colour dictionary; none without one.
    static std::optional<SchemeColours> schemeColoursOf(const std::optional<QVariantMap>& dict);
    // schemeColoursOf(schemeColours(schemeName)), read from the resource
    // without building its dictionary.
    static std::optional<SchemeColours> readSchemeColours(const QString& schemeName);
    // The same from the bytes of a scheme document.
    static std::optional<SchemeColours> schemeColoursOfDocument(const QByteArray& document);
    // Applies scheme colours as fillColorInfo applies their dictionary.
    void applyScheme(const std::optional<SchemeColours>& scheme);
    // Stores colour into the property of a scheme key; false (and nothing
    // stored) for a key outside the table.
    bool addColorWithKey(const QString& key, const KivColour& colour);
    // Exchanges the rise and fall colours of the scheme keys; the flag is
    // left as it is.
    void reverse_redgreen();
    // The colour of a colour number: 9 digits RRRGGGBBB (opaque), 12 digits
    // RRRGGGBBBAAA (AAA / 100 the opacity), empty: transparent, any other
    // length: opaque black.
    static KivRgba ColourFromNumber(QStringView text);
    static KivRgba ColourFromNumber(const QString& text) { return ColourFromNumber(QStringView(text)); }

    // --- state
    // The home folder whose skin colour sets FillColorSet reads.
    const QString& homePath() const { return m_homePath; }
    std::int64_t breverse_redgreen() const { return m_breverse_redgreen; }
    void setBreverse_redgreen(std::int64_t flag) { m_breverse_redgreen = flag; }
    float GGHQ4_UnderlineColor_Alpha() const { return m_GGHQ4_UnderlineColor_Alpha; }
    void setGGHQ4_UnderlineColor_Alpha(float v) { m_GGHQ4_UnderlineColor_Alpha = v; }
    float GGBAR_UnderlineColor_Alpha() const { return m_GGBAR_UnderlineColor_Alpha; }
    void setGGBAR_UnderlineColor_Alpha(float v) { m_GGBAR_UnderlineColor_Alpha = v; }
    float GGBARSEC_UnderlineColor_Alpha() const { return m_GGBARSEC_UnderlineColor_Alpha; }
    void setGGBARSEC_UnderlineColor_Alpha(float v) { m_GGBARSEC_UnderlineColor_Alpha = v; }
    float GGKTab_UnderlineColor_Alpha() const { return m_GGKTab_UnderlineColor_Alpha; }
    void setGGKTab_UnderlineColor_Alpha(float v) { m_GGKTab_UnderlineColor_Alpha = v; }
    const QString& theNamme() const { return m_theNamme; }
    void setTheNamme(const QString& name) { m_theNamme = name; }
    std::int64_t theID() const { return m_theID; }
    void setTheID(std::int64_t id) { m_theID = id; }

    // The colour property of a skin or scheme key (a scheme key by its
    // property's name or its file key); empty for an unknown name.
    KivColour colourForKey(const QString& key) const;

private:
    enum Slot : int {
#define KIV_COLOUR_SLOT(key, name, Setter) k_##name,
        KIV_COLOUR_SKIN_KEYS(KIV_COLOUR_SLOT) KIV_COLOUR_SCHEME_KEYS(KIV_COLOUR_SLOT)
#undef KIV_COLOUR_SLOT
            kSlotCount
    };

public:
    // The colours of a scheme dictionary: the slot of each key of the
    // table with a text value and that value's colour, in slot order; the
    // value of the reversal flag when the dictionary sets it.
    struct SchemeColours {
        std::vector<std::pair<Slot, KivRgba>> colours;
        std::optional<std::int64_t> reversal;

        bool operator==(const SchemeColours&) const = default;
    };

#define KIV_COLOUR_ACCESSORS(key, name, Setter)                   \
    const KivColour& name() const { return m_colours[k_##name]; } \
    void set##Setter(const KivColour& colour) { m_colours[k_##name] = colour; }
    KIV_COLOUR_SKIN_KEYS(KIV_COLOUR_ACCESSORS)
    KIV_COLOUR_SCHEME_KEYS(KIV_COLOUR_ACCESSORS)
#undef KIV_COLOUR_ACCESSORS

private:
    static const QHash<QString, Slot>& skinSlots();
    static const QHash<QString, Slot>& schemeSlots();
    // The scheme keys in UTF-8, for a reader of the bytes.
    static const std::unordered_map<std::string_view, Slot>& schemeSlotsOfBytes();
    // The dictionary schemeColours takes from a scheme document.
    static std::optional<QVariantMap> schemeDictionary(const QByteArray& document);
    void appendColourless(const QString& key);

    QString m_homePath;
    QStringList m_pdictarr;
    QSet<QString> m_pdictarrKeys;  // the same keys, for lookups
    QHash<QString, KivColour> m_pdefdict;
    float m_GGHQ4_UnderlineColor_Alpha = 0;
    float m_GGBAR_UnderlineColor_Alpha = 0;
    float m_GGBARSEC_UnderlineColor_Alpha = 0;
    float m_GGKTab_UnderlineColor_Alpha = 0;
    QString m_theNamme;
    std::int64_t m_theID = 0;
    std::array<KivColour, kSlotCount> m_colours{};
    std::int64_t m_breverse_redgreen = 0;
};
