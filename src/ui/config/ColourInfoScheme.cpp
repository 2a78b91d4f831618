// The scheme colour files of ColourInfo: loading a scheme resource and the
// red/green reversal.
#include <QResource>

#include "ui/config/ColourInfo.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/PropertyList.h"

KivRgba ColourInfo::ColourFromNumber(const QString& text) {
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

void ColourInfo::fillScehme(const QString& schemeName) { fillColorInfo(schemeColours(schemeName)); }

std::optional<QVariantMap> ColourInfo::schemeColours(const QString& schemeName) {
    // Read from the resource itself: a file device on it costs more than
    // the reading.
    const QResource resource(QStringLiteral(":/%1.dict").arg(schemeName));
    if (!resource.isValid()) return std::nullopt;
    const auto list = kiv::platform::parsePropertyList(resource.uncompressedData());
    if (!list || list.value().typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariant colorInfo = list.value().toMap().value(QStringLiteral("colorInfo"));
    if (colorInfo.typeId() != QMetaType::QVariantList) return std::nullopt;
    const QVariantList elements = colorInfo.toList();
    if (elements.isEmpty() || elements.front().typeId() != QMetaType::QVariantMap) return std::nullopt;
    return elements.front().toMap();
}

void ColourInfo::fillColorInfo(const std::optional<QVariantMap>& dict) {
    // Without a dictionary the pairs are left as they are: exchanging them
    // again would leave them reversed against the flag.
    if (!dict) return;
    for (auto it = dict->constBegin(); it != dict->constEnd(); ++it) {
        const QVariant& value = it.value();
        if (it.key() == QLatin1String("breverse_redgreen")) {
            m_breverse_redgreen =
                value.typeId() == QMetaType::QString ? TextInt64Value(value.toString()) : value.toLongLong();
            continue;
        }
        // A colour is a number text; a value of another kind is skipped.
        if (value.typeId() != QMetaType::QString) continue;
        addColorWithKey(it.key(), ColourFromNumber(value.toString()));
    }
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
