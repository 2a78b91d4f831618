// GBK to UTF-8 and UTF-8 to GBK over 1 MiB of mixed Chinese and ASCII text,
// the table-driven converters beside glibc's iconv in the same run.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vezeveza/encoding.h"

namespace {

// One sample text is made on first use, converted with iconv and checked against the converters in
// both directions; the four benchmarks then share it. Each takes its input and allocates its
// output buffer before the loop, so only conversion is timed. A disagreement or a failed
// conversion during the preparation aborts the program, so no times are reported for unequal work.
constexpr std::size_t kTextBytes = 1 << 20;

// Quote-list-like text: ASCII runs (codes, prices, blanks, line ends) and
// runs of GB2312 hanzi, about half of the bytes each, from a fixed seed.
std::string mixedGbkText() {
    std::uint32_t seed = 20240601;
    auto next = [&seed](std::uint32_t n) {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The shift drops the
        // lowest bits, which repeat after short periods in a generator of this kind.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    const char ascii[] = "0123456789 .,+-%ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\n";
    std::string text;
    while (text.size() < kTextBytes) {
        // The run length is drawn once, in the initialiser. ASCII runs have 1 to 24 bytes, 12.5 on
        // average; hanzi runs have 1 to 12 characters, 13 bytes on average, which gives the even
        // split.
        for (std::uint32_t i = 0, n = 1 + next(24); i < n; ++i)
            text += ascii[next(sizeof ascii - 1)];
        for (std::uint32_t i = 0, n = 1 + next(12); i < n; ++i) {
            // Lead bytes run from 0xB0 to 0xD6 and trail bytes from 0xA1 to 0xFE. Both are at
            // least 0xA1, which the cut below uses to tell them from ASCII.
            text += static_cast<char>(0xB0 + next(0xD7 - 0xB0));
            text += static_cast<char>(0xA1 + next(0xFF - 0xA1));
        }
    }
    // Cut between characters.
    std::size_t cut = kTextBytes;
    while (static_cast<unsigned char>(text[cut - 1]) >= 0xA1) cut -= 2;
    // The kept text ends in an ASCII byte, so no character is split and the size may fall a little
    // short of 1 MiB.
    text.resize(cut);
    return text;
}

std::string iconvConvert(iconv_t cd, const std::string& in, std::string& out) {
    char* ip = const_cast<char*>(in.data());
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    // A call without input puts the descriptor back into its initial state.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
        std::fprintf(stderr, "iconv failed\n");
        std::abort();
    }
    // iconv lowers the output count by what it writes, so size minus the rest is the length of the
    // result.
    return std::string(out.data(), out.size() - ol);
}

struct Texts {
    std::string gbk;
    std::string utf8;
};

const Texts& texts() {
    // The static is initialised once, on the first call, which comes before any timed loop.
    static const Texts t = [] {
        Texts r;
        r.gbk = mixedGbkText();
        iconv_t cd = iconv_open("UTF-8", "GBK");
        // Three bytes for each input byte is ample: ASCII stays at one byte and a two-byte hanzi
        // becomes three.
        std::string out(3 * r.gbk.size(), '\0');
        r.utf8 = iconvConvert(cd, r.gbk, out);
        iconv_close(cd);
        // Both sides must do the same work: check the converters agree.
        std::string back(r.utf8.size(), '\0');
        int n = clibGbkToUtf8(r.gbk.data(), static_cast<int>(r.gbk.size()), back.data(),
                              static_cast<int>(back.size()));
        std::string gbk(r.gbk.size(), '\0');
        int m = clibUtf8ToGbk(r.utf8.data(), static_cast<int>(r.utf8.size()), gbk.data(),
                              static_cast<int>(gbk.size()));
        if (back.substr(0, n) != r.utf8 || gbk.substr(0, m) != r.gbk) {
            std::fprintf(stderr, "converters disagree with iconv\n");
            std::abort();
        }
        return r;
    }();
    return t;
}

void BM_GbkToUtf8_Clib(benchmark::State& state) {
    const std::string& in = texts().gbk;
    std::string out(3 * in.size(), '\0');
    for (auto _ : state) {
        int n = clibGbkToUtf8(in.data(), static_cast<int>(in.size()), out.data(),
                              static_cast<int>(out.size()));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.size());
}

void BM_GbkToUtf8_Iconv(benchmark::State& state) {
    const std::string& in = texts().gbk;
    std::string out(3 * in.size(), '\0');
    iconv_t cd = iconv_open("UTF-8", "GBK");
    for (auto _ : state) {
        // iconv moves the pointers and lowers the counts, so they are set again in every pass;
        // otherwise the second pass would find no input left.
        char* ip = const_cast<char*>(in.data());
        char* op = out.data();
        std::size_t il = in.size(), ol = out.size();
        benchmark::DoNotOptimize(iconv(cd, &ip, &il, &op, &ol));
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.size());
}

void BM_Utf8ToGbk_Clib(benchmark::State& state) {
    const std::string& in = texts().utf8;
    // The input size is enough here, since a three-byte hanzi shrinks to two and ASCII keeps its
    // length.
    std::string out(in.size(), '\0');
    for (auto _ : state) {
        int n = clibUtf8ToGbk(in.data(), static_cast<int>(in.size()), out.data(),
                              static_cast<int>(out.size()));
        benchmark::DoNotOptimize(n);
    }
    // The rate counts input bytes, here the longer UTF-8 form, so it does not compare directly
    // with the other direction.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.size());
}

void BM_Utf8ToGbk_Iconv(benchmark::State& state) {
    const std::string& in = texts().utf8;
    std::string out(in.size(), '\0');
    iconv_t cd = iconv_open("GBK", "UTF-8");
    for (auto _ : state) {
        char* ip = const_cast<char*>(in.data());
        char* op = out.data();
        std::size_t il = in.size(), ol = out.size();
        benchmark::DoNotOptimize(iconv(cd, &ip, &il, &op, &ol));
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * in.size());
}

BENCHMARK(BM_GbkToUtf8_Clib)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GbkToUtf8_Iconv)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Utf8ToGbk_Clib)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Utf8ToGbk_Iconv)->Unit(benchmark::kMicrosecond);

}  // namespace
