// The GBK converters over the whole code page, both ways, against glibc's
// iconv (every pair it maps) and ICU's windows-936-2000 (every pair,
// including the user-defined areas that iconv leaves out).
#include <iconv.h>
#include <unicode/ucnv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vezeveza/encoding.h"

namespace {

using EncodingGbkTableUnits = std::vector<WCHAR>;

constexpr unsigned kFirstEncodedUnit = 0x80;  // ASCII is written as itself
constexpr unsigned kFirstUserDefinedUnit = 0xE000;
constexpr unsigned kLastUserDefinedUnit = 0xE864;

class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted, or nothing when iconv rejects any of it.
    std::optional<std::string> convert(const std::string& in) {
        std::string out(4 * in.size() + 16, '\0');
        char* ip = const_cast<char*>(in.data());
        char* op = out.data();
        size_t il = in.size(), ol = out.size();
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0)
            return std::nullopt;
        out.resize(out.size() - ol);
        return out;
    }

private:
    iconv_t m_cd;
};

class Icu936 {
public:
    Icu936() {
        UErrorCode err = U_ZERO_ERROR;
        m_cnv = ucnv_open("windows-936-2000", &err);
        if (U_FAILURE(err)) m_cnv = nullptr;
    }
    ~Icu936() {
        if (m_cnv) ucnv_close(m_cnv);
    }
    Icu936(const Icu936&) = delete;
    Icu936& operator=(const Icu936&) = delete;

    bool ok() const { return m_cnv != nullptr; }

    EncodingGbkTableUnits decode(const std::string& bytes) {
        UChar out[8];
        UErrorCode err = U_ZERO_ERROR;
        ucnv_reset(m_cnv);
        int n =
            ucnv_toUChars(m_cnv, out, 8, bytes.data(), static_cast<int32_t>(bytes.size()), &err);
        return U_SUCCESS(err) ? EncodingGbkTableUnits(out, out + n) : EncodingGbkTableUnits{};
    }
    std::string encode(WCHAR unit) {
        UChar in[1] = {unit};
        char out[8];
        UErrorCode err = U_ZERO_ERROR;
        ucnv_reset(m_cnv);
        int n = ucnv_fromUChars(m_cnv, out, sizeof out, in, 1, &err);
        return U_SUCCESS(err) ? std::string(out, n) : std::string();
    }

private:
    UConverter* m_cnv = nullptr;
};

std::string utf16le(const EncodingGbkTableUnits& units) {
    std::string bytes;
    for (WCHAR u : units) bytes += static_cast<char>(u & 0xFF), bytes += static_cast<char>(u >> 8);
    return bytes;
}

EncodingGbkTableUnits fromUtf16le(const std::string& bytes) {
    EncodingGbkTableUnits units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<WCHAR>(static_cast<unsigned char>(bytes[i]) |
                                           static_cast<unsigned char>(bytes[i + 1]) << 8));
    return units;
}

std::string pair(int lead, int trail) {
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

std::string hex(const std::string& bytes) {
    std::string text;
    for (unsigned char b : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", b);
        text += two;
    }
    return text;
}

// Every pair of the code page: lead 0x81..0xFE, trail 0x40..0xFE but 0x7F.
std::vector<std::string> allPairs() {
    std::vector<std::string> pairs;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            if (trail != 0x7F) pairs.push_back(pair(lead, trail));
    return pairs;
}

// The routines on exact heap copies, so that AddressSanitizer sees any
// access past the input or the output.
std::unique_ptr<char[]> exactTableText(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size()]);
    std::memcpy(copy.get(), text.data(), text.size());
    return copy;
}

EncodingGbkTableUnits ourGbkToUtf16(const std::string& gbk) {
    auto text = exactTableText(gbk);
    int length = static_cast<int>(gbk.size());
    int count = clibGbkToUtf16(text.get(), length, nullptr, 0);
    std::unique_ptr<WCHAR[]> out(new WCHAR[count]);
    EXPECT_EQ(clibGbkToUtf16(text.get(), length, out.get(), count), count);
    return EncodingGbkTableUnits(out.get(), out.get() + count);
}

std::string ourUtf16ToGbk(const EncodingGbkTableUnits& units) {
    int count = static_cast<int>(units.size());
    int size = clibUtf16ToGbk(units.data(), count, nullptr, 0);
    std::unique_ptr<char[]> out(new char[size]);
    EXPECT_EQ(clibUtf16ToGbk(units.data(), count, out.get(), size), size);
    return std::string(out.get(), size);
}

std::string ourGbkToUtf8(const std::string& gbk) {
    auto text = exactTableText(gbk);
    int length = static_cast<int>(gbk.size());
    int size = clibGbkToUtf8(text.get(), length, nullptr, 0);
    std::unique_ptr<char[]> out(new char[size]);
    EXPECT_EQ(clibGbkToUtf8(text.get(), length, out.get(), size), size);
    return std::string(out.get(), size);
}

std::string ourUtf8ToGbk(const std::string& utf8) {
    auto text = exactTableText(utf8);
    int length = static_cast<int>(utf8.size());
    int size = clibUtf8ToGbk(text.get(), length, nullptr, 0);
    std::unique_ptr<char[]> out(new char[size]);
    EXPECT_EQ(clibUtf8ToGbk(text.get(), length, out.get(), size), size);
    return std::string(out.get(), size);
}

std::string ourUtf16ToUtf8(const EncodingGbkTableUnits& units) {
    int count = static_cast<int>(units.size());
    int size = clibUtf16ToUtf8(units.data(), count, nullptr, 0);
    std::unique_ptr<char[]> out(new char[size]);
    EXPECT_EQ(clibUtf16ToUtf8(units.data(), count, out.get(), size), size);
    return std::string(out.get(), size);
}

EncodingGbkTableUnits ourUtf8ToUtf16(const std::string& utf8) {
    auto text = exactTableText(utf8);
    int length = static_cast<int>(utf8.size());
    int count = clibUtf8ToUtf16(text.get(), length, nullptr, 0);
    std::unique_ptr<WCHAR[]> out(new WCHAR[count]);
    EXPECT_EQ(clibUtf8ToUtf16(text.get(), length, out.get(), count), count);
    return EncodingGbkTableUnits(out.get(), out.get() + count);
}

// The index of the first element where two sequences differ; -1 when equal.
template <class T>
long mismatchAt(const T& a, const T& b) {
    auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ia == a.end() && ib == b.end() ? -1 : static_cast<long>(ia - a.begin());
}

bool isSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

TEST(GbkTable, DecodesEveryPairAsIconvDoes) {
    Iconv toUtf16("UTF-16LE", "GBK"), toUtf8("UTF-8", "GBK");
    ASSERT_TRUE(toUtf16.ok() && toUtf8.ok());
    int compared = 0;
    for (const std::string& gbk : allPairs()) {
        EncodingGbkTableUnits ours = ourGbkToUtf16(gbk);
        ASSERT_EQ(ours.size(), 1u) << hex(gbk);
        std::optional<std::string> expected = toUtf16.convert(gbk);
        if (!expected) {
            // The user-defined areas, which iconv's GBK leaves out.
            EXPECT_GE(ours[0], kFirstUserDefinedUnit) << hex(gbk);
            EXPECT_LE(ours[0], kLastUserDefinedUnit) << hex(gbk);
            continue;
        }
        ++compared;
        EXPECT_EQ(ours, fromUtf16le(*expected)) << hex(gbk);
        EXPECT_EQ(ourGbkToUtf8(gbk), toUtf8.convert(gbk).value()) << hex(gbk);
    }
    // Guards against an iconv that maps nothing: GBK proper has over 20,000 pairs.
    EXPECT_GT(compared, 20000);
}

TEST(GbkTable, EncodesEveryUnitAsIconvDoes) {
    Iconv fromUtf16("GBK", "UTF-16LE"), fromUtf8("GBK", "UTF-8"), toUtf8("UTF-8", "UTF-16LE");
    Iconv decode("UTF-16LE", "GBK");
    ASSERT_TRUE(fromUtf16.ok() && fromUtf8.ok() && toUtf8.ok() && decode.ok());
    int compared = 0;
    for (unsigned unit = kFirstEncodedUnit; unit <= 0xFFFF; ++unit) {
        if (isSurrogate(unit)) continue;
        const EncodingGbkTableUnits units = {static_cast<WCHAR>(unit)};
        std::string ours = ourUtf16ToGbk(units);
        std::optional<std::string> expected = fromUtf16.convert(utf16le(units));
        if (expected && expected->size() == 2) {
            ++compared;
            EXPECT_EQ(hex(ours), hex(*expected)) << std::hex << unit;
            std::string utf8 = toUtf8.convert(utf16le(units)).value();
            EXPECT_EQ(hex(ourUtf8ToGbk(utf8)), hex(*expected)) << std::hex << unit;
        } else if (unit < 0x100) {
            // A lone byte from 0x81 up would lead a pair when read back.
            EXPECT_EQ(ours, "?") << std::hex << unit;
        } else if (!ours.empty()) {
            // Only the private-use units have codes iconv does not know:
            // those of the user-defined areas.
            EXPECT_GE(unit, kFirstUserDefinedUnit) << std::hex << unit;
            EXPECT_LE(unit, kLastUserDefinedUnit) << std::hex << unit;
            EXPECT_FALSE(decode.convert(ours)) << std::hex << unit;
        }
    }
    EXPECT_GT(compared, 20000);
}

TEST(GbkTable, MatchesWindows936OfIcuBothWays) {
    Icu936 icu;
    ASSERT_TRUE(icu.ok());
    for (const std::string& gbk : allPairs())
        ASSERT_EQ(ourGbkToUtf16(gbk), icu.decode(gbk)) << hex(gbk);
    int withCode = 0;
    for (unsigned unit = kFirstEncodedUnit; unit <= 0xFFFF; ++unit) {
        if (isSurrogate(unit)) continue;
        std::string expected = icu.encode(static_cast<WCHAR>(unit));
        // ICU writes single bytes for a few units (the euro sign as 0x80) and
        // a substitute for the rest; the table holds two-byte codes only,
        // and a Latin-1 unit without one is the default character.
        if (expected.size() != 2) expected = unit < 0x100 ? "?" : "";
        withCode += expected.size() == 2;
        ASSERT_EQ(hex(ourUtf16ToGbk({static_cast<WCHAR>(unit)})), hex(expected))
            << std::hex << unit;
    }
    // Every pair has its unit encoded back, the 20 Latin-1 signs and
    // letters (é, ·, × ...) among them.
    EXPECT_EQ(withCode, 126 * 190);
}

// Each pair decoded and encoded again gives the same two bytes, through
// UTF-16 and through UTF-8 alike.
TEST(GbkTable, EveryPairComesBackThroughBothWays) {
    for (const std::string& gbk : allPairs()) {
        EncodingGbkTableUnits units = ourGbkToUtf16(gbk);
        ASSERT_EQ(units.size(), 1u) << hex(gbk);
        ASSERT_EQ(hex(ourUtf16ToGbk(units)), hex(gbk)) << std::hex << unsigned{units[0]};
        ASSERT_EQ(hex(ourUtf8ToGbk(ourGbkToUtf8(gbk))), hex(gbk)) << std::hex << unsigned{units[0]};
    }
}

// All pairs iconv maps in one text, with ASCII runs of every length up to 17
// between them, converted in one call each way: the runs exercise the
// eight-byte copy of ASCII and its edges.
TEST(GbkTable, WholeTextConvertsAsIconvDoes) {
    Iconv gbkToUtf8("UTF-8", "GBK"), utf8ToGbk("GBK", "UTF-8"), gbkToUtf16("UTF-16LE", "GBK");
    ASSERT_TRUE(gbkToUtf8.ok() && utf8ToGbk.ok() && gbkToUtf16.ok());
    std::string gbk;
    int run = 0;
    for (const std::string& p : allPairs()) {
        std::optional<std::string> unit = gbkToUtf16.convert(p);
        if (!unit || fromUtf16le(*unit)[0] < kFirstEncodedUnit) continue;
        gbk += p;
        gbk.append(run, static_cast<char>('a' + run));
        run = (run + 1) % 18;
    }
    ASSERT_GT(gbk.size(), 200000u);
    std::string utf8 = gbkToUtf8.convert(gbk).value();
    EXPECT_EQ(mismatchAt(ourGbkToUtf8(gbk), utf8), -1);
    EXPECT_EQ(mismatchAt(ourUtf8ToGbk(utf8), utf8ToGbk.convert(utf8).value()), -1);
    EXPECT_EQ(mismatchAt(ourGbkToUtf16(gbk), fromUtf16le(gbkToUtf16.convert(gbk).value())), -1);
}

TEST(Utf16AndUtf8, EveryUnitConvertsAsIconvDoes) {
    Iconv toUtf8("UTF-8", "UTF-16LE");
    ASSERT_TRUE(toUtf8.ok());
    EncodingGbkTableUnits units;
    for (unsigned unit = 1; unit <= 0xFFFF; ++unit)
        if (!isSurrogate(unit)) units.push_back(static_cast<WCHAR>(unit));
    std::string expected = toUtf8.convert(utf16le(units)).value();
    EXPECT_EQ(mismatchAt(ourUtf16ToUtf8(units), expected), -1);
    EXPECT_EQ(mismatchAt(ourUtf8ToUtf16(expected), units), -1);
}

}  // namespace
