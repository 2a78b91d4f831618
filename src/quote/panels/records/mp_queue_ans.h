// mp_queue_ans: the head of a level-2 order-queue answer: the security,
// the refresh counter, the best bid and ask prices and how many orders
// queue at each. The order sizes follow it on the wire; the order book
// takes them as a list of their own.
#pragma once

#include <cstdint>

struct mp_queue_ans {
    std::int16_t setcode = 0;
    char code[22] = {};
    std::uint32_t RefreshNum = 0;
    float Buyp = 0;
    float Sellp = 0;
    std::uint16_t buy1num = 0;
    std::uint16_t sell1num = 0;
};
