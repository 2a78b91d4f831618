// Fuzz target of the JSON reader: a buffer loaded through each code page
// path (taken as it is, UTF-8, UTF-16 either way round, into GBK or BIG5),
// then written back compact or indented in GBK, UTF-8 and UTF-16. The first
// byte picks the paths; the rest is the input.
//
// Besides "no crash, no sanitizer report" it checks that the size the writer
// asks for is enough for a GBK text, and that a compact GBK text written
// from a loaded document loads again and, from the second write on, writes
// back to itself: the first read of a lenient text may still trim what the
// writer gives back (keyed array elements lose their keys, escapes may leave
// spaces at the ends of keys).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "litejson/json.h"

namespace {

// Writes the document; empty when the writer refuses.
std::vector<char> Save(CJson& json, BOOL compact, UINT target, UINT source) {
    int size = 0;
    if (!json.SaveToBuffer(compact, nullptr, 0, &size, target, source)) std::abort();
    if (size < 0) std::abort();
    std::vector<char> out(static_cast<std::size_t>(size) + 1);
    int length = 0;
    if (!json.SaveToBuffer(compact, out.data(), size + 1, &length, target, source)) {
        // Unconverted output always fits in what was asked for.
        if (target == source) std::abort();
        return {};
    }
    if (length < 0 || length > size) std::abort();
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const UINT kSources[] = {0, 936, 65001, 1200, 1201};
    static const UINT kTargets[] = {936, 950, 65001, 1200};
    const std::uint8_t selector = data[0];
    const UINT source = kSources[selector % 5];
    const UINT target = (selector & 0x20) ? 950 : 936;
    const UINT written = kTargets[(selector >> 3) % 4];
    const BOOL compact = (selector >> 6) & 1;
    std::vector<char> input(data + 1, data + size);

    CJson json;
    if (!json.LoadFromBuffer(input.data(), static_cast<int>(input.size()), source, target)) {
        if (json.m_hRoot) std::abort();
        return 0;
    }
    Save(json, compact, written, target);

    const std::vector<char> first = Save(json, TRUE, 936, 936);
    CJson again;
    if (!again.LoadFromBuffer(first.data(), static_cast<int>(first.size()), 936, 936)) std::abort();
    const std::vector<char> second = Save(again, TRUE, 936, 936);
    CJson third;
    if (!third.LoadFromBuffer(second.data(), static_cast<int>(second.size()), 936, 936)) std::abort();
    if (Save(third, TRUE, 936, 936) != second) std::abort();
    return 0;
}
