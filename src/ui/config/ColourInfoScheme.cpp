// The scheme colour files of ColourInfo: loading a scheme resource and the
// red/green reversal.
#include <algorithm>

#include <QResource>

#include "ui/config/ColourInfo.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/PropertyList.h"

KivRgba ColourInfo::ColourFromNumber(QStringView text) {
    if (text.isEmpty()) return kClearColour;
    const std::int64_t n = TextInt64Value(text);
    switch (text.size()) {
        case 9:
            return KivRgba::fromRgb255(static_cast<double>(n / 1000000), static_cast<double>((n / 1000) % 1000),
                                       static_cast<double>(n % 1000));
        case 12:
            return KivRgba::fromRgb255(static_cast<double>(n / 1000000000), static_cast<double>((n / 1000000) % 1000),
                                       static_cast<double>((n / 1000) % 1000), static_cast<double>(n % 1000) / 100.0);
        default: return KivRgba::black();
    }
}

void ColourInfo::fillScehme(const QString& schemeName) { applyScheme(readSchemeColours(schemeName)); }

std::optional<QVariantMap> ColourInfo::schemeColours(const QString& schemeName) {
    // Read from the resource itself: a file device on it costs more than
    // the reading.
    const QResource resource(QStringLiteral(":/%1.dict").arg(schemeName));
    if (!resource.isValid()) return std::nullopt;
    return schemeDictionary(resource.uncompressedData());
}

std::optional<QVariantMap> ColourInfo::schemeDictionary(const QByteArray& document) {
    const auto list = kiv::platform::parsePropertyList(document);
    if (!list || list.value().typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariant colorInfo = list.value().toMap().value(QStringLiteral("colorInfo"));
    if (colorInfo.typeId() != QMetaType::QVariantList) return std::nullopt;
    const QVariantList elements = colorInfo.toList();
    if (elements.isEmpty() || elements.front().typeId() != QMetaType::QVariantMap) return std::nullopt;
    return elements.front().toMap();
}

std::optional<ColourInfo::SchemeColours> ColourInfo::readSchemeColours(const QString& schemeName) {
    const QResource resource(QStringLiteral(":/%1.dict").arg(schemeName));
    if (!resource.isValid()) return std::nullopt;
    return schemeColoursOfDocument(resource.uncompressedData());
}

std::optional<ColourInfo::SchemeColours> ColourInfo::schemeColoursOf(const std::optional<QVariantMap>& dict) {
    if (!dict) return std::nullopt;
    SchemeColours scheme;
    // The keys come in order and each has a slot of its own: the colours
    // come in slot order once sorted.
    for (auto it = dict->constBegin(); it != dict->constEnd(); ++it) {
        const QVariant& value = it.value();
        if (it.key() == QLatin1String("breverse_redgreen")) {
            scheme.reversal =
                value.typeId() == QMetaType::QString ? TextInt64Value(value.toString()) : value.toLongLong();
            continue;
        }
        // A colour is a number text; a value of another kind is skipped.
        if (value.typeId() != QMetaType::QString) continue;
        const auto slot = schemeSlots().constFind(it.key());
        if (slot != schemeSlots().constEnd()) scheme.colours.emplace_back(*slot, ColourFromNumber(value.toString()));
    }
    std::sort(scheme.colours.begin(), scheme.colours.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return scheme;
}

void ColourInfo::fillColorInfo(const std::optional<QVariantMap>& dict) { applyScheme(schemeColoursOf(dict)); }

void ColourInfo::applyScheme(const std::optional<SchemeColours>& scheme) {
    // Without a dictionary the pairs are left as they are: exchanging them
    // again would leave them reversed against the flag.
    if (!scheme) return;
    for (const auto& [slot, colour] : scheme->colours) m_colours[slot] = colour;
    if (scheme->reversal) m_breverse_redgreen = *scheme->reversal;
    if (m_breverse_redgreen == 1) reverse_redgreen();
}

bool ColourInfo::addColorWithKey(const QString& key, const KivColour& colour) {
    const auto slot = schemeSlots().constFind(key);
    if (slot == schemeSlots().constEnd()) return false;
    m_colours[*slot] = colour;
    return true;
}

void ColourInfo::reverse_redgreen() {
    std::swap(m_colours[k_Ggbaseinfo_textColor_hyup], m_colours[k_Ggbaseinfo_textColor_hydown]);
    std::swap(m_colours[k_Ggbaseinfo_backColor_up], m_colours[k_Ggbaseinfo_backColor_down]);
    std::swap(m_colours[k_Ggbaseinfo_textColor_up], m_colours[k_Ggbaseinfo_textColor_down]);
    std::swap(m_colours[k_hq_up_Color], m_colours[k_hq_down_Color]);
    m_colours[k_SC_BklzgZfColor] = m_colours[k_hq_up_Color];
    m_colours[k_hq_down_Color2] = m_colours[k_hq_down_Color];
}
