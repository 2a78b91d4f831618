// The five-day time-share answer's head record, as the host receives it and
// hands it to the chart by value: packed, 85 bytes, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kiv::charts {

#pragma pack(push, 1)

// One minute of the five-day answer's list.
struct mp_sim_5zst {
    std::int16_t Minute;
    float Now;
    float Average;
    std::int32_t NowVol;
};

struct mp_5zst_ans {
    std::int16_t setcode;
    char code[22];
    std::int32_t ldate[5];  // yyyymmdd; the chart keeps them oldest day first
    float fClose[5];
    std::int16_t recentnum;  // days present, 1 to 5
    char has_attachinfo;
    std::int16_t jyminlen;  // trading minutes per day
    std::int16_t num;       // minute entries in the answer
    mp_sim_5zst list[1];
};

#pragma pack(pop)

static_assert(sizeof(mp_sim_5zst) == 14);
static_assert(sizeof(mp_5zst_ans) == 85);
static_assert(offsetof(mp_5zst_ans, ldate) == 24);
static_assert(offsetof(mp_5zst_ans, fClose) == 44);
static_assert(offsetof(mp_5zst_ans, recentnum) == 64);
static_assert(offsetof(mp_5zst_ans, jyminlen) == 67);
static_assert(offsetof(mp_5zst_ans, list) == 71);

}  // namespace kiv::charts
