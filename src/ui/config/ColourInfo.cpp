/*
 * Fills one array of optional colours, indexed by slot, from scheme colours and from a skin's
 * colour set, and answers lookups by key. The key tables are expanded from the same macro lists as
 * the slots, so a key leads to its slot through a hash. A skin load walks the groups in order;
 * each node either stores a colour, borrows the Default group's colour, or is recorded as
 * colourless. That record then steers GetUpDownColor, which chooses between a key's own colour and
 * the general rise and fall colours.
 */
#include "ui/config/ColourInfo.h"

#include <QStringBuilder>

#include "ui/common/KeyTable.h"
#include "ui/common/KivUtil.h"
#include "ui/config/SkinColourSet.h"
#include "ui/platform/NumberText.h"

namespace {

const QString kDefault = QStringLiteral("Default");

// The keys whose colour the rise/fall choice answers as the skin gave it.
bool IsUpDownConfigKey(const QString& key) {
    static const QSet<QString> keys{QStringLiteral("ZXGrid_PriceColor"),    QStringLiteral("ZXZS_UpDownColor"),
                                    QStringLiteral("SCZS_UpDownColor"),     QStringLiteral("ZXGrid_UpDownColor"),
                                    QStringLiteral("SCGrid_PriceColor"),    QStringLiteral("SCGrid_UpDownColor"),
                                    QStringLiteral("SCGrid_VolumeColor"),   QStringLiteral("SCQQHead_UpDownColor"),
                                    QStringLiteral("GGKPanKou_PriceColor"), QStringLiteral("GGHQ22_UpDownColor"),
                                    QStringLiteral("GGHQ1_UpDownColor"),    QStringLiteral("SCGrid_VolumeRatioColor")};
    return keys.contains(key);
}

QString HomeOr(const QString& homePath) { return homePath.isEmpty() ? KivUtil::GetHomePath() : homePath; }

}  // namespace

// An empty homePath is replaced both for this first load and for the stored path, so a later
// FillColorSet by folder name reads from the same home folder.
ColourInfo::ColourInfo(const QString& homePath)
    : ColourInfo(readSchemeColours(QStringLiteral("colourInfo")),
                 SkinColourSet(HomeOr(homePath), QStringLiteral("white")), HomeOr(homePath)) {}

ColourInfo::ColourInfo(const std::optional<QVariantMap>& scheme, const SkinColourSet& colourSet,
                       const QString& homePath)
    : ColourInfo(schemeColoursOf(scheme), colourSet, homePath) {}

ColourInfo::ColourInfo(const std::optional<SchemeColours>& scheme, const SkinColourSet& colourSet,
                       const QString& homePath)
    : m_homePath(homePath) {
    m_pdictarr.reserve(10);
    m_pdefdict.reserve(10);
    applyScheme(scheme);
    FillColorSet(colourSet);
}

const QHash<QString, ColourInfo::Slot>& ColourInfo::skinSlots() {
    static const QHash<QString, Slot> table = [] {
        static constexpr KeyRow<Slot> kKeys[] = {
#define KIV_COLOUR_SLOT(key, name, Setter) {key, k_##name},
            KIV_COLOUR_SKIN_KEYS(KIV_COLOUR_SLOT)
#undef KIV_COLOUR_SLOT
        };
        QHash<QString, Slot> keys = HashOfRows(kKeys);
        // This key shares its slot with another property, so whichever value is stored later
        // stands for both.
        keys.insert(QStringLiteral("SCGrid_ZxgInScNameColor"), k_Zxg_InPmColor);
        return keys;
    }();
    return table;
}

const QHash<QString, ColourInfo::Slot>& ColourInfo::schemeSlots() {
    static constexpr KeyRow<Slot> kKeys[] = {
#define KIV_COLOUR_SLOT(key, name, Setter) {key, k_##name},
        KIV_COLOUR_SCHEME_KEYS(KIV_COLOUR_SLOT)
#undef KIV_COLOUR_SLOT
    };
    static const QHash<QString, Slot> table = HashOfRows(kKeys);
    return table;
}

// The map holds views, not copies, of its keys; they stay valid because the table they point into
// is static.
const std::unordered_map<std::string_view, ColourInfo::Slot>& ColourInfo::schemeSlotsOfBytes() {
    static constexpr KeyRow<Slot> kKeys[] = {
#define KIV_COLOUR_SLOT(key, name, Setter) {key, k_##name},
        KIV_COLOUR_SCHEME_KEYS(KIV_COLOUR_SLOT)
#undef KIV_COLOUR_SLOT
    };
    static const std::unordered_map<std::string_view, Slot> table = [] {
        std::unordered_map<std::string_view, Slot> keys;
        keys.reserve(std::size(kKeys));
        // A key given twice keeps its last slot, as in schemeSlots.
        for (const KeyRow<Slot>& row : kKeys) keys.insert_or_assign(row.key, row.value);
        return keys;
    }();
    return table;
}

// The skin keys are tried first, then the scheme's file keys, then the scheme's property names, so
// a text found in more than one table gets the earliest table's slot.
KivColour ColourInfo::colourForKey(const QString& key) const {
    if (const auto slot = skinSlots().constFind(key); slot != skinSlots().constEnd()) return m_colours[*slot];
    if (const auto slot = schemeSlots().constFind(key); slot != schemeSlots().constEnd()) return m_colours[*slot];
    static constexpr KeyRow<Slot> kNames[] = {
#define KIV_COLOUR_SLOT(key, name, Setter) {#name, k_##name},
        KIV_COLOUR_SCHEME_KEYS(KIV_COLOUR_SLOT)
#undef KIV_COLOUR_SLOT
    };
    static const QHash<QString, Slot> byName = HashOfRows(kNames);
    const auto slot = byName.constFind(key);
    return slot == byName.constEnd() ? KivColour() : m_colours[*slot];
}

void ColourInfo::FillColorSet(const QString& folderName) { FillColorSet(SkinColourSet(m_homePath, folderName)); }

void ColourInfo::FillColorSet(const SkinColourSet& colourSet) {
    // The collections are emptied before the read test: an unread colour set leaves both empty,
    // while the colours themselves keep their earlier values.
    m_pdefdict.clear();
    m_pdictarr.clear();
    m_pdictarrKeys.clear();

    if (!colourSet.isRead()) return;
#define KIV_COLOUR_GROUP_NAME(name) QStringLiteral(name),
    static const QString kGroups[] = {KIV_COLOUR_SKIN_GROUPS(KIV_COLOUR_GROUP_NAME)};
#undef KIV_COLOUR_GROUP_NAME
    // The Default group has to come before the others, since their colourless nodes look up the
    // fallbacks it leaves in m_pdefdict.
    for (const QString& group : kGroups) GetNodeColor(group, colourSet);
}

// The list and the set must hold the same keys, so additions go through here; the set ignores a
// duplicate, the list keeps it.
void ColourInfo::appendColourless(const QString& key) {
    m_pdictarr.append(key);
    m_pdictarrKeys.insert(key);
}

void ColourInfo::GetNodeColor(const QString& groupName, const SkinColourSet& colourSet) {
    for (const SkinColourSet::Node& node : colourSet.nodes(groupName)) {
        const QString& name = node.name;
        const QString& opacity = node.opacity;
        const std::int32_t red = node.r.value, green = node.g.value, blue = node.b.value;
        const QString key = groupName % QChar(u'_') % name;

        // With R, G and B all 0, Opacity "0" makes the node colourless, but "1" or an empty
        // Opacity makes it opaque black. The length test is what keeps "0.0" out of this case.
        const bool colourless =
            (!node.r.given && !node.g.given && !node.b.given) ||
            (red == 0 && green == 0 && blue == 0 && opacity.size() == 1 && TextIntValue(opacity) == 0);
        if (!colourless) {
            const double alpha = opacity.isEmpty() ? 1.0 : TextDoubleValue(opacity);
            const KivRgba colour =
                (red == -1 || green == -1 || blue == -1) ? kClearColour : KivRgba::fromRgb255(red, green, blue, alpha);
            // These three opacities are also kept apart from the colour, even when a component of
            // -1 made the colour transparent: Opacity "0.5" then still stores 0.5 here.
            if (key == QLatin1String("GGBAR_UnderlineColor")) m_GGBAR_UnderlineColor_Alpha = static_cast<float>(alpha);
            else if (key == QLatin1String("GGKTab_UnderlineColor"))
                m_GGKTab_UnderlineColor_Alpha = static_cast<float>(alpha);
            else if (key == QLatin1String("GGHQ4_UnderlineColor"))
                m_GGHQ4_UnderlineColor_Alpha = static_cast<float>(alpha);
            addColorWithKey2(key, colour);
            continue;
        }

        // A colourless PriceColor never borrows from Default. Being recorded, it makes
        // GetUpDownColor choose by the flag instead.
        if (name == QLatin1String("PriceColor")) {
            appendColourless(key);
            continue;
        }
        const QString fallbackKey = QStringLiteral("Default_") + name;
        if (groupName == kDefault) {
            appendColourless(fallbackKey);
        } else if (!m_pdictarrKeys.contains(fallbackKey) && m_pdefdict.contains(fallbackKey)) {
            // A colourless "GGK_Up" takes the colour of "Default_Up" when this load has set one.
            // It is not recorded, so IsConfigColor still answers true for it.
            addColorWithKey2(key, m_pdefdict.value(fallbackKey));
        } else {
            // Only the key is recorded; a colour that an earlier load put in its slot stays there.
            appendColourless(key);
        }
    }
}

void ColourInfo::addColorWithKey2(const QString& key, const KivColour& colour) {
    const auto slot = skinSlots().constFind(key);
    // An unknown key also leaves no fallback, so a Default node outside the table cannot serve the
    // other groups.
    if (slot == skinSlots().constEnd()) return;
    m_colours[*slot] = colour;
    if (key.startsWith(QLatin1String("Default_"))) m_pdefdict.insert(key, colour);
}

bool ColourInfo::IsConfigColor(const QString& key) const { return !m_pdictarrKeys.contains(key); }

KivColour ColourInfo::GetUpDownColor(const QString& key, std::int32_t flag) const {
    // A listed key that is not colourless answers its own slot, whatever the flag and the reversal
    // say. If no file has set that slot, the answer is empty.
    if (!m_pdictarrKeys.contains(key) && IsUpDownConfigKey(key)) return colourForKey(key);
    const bool reversed = m_breverse_redgreen != 0;
    switch (flag) {
        case 0: return reversed ? Default_Down() : Default_Up();
        case 1: return reversed ? Default_Up() : Default_Down();
        case 2:
            if (key == QLatin1String("ZXGrid_UpDownColor")) return Default_Levelback();
            if (key == QLatin1String("GGHQ1_PriceColor") || key == QLatin1String("GGHQ1_UpDownColor"))
                return GGHQ1_Level();
            return Default_Level();
        // Flag 3 differs from flag 1 only without reversal, where it gives GGHQ1_Down in place of
        // Default_Down; reversed, both give Default_Up.
        case 3: return reversed ? Default_Up() : GGHQ1_Down();
        default: return Default_Level();
    }
}
