/*
 * Turns the formula engine's raw output lines into per-bar drawing records. Each line's buffer
 * holds six blocks of n floats and two trailing floats, the first of which gives the line's kind;
 * the kind decides which blocks mean what. One entry point stores every bar. The other compares
 * the buffers with copies kept from the previous call and rewrites only the span of bars that
 * differ, falling back to a full rebuild when the span alone cannot be relied on. The kept copies
 * describe one particular record vector, so both must be carried from call to call together.
 */
#include "charts/common/FxtOutputKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kiv::charts {

namespace {

constexpr int kMaxLines = 100;
constexpr std::size_t kMaxTextBytes = 250;

// NaN and infinities give 0 and values beyond the range saturate, because a plain cast of them
// would be undefined.
int trunc(float v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int>(v);
}

// The value passes through a signed integer: -1 becomes 0xFFFFFFFF, and anything from 2147483648
// up becomes 0x7FFFFFFF.
std::uint32_t truncColour(float v) { return static_cast<std::uint32_t>(trunc(v)); }

// A view of a line's buffer, which it does not own. Values lie block after block, not bar after
// bar: with 240 bars, bar 5 of block 2 is element 485.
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
    // The callback counts from one, so slot value 0 asks for text 1. A missing callback gives an
    // empty text.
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
            // The flag is 0 for a value near 0, 2 for one near -1 and 1 for any other. It is taken
            // from the last bar, as the width is, so all sticks of a line share them.
            const int emptype = std::fabs(empty) < 0.00001f ? 0 : (std::fabs(empty + 1) < 0.00001f ? 2 : 1);
            unit.SetStickValue(line, b.at(1, j), b.at(2, j), b.at(0, j), emptype, b.last(3));
            break;
        }
        case 3: unit.SetIconValue(line, b.at(1, j), b.at(0, j), iconType); break;
        case 4: unit.SetTextValue(line, b.at(1, j), b.at(0, j), slotText(drawText, b.at(2, j)).c_str()); break;
        case 5: {
            // A band's record also carries both edges of the bar before it; the first bar has none
            // and uses its own.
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
            // Kind 10 reads its colours at the first bar for the whole line. If either of these
            // two is non-zero no text is fetched; otherwise only bars whose condition is 1 get
            // one.
            const bool coloured = trunc(b.at(1, 0)) != 0 || trunc(b.at(2, 0)) != 0;
            std::string text;
            if (!coloured && showsGbkText(b.at(0, j))) text = slotText(drawText, b.at(4, j));
            unit.SetGbkValue(line, b.at(0, j), text, truncColour(b.at(1, 0)), truncColour(b.at(2, 0)),
                             truncColour(b.at(3, 0)), truncColour(b.at(5, 0)));
            break;
        }
        case 11:
            // Adding 0.503 before truncating rounds positive coordinates to the nearest whole
            // number: 99.6 becomes 100 and 99.4 becomes 99. All values come from the first bar, so
            // each bar's record gets the same rectangle.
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

// A drawNum from 1 to n picks that bar, counted from one; anything else picks the last. With 100
// bars, 30 gives index 29, while 0 and 150 give 99.
int outputIconSlot(int n, int drawNum) { return drawNum >= 1 && drawNum <= n ? drawNum - 1 : n - 1; }

// What storing one output line needs besides its bars' values.
struct OutputLineStore {
    // Points into the engine's buffer, which must stay alive until the bars are stored.
    Blocks blocks;
    int line;
    int kind;
    int style;
    int iconType;
};

std::vector<OutputLineStore> outputLineStores(const std::vector<FxtOutputLine>& lines, int n, int drawNum) {
    std::vector<OutputLineStore> stores;
    const std::size_t needed = 6 * static_cast<std::size_t>(n) + 2;
    for (int i = 0; i < static_cast<int>(lines.size()) && i < kMaxLines; ++i) {
        const FxtOutputLine& output = lines[static_cast<std::size_t>(i)];
        // A line with no buffer or too short a one is skipped, yet the lines after it keep their
        // numbers, since the number comes from the position in the list.
        if (!output.buffer || output.size < needed) continue;
        const Blocks blocks(output.buffer, n);
        // The kind is stored as a float; the 0.1 keeps a value just under a whole number, such as
        // 2.95, from truncating to the kind below.
        const int kind = trunc(output.buffer[6 * static_cast<std::size_t>(n)] + 0.1f);
        // Only icons read their type (the other kinds leave that block alone).
        const int iconType = kind == 3 ? trunc(blocks.at(2, outputIconSlot(n, drawNum))) % 42 : 0;
        stores.push_back({blocks, i + 1, kind, output.style, iconType});
    }
    return stores;
}

// Stores the lines of bars [first, end) into their records.
void storeOutputBars(const std::vector<OutputLineStore>& stores, std::vector<zb_Unit>& out, int first, int end,
                     const FxtDrawText& drawText) {
    for (const OutputLineStore& s : stores) {
        for (int j = first; j < end; ++j) {
            zb_Unit& unit = out[static_cast<std::size_t>(j)];
            // The kind counts only for style 0. Any other style stores block 0 as a plain value,
            // with 255 going to a separate setter.
            if (s.style == 255) unit.SetFloatValue2(s.line, s.blocks.at(0, j));
            else if (s.style != 0) unit.SetFloatValue(s.line, s.blocks.at(0, j));
            else storeBar(unit, s.line, s.kind, s.blocks, j, s.iconType, drawText);
        }
    }
}

// Comparing bits makes a NaN equal to an identical NaN, which == would report as changed at every
// call; 0 and -0 count as different.
bool sameOutputBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first and last bar of [0, n) whose value differs in any of the first
// `blocks` blocks; first > last when none does.
void differingOutputBars(const float* now, const float* before, int n, int blocks, int& first, int& last) {
    for (int block = 0; block < blocks; ++block) {
        const float* a = now + static_cast<std::size_t>(block) * n;
        const float* b = before + static_cast<std::size_t>(block) * n;
        // Runs of equal bars are skipped a chunk at a time.
        constexpr int kChunk = 64;
        // The span only widens from block to block, so the search stops at the bounds already
        // found. The caller starts with first = n and last = -1. If block 0 differs at bars 4 and
        // 6 and block 1 only at 8, the result runs from 4 to 8.
        const int bound = std::min(n, first);
        int lo = 0;
        while (lo + kChunk <= bound && std::memcmp(a + lo, b + lo, kChunk * sizeof(float)) == 0) lo += kChunk;
        while (lo < bound && sameOutputBits(a[lo], b[lo])) ++lo;
        if (lo == n) continue;
        first = std::min(first, lo);
        int hi = n - 1;
        while (hi > last && sameOutputBits(a[hi], b[hi])) --hi;
        last = std::max(last, hi);
    }
}

// Whether a line whose bars moved changes records of bars that did not:
// texts come from the engine's pool, sticks and bands read their width,
// empty flag and colours at the last bar, icons their type at the icon
// slot, rectangles and coloured texts everything at the first bar.
bool outputMovesOtherBars(int kind, const float* now, const float* before, int n, int drawNum) {
    const auto moved = [&](int block, int j) {
        const std::size_t at = static_cast<std::size_t>(block) * n + j;
        return !sameOutputBits(now[at], before[at]);
    };
    switch (kind) {
        case 2: return moved(3, n - 1) || moved(4, n - 1);
        case 3: return moved(2, outputIconSlot(n, drawNum));
        case 5: return moved(1, n - 1) || moved(3, n - 1);
        case 4:
        case 7:
        case 10: return true;
        case 11:
            for (int block = 0; block < 6; ++block)
                if (moved(block, 0)) return true;
            return false;
        default: return false;
    }
}

}  // namespace

void ProcessCalc(const std::vector<FxtOutputLine>& lines, int n, std::vector<zb_Unit>& out, int drawNum,
                 const FxtDrawText& drawText) {
    if (n <= 0) return;
    // Bars beyond the end of the record vector are dropped; the vector is not resized.
    storeOutputBars(outputLineStores(lines, n, drawNum), out, 0, std::min(n, static_cast<int>(out.size())), drawText);
}

void FxtHeldOutputs::forget() {
    valid_ = false;
    styles_.clear();
    blocks_.clear();
    buffers_.clear();
}

// Returns the index of the first record rewritten: 0 after a full rebuild, and the vector's size
// when nothing changed.
int ProcessCalcChanges(const std::vector<FxtOutputLine>& lines, int n, std::vector<zb_Unit>& out, int drawNum,
                       const FxtDrawText& drawText, FxtHeldOutputs& held) {
    const std::size_t needed = 6 * static_cast<std::size_t>(std::max(n, 0)) + 2;
    const std::size_t count = std::min(lines.size(), static_cast<std::size_t>(kMaxLines));
    // The span is usable only if the records still hold the previous result, so the vector's
    // address and size are compared along with the bar count and drawNum.
    bool matches = held.valid_ && n > 0 && held.bars_ == n && held.drawNum_ == drawNum && held.records_ == out.size() &&
                   held.first_ == out.data() && held.buffers_.size() == count;
    for (std::size_t i = 0; matches && i < count; ++i) {
        const FxtOutputLine& output = lines[i];
        const bool stored = output.buffer && output.size >= needed;
        const std::vector<float>& before = held.buffers_[i];
        // An empty kept buffer marks a line that was not stored last time. A change of style, of
        // that state or of either trailing float affects the whole line and forces a rebuild.
        matches = held.styles_[i] == output.style && stored == !before.empty() &&
                  (!stored || (sameOutputBits(output.buffer[needed - 2], before[needed - 2]) &&
                               sameOutputBits(output.buffer[needed - 1], before[needed - 1])));
    }
    int first = n, last = -1;
    for (std::size_t i = 0; matches && i < count; ++i) {
        const std::vector<float>& before = held.buffers_[i];
        if (before.empty()) continue;
        const FxtOutputLine& output = lines[i];
        // Past the blocks either calculation wrote both hold the marker.
        const int blocks = std::clamp(std::max(output.blocks, held.blocks_[i]), 0, 6);
        int lo = n, hi = -1;
        differingOutputBars(output.buffer, before.data(), n, blocks, lo, hi);
        if (lo > hi) continue;
        const int kind = trunc(output.buffer[6 * static_cast<std::size_t>(n)] + 0.1f);
        if (output.style == 0 && outputMovesOtherBars(kind, output.buffer, before.data(), n, drawNum)) matches = false;
        // A band's record reads the bar before it too.
        if (output.style == 0 && kind == 5) hi = std::min(hi + 1, n - 1);
        first = std::min(first, lo);
        last = std::max(last, hi);
    }

    int rewritten = static_cast<int>(out.size());
    if (!matches) {
        out = std::vector<zb_Unit>(out.size());
        ProcessCalc(lines, n, out, drawNum, drawText);
        first = 0;
        last = n - 1;
        rewritten = 0;
    } else {
        const int end = std::min(last + 1, static_cast<int>(out.size()));
        if (first < end) {
            // A record holds the values of all lines, so after the reset every line is stored
            // again over the span, including those that did not change.
            for (int j = first; j < end; ++j) out[static_cast<std::size_t>(j)] = zb_Unit();
            storeOutputBars(outputLineStores(lines, n, drawNum), out, first, end, drawText);
            rewritten = first;
        }
    }

    if (n <= 0) {
        held.forget();
        return rewritten;
    }
    if (!matches) {
        held.styles_.assign(count, 0);
        held.blocks_.assign(count, 6);
        held.buffers_.assign(count, {});
    }
    for (std::size_t i = 0; i < count; ++i) {
        const FxtOutputLine& output = lines[i];
        held.styles_[i] = output.style;
        if (!output.buffer || output.size < needed) continue;
        std::vector<float>& keep = held.buffers_[i];
        // Uses the larger of the old and new block counts, as the comparison did, so that blocks
        // the engine no longer fills are refreshed in the copy too.
        const int blocks = std::clamp(std::max(output.blocks, held.blocks_[i]), 0, 6);
        held.blocks_[i] = std::clamp(output.blocks, 0, 6);
        if (!matches) {
            keep.assign(output.buffer, output.buffer + needed);
            continue;
        }
        // The span covers the changes of all lines together, so copying it brings each kept buffer
        // fully up to date without touching the other bars.
        for (int block = 0; block < blocks && first <= last; ++block) {
            const std::size_t at = static_cast<std::size_t>(block) * n + first;
            std::copy(output.buffer + at, output.buffer + at + (last - first + 1), keep.begin() + at);
        }
    }
    held.valid_ = true;
    held.bars_ = n;
    held.drawNum_ = drawNum;
    held.records_ = out.size();
    // Taken after a possible rebuild, which replaces the vector's storage; an earlier address
    // would not match at the next call.
    held.first_ = out.data();
    return rewritten;
}

}  // namespace kiv::charts
