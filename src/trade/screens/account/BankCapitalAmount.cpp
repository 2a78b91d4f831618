/*
 * Writes an amount as text and turns the digits of that text, not the binary value, into Chinese
 * capital numerals. GetHanMoney formats the value, cuts the text at the point, walks the integer
 * part from the left in groups of four and then appends the decimals. A refusal on the way gives
 * an empty string.
 */
#include "trade/screens/account/BankCapitalAmount.h"

#include <cstdio>

namespace {

constexpr std::size_t kLongestText = 29;
constexpr std::size_t kMostIntegerDigits = 16;

const char* const kDigits[] = {"", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
// By the place a digit stands in its group, counted from the group's end.
const char* const kPlaces[] = {"", "", "拾", "佰", "仟"};
// By the groups left, this one included.
const char* const kGroups[] = {"", "", "万", "亿", "兆"};

// "%.1f" to "%.4f".
bool AcceptedFormat(const std::string& format) {
    return format.size() == 4 && format[0] == '%' && format[1] == '.' && format[2] >= '1' && format[2] <= '4' &&
           format[3] == 'f';
}

}  // namespace

std::string GetHanMoney(double value, const std::string& format, bool moneyFlag) {
    static_cast<void>(moneyFlag);
    // Written as !(value >= 0) so that NaN is refused along with negative values.
    if (!AcceptedFormat(format) || !(value >= 0)) return {};
    const int length = std::snprintf(nullptr, 0, format.c_str(), value);
    if (length <= 0 || std::size_t(length) > kLongestText) return {};
    // One more than the length, for the terminating zero snprintf writes; the resize drops it
    // again.
    std::string text(std::size_t(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), value);
    text.resize(std::size_t(length));
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string decimals = point == std::string::npos ? std::string() : text.substr(point + 1, 4);
    if (whole.size() > kMostIntegerDigits) return {};

    std::string out;
    // Kept across groups: 10005 splits into 1 and 0005, writes 壹万, passes three zeros and puts a
    // single 零 before 伍, giving 壹万零伍元. Trailing zeros meet no later digit and leave nothing.
    int previous = -1;
    std::size_t at = 0;
    std::size_t groupSize = whole.size() % 4 == 0 ? 4 : whole.size() % 4;
    while (at < whole.size()) {
        const std::size_t left = whole.size() - at;
        const std::size_t groupsLeft = (left + 3) / 4;
        bool wrote = false;
        for (std::size_t i = 0; i < groupSize; ++i) {
            const int digit = whole[at + i] - '0';
            if (digit == 0) {
                previous = 0;
                continue;
            }
            if (previous == 0) out += "零";
            out += kDigits[digit];
            out += kPlaces[groupSize - i];
            previous = digit;
            wrote = true;
        }
        // A group of zeros alone gets no unit: 100000000 reads 壹亿元, without 万.
        if (left >= 5 && groupsLeft >= 2 && groupsLeft <= 4 && wrote) out += kGroups[groupsLeft];
        at += groupSize;
        groupSize = 4;
    }
    // Still empty when the integer part is 0, so 0.50 reads 伍角 with no 元.
    if (!out.empty()) out += "元";

    const auto decimal = [&decimals](std::size_t i) { return i < decimals.size() ? decimals[i] - '0' : 0; };
    const int jiao = decimal(0), fen = decimal(1), li = decimal(2);
    if (jiao > 0) out += std::string(kDigits[jiao]) + "角";
    // 零 stands in for a missing 角: 1.05 gives 壹元零伍分.
    if (fen > 0) out += std::string(jiao == 0 ? "零" : "") + kDigits[fen] + "分";
    if (li > 0) out += std::string(fen == 0 ? "零" : "") + kDigits[li] + "厘";
    return out.empty() ? std::string() : "(" + out + ")";
}
