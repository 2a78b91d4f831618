// What a skin change does to the colour models: the scheme file and colour
// set of the colour table, the chart colour store's reload, and the colour
// style the core reports. "white", "black" and "red" pick the store's
// scheme by background colour; any other folder loads that folder's colours.
//
// Thread-safety: pure function.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

namespace kiv::quote {

struct SchemePlan {
    QString scheme;     // ColourInfo::fillScehme
    QString colourSet;  // ColourInfo::FillColorSet
    // EKivGetData::ReinitWithBackColor with these components; none:
    // EKivGetData::LoadColorCfg with the colour set.
    std::optional<std::array<std::int32_t, 3>> backColour;
    std::int32_t nColorStyle = 0;  // 0 white or other, 1 black, 2 red

    bool operator==(const SchemePlan&) const = default;
};

SchemePlan PlanScheme(const QString& folder);

}  // namespace kiv::quote
