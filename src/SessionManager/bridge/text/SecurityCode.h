// Tests on the code text of a security shared by the breed-type names and
// KivUtil's share tests.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

namespace kiv::ui::code {

inline bool Begins(std::string_view code, std::string_view prefix) { return code.starts_with(prefix); }

// "1" followed by a digit 5 to 8: Shenzhen exchange-traded funds.
inline bool IsShenzhenFund(std::string_view code) {
    return code.size() >= 2 && code[0] == '1' && code[1] >= '5' && code[1] <= '8';
}

// "5" followed by anything but "8": Shanghai exchange-traded funds.
inline bool IsShanghaiFund(std::string_view code) { return code.size() >= 2 && code[0] == '5' && code[1] != '8'; }

// The leading decimal number of the code (0 for none), saturating.
inline std::int64_t NumericValue(std::string_view code) {
    std::int64_t nValue = 0;
    for (char c : code) {
        if (c < '0' || c > '9') break;
        if (nValue > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) {
            return std::numeric_limits<std::int64_t>::max();
        }
        nValue = nValue * 10 + (c - '0');
    }
    return nValue;
}

// Shanghai shares lie from 1000 to 989999; codes outside are indexes.
inline bool InShanghaiShareRange(std::string_view code) {
    const std::int64_t nValue = NumericValue(code);
    return nValue >= 1000 && nValue <= 989999;
}

}  // namespace kiv::ui::code
