// EKivGgPzxx: one configured field of the base-information grid of a breed,
// as the quote core reads it from "config/breedhq.xml" (one per Item
// element) and the base-information panel lays it out.
#pragma once

#include <cstdint>

#include <QString>

struct EKivGgPzxx {
    // The caption shown beside the value.
    QString name;
    // The id of the field whose value is shown (the panel's field table).
    std::int32_t index = 0;
    // The configured width, carried for the value side.
    std::int32_t width = 5;
    // The configured position: 0 to 2 the header, 3 to 6 the header pairs,
    // 7 and up the grid cells, -5 and -6 the industry row.
    std::int32_t pos = 0;

    bool operator==(const EKivGgPzxx&) const = default;
};
