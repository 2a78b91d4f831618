/*
 * Turns the float buffers of calculated formula lines into typed values in a pane's records, one
 * record per bar. A buffer holds six blocks of n floats followed by two more, and the first of
 * those two tells what kind of drawing the blocks describe. ProcessCalc checks each buffer,
 * settles kind and icon once per line, and then goes through the bars. Lines with a non-zero style
 * are stored as plain values, while the others go through storeBar, where each kind reads the
 * blocks in its own order.
 */
#include "charts/kline/FxtOutputKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kiv::charts {

namespace {

constexpr int kMaxLines = 100;
constexpr std::size_t kMaxTextBytes = 250;

// Converting a float outside the int range is undefined, so NaN and infinity become 0 and large
// values stop at the limits. The upper literal rounds to 2147483648 as a float, hence the >=.
int trunc(float v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int>(v);
}

// Going through int keeps negative values defined: -1.0 becomes 0xFFFFFFFF.
std::uint32_t truncColour(float v) { return static_cast<std::uint32_t>(trunc(v)); }

// A view that does not own the buffer. With n at 100, bar 5 of block 2 is float 205. Calling
// last() needs n to be at least 1, which ProcessCalc ensures.
class Blocks {
public:
    Blocks(const float* buffer, int n) : buffer_(buffer), n_(n) {}
    float at(int block, int j) const { return buffer_[static_cast<std::size_t>(block) * n_ + j]; }
    float last(int block) const { return at(block, n_ - 1); }

private:
    const float* buffer_;
    std::size_t n_;
};

std::string slotText(const FxtDrawText& drawText, float slotValue) {
    if (!drawText) return {};
    // The buffer's slot numbers start one below those of the callback, so a stored 0 asks for slot
    // 1.
    std::string text = drawText(trunc(slotValue + 1.0f));
    if (text.size() > kMaxTextBytes) text.resize(kMaxTextBytes);
    return text;
}

bool showsGbkText(float condition) { return std::fabs(condition - 1) < 0.00001f; }

void storeBar(zb_Unit& unit, int line, int kind, const Blocks& b, int j, int iconType, const FxtDrawText& drawText) {
    switch (kind) {
        case 1: unit.SetKValue(line, b.at(0, j), b.at(1, j), b.at(2, j), b.at(3, j)); break;
        case 2: {
            const float empty = b.last(4);
            // The last bar's value decides for the whole line: 0 gives type 0, -1 gives type 2,
            // anything else type 1.
            const int emptype = std::fabs(empty) < 0.00001f ? 0 : (std::fabs(empty + 1) < 0.00001f ? 2 : 1);
            unit.SetStickValue(line, b.at(1, j), b.at(2, j), b.at(0, j), emptype, b.last(3));
            break;
        }
        case 3: unit.SetIconValue(line, b.at(1, j), b.at(0, j), iconType); break;
        case 4: unit.SetTextValue(line, b.at(1, j), b.at(0, j), slotText(drawText, b.at(2, j)).c_str()); break;
        case 5: {
            // A band value also carries both edges of the bar before it; bar 0 has none and
            // repeats its own.
            const int prev = j > 0 ? j - 1 : 0;
            unit.SetBandValue(line, b.at(0, j), truncColour(b.last(1)), b.at(2, j), truncColour(b.last(3)),
                              b.at(0, prev), b.at(2, prev));
            break;
        }
        case 6: unit.SetNumberValue(line, b.at(1, j), b.at(0, j), b.at(2, j)); break;
        case 7:
            unit.SetTextValue_Fix(line, b.at(1, j), b.at(0, j), slotText(drawText, b.at(4, j)).c_str(), b.at(2, j),
                                  b.at(3, j));
            break;
        case 8: unit.SetNumberValue_Fix(line, b.at(1, j), b.at(0, j), b.at(4, j), b.at(2, j), b.at(3, j)); break;
        case 9: break;
        case 10: {
            // The colours are read from bar 0 and hold for the line. If either of the first two is
            // non-zero, the text stays empty and drawText is not asked.
            const bool coloured = trunc(b.at(1, 0)) != 0 || trunc(b.at(2, 0)) != 0;
            std::string text;
            if (!coloured && showsGbkText(b.at(0, j))) text = slotText(drawText, b.at(4, j));
            unit.SetGbkValue(line, b.at(0, j), text, truncColour(b.at(1, 0)), truncColour(b.at(2, 0)),
                             truncColour(b.at(3, 0)), truncColour(b.at(5, 0)));
            break;
        }
        case 11:
            // The added 0.503 turns truncation into rounding for positive values: 10.5 becomes 11
            // and 10.4 stays 10.
            unit.SetRectRelValue(line, truncColour(b.at(0, 0) + 0.503f), truncColour(b.at(1, 0) + 0.503f),
                                 truncColour(b.at(2, 0) + 0.503f), truncColour(b.at(3, 0) + 0.503f),
                                 truncColour(b.at(4, 0)));
            break;
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19: unit.SetBuySellValue(line, b.at(0, j), b.at(1, j), kind); break;
        case 20: unit.SetSLValue(line, b.at(1, j), b.at(0, j), b.at(2, j), b.at(3, j)); break;
        default: unit.SetFloatValue(line, b.at(0, j)); break;
    }
}

}  // namespace

void ProcessCalc(const std::vector<FxtOutputLine>& lines, int n, std::vector<zb_Unit>& out, int drawNum,
                 const FxtDrawText& drawText) {
    if (n <= 0) return;
    // For 100 bars a buffer needs 602 floats. A shorter or missing one is skipped, but it still
    // uses up its line number, so later lines keep theirs.
    const std::size_t needed = 6 * static_cast<std::size_t>(n) + 2;
    const int bars = std::min(n, static_cast<int>(out.size()));
    for (int i = 0; i < static_cast<int>(lines.size()) && i < kMaxLines; ++i) {
        const FxtOutputLine& output = lines[static_cast<std::size_t>(i)];
        if (!output.buffer || output.size < needed) continue;
        const Blocks blocks(output.buffer, n);
        const int line = i + 1;
        // The kind is stored as a float, and the 0.1 lifts a value just under a whole number:
        // 4.9999 still reads as 5.
        const int kind = trunc(output.buffer[6 * static_cast<std::size_t>(n)] + 0.1f);
        // drawNum counts from 1; outside 1 to n the last bar is used. The icon type wraps at 42,
        // so 45 becomes 3.
        const int iconAt = drawNum >= 1 && drawNum <= n ? drawNum - 1 : n - 1;
        const int iconType = trunc(blocks.at(2, iconAt)) % 42;
        for (int j = 0; j < bars; ++j) {
            zb_Unit& unit = out[static_cast<std::size_t>(j)];
            if (output.style == 255) unit.SetFloatValue2(line, blocks.at(0, j));
            else if (output.style != 0) unit.SetFloatValue(line, blocks.at(0, j));
            else storeBar(unit, line, kind, blocks, j, iconType, drawText);
        }
    }
}

}  // namespace kiv::charts
