// The conversion rules of the GBK, UTF-8 and UTF-16 routines, their
// dispatch and the code-page routines, on hand-made cases. The whole GBK
// table is compared with iconv and ICU in encoding_gbk_table_test.cpp.
#include "vezeveza/encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Units = std::vector<WCHAR>;

// A heap copy of the bytes without a terminator, so that AddressSanitizer
// flags a read past the given length.
std::unique_ptr<char[]> exactText(const std::string& text) {
    // For an empty text this still gives a non-null pointer, so the routines meet length 0 and a
    // null text as two separate cases.
    std::unique_ptr<char[]> copy(new char[text.size()]);
    std::memcpy(copy.get(), text.data(), text.size());
    return copy;
}

// The allocation ends exactly at n, so AddressSanitizer flags a write past the size. The '~' fill
// shows up in the compared string when a routine reports more bytes than it has written.
std::unique_ptr<char[]> exactBuffer(int n) {
    std::unique_ptr<char[]> buffer(new char[n]);
    std::memset(buffer.get(), '~', n);
    return buffer;
}

// Converts with a real buffer, then asks for the count alone (null output, capacity 0) and expects
// the same number. A result equal to the capacity may be a cut one, so it skips this second check:
// five bytes that make three units return 2 at capacity 2, but count as 3.
Units gbkToUtf16(const std::string& gbk, int capacity = 64) {
    auto text = exactText(gbk);
    std::unique_ptr<WCHAR[]> out(new WCHAR[capacity]);
    int n = clibGbkToUtf16(text.get(), static_cast<int>(gbk.size()), out.get(), capacity);
    if (n < capacity) {
        EXPECT_EQ(clibGbkToUtf16(text.get(), static_cast<int>(gbk.size()), nullptr, 0), n);
    }
    return Units(out.get(), out.get() + n);
}

// A text that does not fit is padded with blanks up to the size, so n below size means that the
// whole text was written and the count-only call must agree with it.
std::string utf16ToGbk(const Units& units, int size = 64) {
    auto out = exactBuffer(size);
    int n = clibUtf16ToGbk(units.data(), static_cast<int>(units.size()), out.get(), size);
    if (n < size) {
        EXPECT_EQ(clibUtf16ToGbk(units.data(), static_cast<int>(units.size()), nullptr, 0), n);
    }
    return std::string(out.get(), n);
}

// The count check assumes that a result below the capacity is complete. That fails when a
// surrogate pair meets a single free unit, as the return value then stays one below the capacity;
// such a case has to call the routine directly.
Units utf8ToUtf16(const std::string& utf8, int capacity = 64) {
    auto text = exactText(utf8);
    std::unique_ptr<WCHAR[]> out(new WCHAR[capacity]);
    int n = clibUtf8ToUtf16(text.get(), static_cast<int>(utf8.size()), out.get(), capacity);
    if (n < capacity) {
        EXPECT_EQ(clibUtf8ToUtf16(text.get(), static_cast<int>(utf8.size()), nullptr, 0), n);
    }
    return Units(out.get(), out.get() + n);
}

// The string is built from n bytes, not up to a terminator, because the routine writes none and a
// zero unit is valid content.
std::string utf16ToUtf8(const Units& units, int size = 64) {
    auto out = exactBuffer(size);
    int n = clibUtf16ToUtf8(units.data(), static_cast<int>(units.size()), out.get(), size);
    if (n < size) {
        EXPECT_EQ(clibUtf16ToUtf8(units.data(), static_cast<int>(units.size()), nullptr, 0), n);
    }
    return std::string(out.get(), n);
}

// Covers the direct route, whose results for malformed bytes differ from those of going through
// UTF-16; expected values of the two routes cannot be swapped.
std::string gbkToUtf8(const std::string& gbk, int size = 64) {
    auto text = exactText(gbk);
    auto out = exactBuffer(size);
    int n = clibGbkToUtf8(text.get(), static_cast<int>(gbk.size()), out.get(), size);
    if (n < size) {
        EXPECT_EQ(clibGbkToUtf8(text.get(), static_cast<int>(gbk.size()), nullptr, 0), n);
    }
    return std::string(out.get(), n);
}

// Input and output are both exact heap blocks here, so a sequence cut off at the end of the text
// and a full output buffer are both watched for access past the end.
std::string utf8ToGbk(const std::string& utf8, int size = 64) {
    auto text = exactText(utf8);
    auto out = exactBuffer(size);
    int n = clibUtf8ToGbk(text.get(), static_cast<int>(utf8.size()), out.get(), size);
    if (n < size) {
        EXPECT_EQ(clibUtf8ToGbk(text.get(), static_cast<int>(utf8.size()), nullptr, 0), n);
    }
    return std::string(out.get(), n);
}

// ---- GBK to UTF-16 ------------------------------------------------------

TEST(ClibGbkToUtf16, Rules) {
    // Bytes 0x81 to 0xFE lead a pair; 0x80 and 0xFF stand alone and are sign-extended, so 0x80 is
    // -128 and becomes 0xFF80. A bad trail uses up both bytes and leaves one unit: 0x20AC for a
    // trail below 0x40 or for 0xFF, but '?' for 0x7F.
    struct Case {
        // A std::string, since the row with an inner zero byte needs its explicit length of 3; a
        // plain literal would end after the 'a'.
        std::string gbk;
        Units units;
        const char* note;
    } cases[] = {
        {"\xB0\xA1", {0x554A}, "table pair"},
        {"\x81\x31", {0x20AC}, "trail below 0x40: both bytes go"},
        {"\x81\x31x", {0x20AC, 'x'}, "the conversion goes on after an invalid pair"},
        {"\x81\xFF", {0x20AC}, "trail 0xFF"},
        {"A\x81", {'A', 0x20AC}, "lead byte without a trail"},
        {"\x81\x7F", {'?'}, "trail 0x7F"},
        {"\x81\x40", {0x4E02}, "first pair"},
        {"\xFE\xFE", {0xE4C5}, "last pair, user-defined area"},
        {"\xAA\xA1", {0xE000}, "first user-defined pair"},
        {"\xA1\xA4", {0x00B7}, "pair below 0x100"},
        {"\x80", {0xFF80}, "0x80 as a signed byte"},
        {"\xFF", {0xFFFF}, "0xFF as a signed byte"},
        {std::string("a\0b", 3), {'a', 0, 'b'}, "a zero byte inside the length"},
        {"", {}, "empty"},
    };
    for (const Case& c : cases) EXPECT_EQ(gbkToUtf16(c.gbk), c.units) << c.note;
}

// With length -1 the text ends at its terminator, which is not counted: one ASCII byte and two
// pairs give 3, not 4.
TEST(ClibGbkToUtf16, TerminatedTextCountOnlyAndCapacity) {
    const char* text = "A\xD6\xD0\xCE\xC4";
    WCHAR out[4] = {};
    EXPECT_EQ(clibGbkToUtf16(text, -1, out, 4), 3);
    EXPECT_EQ(Units(out, out + 3), (Units{'A', 0x4E2D, 0x6587}));
    EXPECT_EQ(clibGbkToUtf16(text, -1, nullptr, 0), 3);
    // Three bytes cover 'A' and the first pair, hence 2 units.
    EXPECT_EQ(clibGbkToUtf16(text, 3, nullptr, 0), 2);
    EXPECT_EQ(gbkToUtf16(text, 2), (Units{'A', 0x4E2D}));
    EXPECT_EQ(gbkToUtf16(text, 0), Units{});
    // A null text gives 0 even though the length says 4.
    EXPECT_EQ(clibGbkToUtf16(nullptr, 4, out, 4), 0);
}

// ---- UTF-16 to GBK ------------------------------------------------------

TEST(ClibUtf16ToGbk, Rules) {
    // Units without a GBK code fall into two groups. From 0x80 to 0xFF they become '?', so
    // {0x00E5, 'a'} gives "?a"; the ones above that range in these rows vanish, so {0x0E01, 'a'}
    // gives just "a".
    struct Case {
        Units units;
        std::string gbk;
        const char* note;
    } cases[] = {
        {{0xFF0C}, "\xA3\xAC", "full-width comma"},
        {{0x00E9}, "\xA8\xA6", "Latin-1 letter: its GBK code"},
        {{0x00B7, 0x00D7}, "\xA1\xA4\xA1\xC1", "middle dot and times sign"},
        {{0x00E5, 'a'}, "?a", "Latin-1 letter GBK has not: the default character"},
        {{0x0080, 0x00FF}, "??", "ends of the Latin-1 range"},
        {{0x007F}, "\x7F", "ASCII: itself"},
        {{0x554A, 'x'}, "\xB0\xA1x", "pair and ASCII"},
        {{0xE000}, "\xAA\xA1", "private use back to the user-defined area"},
        {{0x0E01, 'a'}, "a", "no GBK code: dropped"},
        {{0xFFFD}, "", "the replacement character has no GBK code"},
        {{0x0101}, "\xA8\xA1", "first unit of the first page"},
        {{0x0100}, "", "no code inside a page's range"},
        {{0}, std::string(1, '\0'), "zero unit"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf16ToGbk(c.units), c.gbk) << c.note;
}

// The full result takes 1 + 2 + 1 = 4 bytes. At size 2 one byte is left after 'A', too little for
// the pair, so a blank fills it and the return value is the size, 2. A caller cannot tell a cut
// text from an exact fit by the return value.
TEST(ClibUtf16ToGbk, ShortBufferFillsBlanks) {
    const Units units = {'A', 0x4E2D, 'B'};
    EXPECT_EQ(utf16ToGbk(units, 2), "A ");
    EXPECT_EQ(utf16ToGbk(units, 1), "A");
    EXPECT_EQ(utf16ToGbk(units, 3), "A\xD6\xD0");
    // The literal is split because 'B' is a hex digit and would otherwise be read as part of the
    // escape before it. The same holds for the other split literals below.
    EXPECT_EQ(utf16ToGbk(units, 4),
              "A\xD6\xD0"
              "B");
    EXPECT_EQ(utf16ToGbk(units, 0), "");
    EXPECT_EQ(clibUtf16ToGbk(units.data(), 3, nullptr, 0), 4);
    char out[4];
    EXPECT_EQ(clibUtf16ToGbk(units.data(), 0, out, 4), 0);
    // Unlike the GBK reader, this direction does not take -1 as "up to the terminator"; it
    // converts nothing.
    EXPECT_EQ(clibUtf16ToGbk(units.data(), -1, out, 4), 0);
    EXPECT_EQ(clibUtf16ToGbk(nullptr, 3, out, 4), 0);
}

// ---- UTF-8 to UTF-16 ----------------------------------------------------

TEST(ClibUtf8ToUtf16, Rules) {
    // Payload bits are joined without checking the continuation marks: E4 41 42 gives 4 << 12, 1
    // << 6 and 2, which is 0x4042. Overlong forms pass too, so the six-byte row yields 0x42. For a
    // pair, 0x10000 is taken off first: U+1F600 leaves 0xF600, whose upper ten bits 0x3D give
    // 0xD83D and lower ten bits 0x200 give 0xDE00.
    struct Case {
        // The byte strings hold malformed input on purpose. A byte that cannot lead costs one byte
        // and one 0xFFFD, while a sequence cut off by the end of the text adds no unit.
        std::string utf8;
        Units units;
        const char* note;
    } cases[] = {
        {"A", {'A'}, "one byte"},
        {"\xC3\xA9", {0x00E9}, "two bytes"},
        {"\xE4\xB8\xAD", {0x4E2D}, "three bytes"},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}, "four bytes: a surrogate pair"},
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}, "U+10FFFF, the last code point"},
        {"\xF4\x90\x80\x80", {0xFFFD}, "past U+10FFFF: the replacement character"},
        {"\xF8\x88\x80\x80\x80", {0xFFFD}, "five bytes past U+10FFFF"},
        {"\xED\xA0\xBD\xED\xB8\x80", {0xD83D, 0xDE00}, "a pair written as two three-byte units"},
        {"\xF8\x80\x80\x84\x85", {0x0105}, "five bytes"},
        {"\xFC\x80\x80\x80\x81\x82", {0x0042}, "six bytes"},
        {"\xE4\x41\x42", {0x4042}, "continuation bytes not checked"},
        {"A\xE4\xB8", {'A'}, "a sequence past the end ends the conversion"},
        {"\x80"
         "A",
         {0xFFFD, 'A'},
         "continuation byte as lead"},
        {"\xBF\xFE\xFF", {0xFFFD, 0xFFFD, 0xFFFD}, "bytes that cannot lead"},
        {std::string("\0", 1), {0}, "zero byte"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.units) << c.note;
}

// Characters past the basic plane as names and messages carry them: CJK
// extension B (U+20000 and up) and emoji. Each entry point keeps the
// characters around them; UTF-16 holds the pair, GBK its default character.
struct SupplementaryCase {
    std::string utf8;
    Units utf16;
    // One '?' stands for the whole character, not for each half of its pair: the four units of the
    // first row give the three bytes "a?b".
    std::string gbk;
    const char* note;
};

// Cutting a code point to 16 bits would show up here: U+24E00 would turn into 0x4E00, an ordinary
// ideograph with a GBK code, and U+20000 into a zero unit. The right pair for U+24E00 comes from
// 0x14E00: 0x53 above the low ten bits gives 0xD853, and the rest, 0x200, gives 0xDE00.
const SupplementaryCase kSupplementary[] = {
    {"a\xF0\xA4\xB8\x80"
     "b",
     {'a', 0xD853, 0xDE00, 'b'},
     "a?b",
     "U+24E00 between letters"},
    {"c\xF0\xA0\x80\x80"
     "d",
     {'c', 0xD840, 0xDC00, 'd'},
     "c?d",
     "U+20000, whose low 16 bits are zero"},
    {"\xF0\xA0\xAE\xB7\xE5\x90\x89",
     {0xD842, 0xDFB7, 0x5409},
     "?\xBC\xAA",
     "U+20BB7 beside U+5409"},
    {"\xF0\x9F\x98\x80!", {0xD83D, 0xDE00, '!'}, "?!", "an emoji"},
    {"\xE5\xBC\xA0\xF0\xAA\x9A\xB2\xF0\x9F\x91\x8D",
     {0x5F20, 0xD869, 0xDEB2, 0xD83D, 0xDC4D},
     "\xD5\xC5??",
     "a name with U+2A6B2 and an emoji"},
};

TEST(Supplementary, EveryEntryPoint) {
    for (const SupplementaryCase& c : kSupplementary) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.note;
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.note;
        EXPECT_EQ(utf8ToGbk(c.utf8), c.gbk) << c.note;
        EXPECT_EQ(utf16ToGbk(c.utf16), c.gbk) << c.note;
        // The longest row has 5 units and 11 bytes of UTF-8, so neither local buffer cuts a
        // result.
        WCHAR wide[16];
        int n =
            MultiByteToWideChar(65001, 0, c.utf8.data(), static_cast<int>(c.utf8.size()), wide, 16);
        EXPECT_EQ(Units(wide, wide + n), c.utf16) << c.note;
        char bytes[32];
        // Writes no terminator, so the comparison below depends on n.
        n = WideCharToMultiByte(65001, 0, c.utf16.data(), static_cast<int>(c.utf16.size()), bytes,
                                32, nullptr, nullptr);
        EXPECT_EQ(std::string(bytes, n), c.utf8) << c.note;
        // The buffer still holds the longer UTF-8 text of the call before. Reading it as a C
        // string afterwards therefore also proves that this routine ends its own output with a
        // zero.
        EXPECT_EQ(clibUtf8ToCodePageStr(c.utf8.c_str(), 936, bytes, 32),
                  static_cast<int>(c.gbk.size()))
            << c.note;
        EXPECT_EQ(std::string(bytes), c.gbk) << c.note;
    }
}

// UTF-16 output stops early and leaves the free unit alone, whereas byte output pads with blanks.
// Both rules keep half a character out of the buffer.
TEST(Supplementary, APairIsNeverCut) {
    const std::string text = "a\xF0\x9F\x98\x80";
    // The 0x7E values are markers: a unit that was not written keeps its marker.
    WCHAR out[3] = {0, 0x7E, 0x7E};
    // Called directly because the helper would compare the returned 1 with the full count of 3 and
    // fail.
    EXPECT_EQ(clibUtf8ToUtf16(text.data(), static_cast<int>(text.size()), out, 2), 1)
        << "no room for the pair";
    EXPECT_EQ(out[1], 0x7E) << "half a pair is never written";
    EXPECT_EQ(clibUtf8ToUtf16(text.data(), static_cast<int>(text.size()), nullptr, 0), 3);
    EXPECT_EQ(utf8ToUtf16(text, 3), (Units{'a', 0xD83D, 0xDE00}));
    // After 'a' three bytes are free but the character needs four, so three blanks follow.
    EXPECT_EQ(utf16ToUtf8({'a', 0xD83D, 0xDE00}, 4), "a   ");
    // A lone surrogate keeps its three bytes, as before.
    EXPECT_EQ(utf16ToUtf8({0xDE00, 'a'}),
              "\xED\xB8\x80"
              "a");
}

// Here -1 converts nothing, in contrast to the GBK reader, so a caller with a terminated UTF-8
// text has to measure it first.
TEST(ClibUtf8ToUtf16, LengthCapacityAndCountOnly) {
    const char* text =
        "a\xE4\xB8\xAD"
        "b";
    WCHAR out[4];
    EXPECT_EQ(clibUtf8ToUtf16(text, 0, out, 4), 0);
    EXPECT_EQ(clibUtf8ToUtf16(text, -1, out, 4), 0);
    // One, three and one bytes make three units.
    EXPECT_EQ(clibUtf8ToUtf16(text, 5, nullptr, 0), 3);
    EXPECT_EQ(utf8ToUtf16(text, 2), (Units{'a', 0x4E2D}));
    // Only bytes that cannot lead: the conversion still ends.
    EXPECT_EQ(clibUtf8ToUtf16("\x80\x80\x80", 3, nullptr, 0), 3);
}

// ---- UTF-16 to UTF-8 ----------------------------------------------------

TEST(ClibUtf16ToUtf8, SizeBoundaries) {
    // The rows sit on both sides of the points where the encoded size grows: 0x7F takes one byte
    // and 0x80 two, 0x7FF two and 0x800 three. A lone surrogate is encoded like other three-byte
    // units.
    struct Case {
        WCHAR unit;
        std::string utf8;
    } cases[] = {
        {0x0000, std::string(1, '\0')}, {0x007F, "\x7F"},         {0x0080, "\xC2\x80"},
        {0x07FF, "\xDF\xBF"},           {0x0800, "\xE0\xA0\x80"}, {0xD800, "\xED\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
    };
    // The unit is widened to unsigned so that std::hex applies to a plain integer in the failure
    // message.
    for (const Case& c : cases)
        EXPECT_EQ(utf16ToUtf8({c.unit}), c.utf8) << std::hex << unsigned{c.unit};
}

// 'A' and a three-byte character need 4 bytes. At size 3 the character does not fit, its two free
// bytes turn blank, and the return value is 3.
TEST(ClibUtf16ToUtf8, ShortBufferFillsBlanksAndReturnsSize) {
    const Units units = {'A', 0x4E2D};
    EXPECT_EQ(utf16ToUtf8(units, 3), "A  ");
    EXPECT_EQ(utf16ToUtf8(units, 4), "A\xE4\xB8\xAD");
    EXPECT_EQ(utf16ToUtf8(units, 0), "");
    EXPECT_EQ(clibUtf16ToUtf8(units.data(), 2, nullptr, 0), 4);
    char out[4];
    EXPECT_EQ(clibUtf16ToUtf8(units.data(), 0, out, 4), 0);
    EXPECT_EQ(clibUtf16ToUtf8(nullptr, 2, out, 4), 0);
}

// ---- GBK straight to UTF-8 and back -------------------------------------

TEST(ClibGbkToUtf8, Rules) {
    // Malformed input is treated differently than on the way to UTF-16. The pair 81 31 becomes a
    // single blank instead of 0x20AC, and the bytes 80 and FF pass through unchanged, so the
    // output is not valid UTF-8 there.
    struct Case {
        std::string gbk;
        std::string utf8;
        const char* note;
    } cases[] = {
        {"A\xB0\xA1", "A\xE5\x95\x8A", "ASCII and a pair"},
        {"\xA1\xA4", "\xC2\xB7", "pair below 0x800"},
        {"\x81\x7F", "?", "trail 0x7F"},
        {"\x80\xFF", "\x80\xFF", "0x80 and 0xFF are copied"},
        {"\x81\x31"
         "x",
         " x", "invalid pair: one blank"},
        {"x\x81", "x ", "lead at the end: one blank"},
        {"0123456789abcdef\xD6\xD0", "0123456789abcdef\xE4\xB8\xAD", "ASCII run then a pair"},
    };
    for (const Case& c : cases) EXPECT_EQ(gbkToUtf8(c.gbk), c.utf8) << c.note;
}

TEST(ClibGbkToUtf8, ShortBufferTerminatedTextAndCountOnly) {
    EXPECT_EQ(gbkToUtf8("A\xB0\xA1", 3), "A  ");
    EXPECT_EQ(gbkToUtf8("AB", 1), "A");
    // Size 9 is one block of eight ASCII bytes plus a single one, so both ways of copying take
    // part.
    EXPECT_EQ(gbkToUtf8("0123456789", 9), "012345678");
    // Even the blank for an invalid pair is left out when the size is 0.
    EXPECT_EQ(gbkToUtf8("\x81\x31", 0), "");
    char out[8];
    EXPECT_EQ(clibGbkToUtf8("A\xB0\xA1", -1, out, 8), 4);
    EXPECT_EQ(std::string(out, 4), "A\xE5\x95\x8A");
    // The lead byte at the end meets the terminator, which must not be taken as its trail. The
    // count is 1 + 3 + 1, the last one for the blank.
    EXPECT_EQ(clibGbkToUtf8("A\xB0\xA1\x81", -1, nullptr, 0), 5);
    EXPECT_EQ(clibGbkToUtf8(nullptr, 3, out, 8), 0);
}

// ASCII goes eight bytes at a time while eight fit: every output size must
// still stop exactly at its end.
TEST(ClibGbkToUtf8, AsciiStopsAtEveryOutputSize) {
    const std::string text = "0123456789ABCDEFGHIJ";
    // Sizes 0 to 7 leave no room for a block, 8 to 15 hold one and 16 to 20 hold two, each with a
    // rest of single bytes. A block started with fewer than eight bytes free would run past the
    // exact heap buffer.
    for (int size = 0; size <= 20; ++size) {
        EXPECT_EQ(gbkToUtf8(text, size), text.substr(0, size)) << size;
        EXPECT_EQ(utf8ToGbk(text, size), text.substr(0, size)) << size;
    }
}

TEST(ClibUtf8ToGbk, Rules) {
    // Bytes that cannot lead leave no trace here, the same result as going through UTF-16, where
    // they become 0xFFFD, which has no GBK code. A letter such as U+00E5 still leaves a '?'.
    struct Case {
        std::string utf8;
        std::string gbk;
        const char* note;
    } cases[] = {
        {"\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4", "two characters"},
        {"\xC3\xA9", "\xA8\xA6", "Latin-1 letter: its GBK code"},
        {"\xC3\xA5", "?", "Latin-1 letter GBK has not: the default character"},
        {"a\xE0\xB8\x81"
         "b",
         "ab", "no GBK code: dropped"},
        {"a\x80\xFF"
         "b",
         "ab", "bytes that cannot lead are dropped"},
        {"ab\xE4\xB8", "ab", "a sequence past the end ends the conversion"},
        {"0123456789abcdef\xE4\xB8\xAD", "0123456789abcdef\xD6\xD0", "ASCII run then a pair"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToGbk(c.utf8), c.gbk) << c.note;
}

// The character takes two bytes in GBK; at size 2 only one is free after 'a', so a blank is
// written. A length of -1 converts nothing.
TEST(ClibUtf8ToGbk, ShortBufferLengthAndCountOnly) {
    EXPECT_EQ(utf8ToGbk("a\xE4\xB8\xAD", 2), "a ");
    EXPECT_EQ(utf8ToGbk("abc", 2), "ab");
    EXPECT_EQ(clibUtf8ToGbk("a\xE4\xB8\xAD", 4, nullptr, 0), 3);
    char out[4];
    EXPECT_EQ(clibUtf8ToGbk("abc", 0, out, 4), 0);
    EXPECT_EQ(clibUtf8ToGbk("abc", -1, out, 4), 0);
}

// Sharing one buffer works because GBK output is not longer than its UTF-8 source: three bytes
// become two, two stay two, and ASCII stays one. After the two ideographs writing lags reading by
// two bytes, so the ASCII that follows is copied between overlapping places.
TEST(ClibUtf8ToGbk, InPlace) {
    std::string text = "URL \xE4\xB8\xAD\xE6\x96\x87 and more ASCII text after it, \xC3\xA9";
    int n = clibUtf8ToGbk(text.data(), static_cast<int>(text.size()), text.data(),
                          static_cast<int>(text.size()));
    // The result is two bytes shorter than the source, and what lies behind it is not part of the
    // text.
    EXPECT_EQ(text.substr(0, n), "URL \xD6\xD0\xCE\xC4 and more ASCII text after it, \xA8\xA6");
}

// ---- Windows-style dispatch ---------------------------------------------

TEST(WideCharToMultiByte, CodePages) {
    const WCHAR zhong = 0x4E2D;
    struct Case {
        // Pages 0, 936, 1252 and 54936 all use the GBK routine and 65001 uses UTF-8. The other
        // pages in the table give 0 and write nothing.
        UINT codePage;
        std::string bytes;
    } cases[] = {
        {0, "\xD6\xD0"},         {936, "\xD6\xD0"}, {1252, "\xD6\xD0"}, {54936, "\xD6\xD0"},
        {65001, "\xE4\xB8\xAD"}, {950, ""},         {1200, ""},         {437, ""},
    };
    for (const Case& c : cases) {
        char out[8] = "~~~~~~~";
        int n = WideCharToMultiByte(c.codePage, 0, &zhong, 1, out, sizeof out, "?", nullptr);
        EXPECT_EQ(std::string(out, n), c.bytes) << c.codePage;
        // The first byte after the result keeps its marker, which shows that no terminator is
        // added. For a page that converts nothing, n is 0 and the check falls on the first byte.
        EXPECT_EQ(out[n], '~') << c.codePage;
    }
}

// An unsupported page gives 0 units, so a caller cannot tell it from an empty text by the return
// value alone.
TEST(MultiByteToWideChar, CodePages) {
    struct Case {
        UINT codePage;
        std::string bytes;
        Units units;
    } cases[] = {
        {0, "\xD6\xD0", {0x4E2D}},
        {936, "\xD6\xD0", {0x4E2D}},
        {1252, "\xD6\xD0", {0x4E2D}},
        {54936, "\xD6\xD0", {0x4E2D}},
        {65001, "\xE4\xB8\xAD", {0x4E2D}},
        {950, "\xD6\xD0", {}},
        {65000, "+ThQ-", {}},
    };
    for (const Case& c : cases) {
        WCHAR out[4];
        int n = MultiByteToWideChar(c.codePage, 0, c.bytes.data(), static_cast<int>(c.bytes.size()),
                                    out, 4);
        EXPECT_EQ(Units(out, out + n), c.units) << c.codePage;
    }
}

// The dispatch passes a negative length on unchanged, so its meaning depends on page and
// direction: reading GBK goes up to the terminator, while reading UTF-8 and both ways of writing
// return 0, even for units that do end in a zero.
TEST(MultiByteToWideChar, NegativeLengthFollowsTheConverter) {
    WCHAR out[4];
    EXPECT_EQ(MultiByteToWideChar(936, 0,
                                  "\xD6\xD0"
                                  "a",
                                  -1, out, 4),
              2);
    EXPECT_EQ(MultiByteToWideChar(65001, 0, "a", -1, out, 4), 0);
    const WCHAR units[] = {0x4E2D, 0};
    char bytes[4];
    EXPECT_EQ(WideCharToMultiByte(936, 0, units, -1, bytes, 4), 0);
    EXPECT_EQ(WideCharToMultiByte(65001, 0, units, -1, bytes, 4), 0);
}

// ---- Code pages through UTF-16 ------------------------------------------

TEST(ClibUtf8ToCodePage, ConvertsAndTerminates) {
    const std::string utf8 =
        "\xE4\xB8\xAD"
        "A";
    auto text = exactText(utf8);
    // The size includes the terminator, the result does not. Size 4 holds the three GBK bytes and
    // the zero; size 3 leaves two usable bytes, so the 'A' is cut.
    struct Case {
        int size;
        int result;
        std::string out;
    } cases[] = {
        {4, 3,
         "\xD6\xD0"
         "A"},
        {3, 2, "\xD6\xD0"},
        {2, 1, " "},  // the pair does not fit into one byte: a blank
        {1, 0, ""},
    };
    for (const Case& c : cases) {
        auto buf = exactBuffer(c.size);
        EXPECT_EQ(clibUtf8ToCodePage(text.get(), 4, 936, buf.get(), c.size), c.result) << c.size;
        // Compares one byte more than the result, so that the terminator is checked as well.
        EXPECT_EQ(std::string(buf.get(), c.result + 1), c.out + '\0') << c.size;
    }
    char out[8];
    EXPECT_EQ(clibUtf8ToCodePageStr("\xE4\xB8\xAD", 936, out, sizeof out), 2);
    EXPECT_STREQ(out, "\xD6\xD0");
}

// Whenever there is a buffer with room for at least one byte, a failed call leaves an empty string
// in it. With size 0 there is no room even for the terminator, and the old content stays.
TEST(ClibUtf8ToCodePage, NothingToConvert) {
    char out[4] = "xyz";
    EXPECT_EQ(clibUtf8ToCodePage("a", 1, 936, out, 0), 0);
    EXPECT_STREQ(out, "xyz");
    EXPECT_EQ(clibUtf8ToCodePage("a", 1, 936, nullptr, 4), 0);
    EXPECT_EQ(clibUtf8ToCodePage(nullptr, 1, 936, out, 4), 0);
    EXPECT_STREQ(out, "");
    // The buffer is filled again, as the call before has emptied it and the next check would
    // otherwise pass without any write.
    std::strcpy(out, "xyz");
    EXPECT_EQ(clibUtf8ToCodePage("a", 0, 936, out, 4), 0);
    EXPECT_STREQ(out, "");
    std::strcpy(out, "xyz");
    EXPECT_EQ(clibUtf8ToCodePage("a", 1, 950, out, 4), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(clibUtf8ToCodePageStr("", 936, out, 4), 0);
    EXPECT_EQ(clibUtf8ToCodePageStr(nullptr, 936, out, 4), 0);
}

TEST(ClibUtf8ToCodePage, LongTextsUseTheHeapWorkArea) {
    // At three bytes per character the first three counts give 4,092, 4,095 and 4,098 bytes, on
    // both sides of 4,096.
    for (int chars : {1364, 1365, 1366, 3000}) {  // 4,092 to 9,000 bytes of UTF-8
        std::string utf8, gbk;
        for (int i = 0; i < chars; ++i) utf8 += "\xE4\xB8\xAD", gbk += "\xD6\xD0";
        auto text = exactText(utf8);
        // Room for the result and its terminator and nothing more, so a size rule that is off by
        // one would cut the last pair.
        std::vector<char> out(gbk.size() + 1);
        EXPECT_EQ(clibUtf8ToCodePage(text.get(), static_cast<int>(utf8.size()), 936, out.data(),
                                     static_cast<int>(out.size())),
                  static_cast<int>(gbk.size()));
        EXPECT_EQ(std::string(out.data()), gbk) << chars;
    }
}

TEST(ClibCodePageToUtf8, ConvertsGbkAndUtf8) {
    char out[16];
    EXPECT_EQ(clibCodePageToUtf8("\xD6\xD0"
                                 "A",
                                 3, 936, out, sizeof out),
              4);
    EXPECT_STREQ(out,
                 "\xE4\xB8\xAD"
                 "A");
    // Page 0 stands for GBK here too, as in the dispatch routines.
    EXPECT_EQ(clibCodePageToUtf8Str("\xB0\xA1", 0, out, sizeof out), 3);
    EXPECT_STREQ(out, "\xE5\x95\x8A");
    // An unknown source page empties the buffer, which still held the text of the call before.
    EXPECT_EQ(clibCodePageToUtf8Str("\xB0\xA1", 950, out, sizeof out), 0);
    EXPECT_STREQ(out, "");
}

TEST(ClibConvertCodePage, BetweenAnyTwoKnownCodePages) {
    char out[16];
    // The source page follows the text and the target page comes last. Both are plain numbers, so
    // swapping them still compiles.
    EXPECT_EQ(clibConvertCodePage("\xE4\xB8\xAD", 3, 65001, out, sizeof out, 936), 2);
    EXPECT_STREQ(out, "\xD6\xD0");
    EXPECT_EQ(clibConvertCodePageStr("\xD6\xD0", 936, out, sizeof out, 65001), 3);
    EXPECT_STREQ(out, "\xE4\xB8\xAD");
    EXPECT_EQ(clibConvertCodePageStr("\xD6\xD0", 936, out, sizeof out, 950), 0);
    EXPECT_STREQ(out, "");
    // In place: the text is read into the work area before the buffer is written.
    char text[16] = "\xD6\xD0\xCE\xC4";
    // The text grows while it is converted, from 4 to 6 bytes. Writing straight over the source
    // would destroy the second pair before it was read.
    EXPECT_EQ(clibConvertCodePageStr(text, 936, text, sizeof text, 65001), 6);
    EXPECT_STREQ(text, "\xE4\xB8\xAD\xE6\x96\x87");
}

// ---- Latin-1 letters and signs in GBK -------------------------------------

// A text with the Latin-1 letters and signs GBK holds, and one it has not,
// through every routine that writes code page 936. Each of those letters
// was once written as its low byte, which swallowed the byte after it when
// read back.
TEST(LatinOneToGbk, EveryEntryPointWritesTheGbkCodes) {
    // The same 24 characters are held in four forms: UTF-8, GBK, UTF-16 and JSON escapes. The
    // letter without a GBK code stands right before the quote. Written as the single byte 0xE5 it
    // would lead a pair and, as 0x22 is below 0x40, take the quote with it when read back.
    const std::string utf8 =
        "Barth\xC3\xA9lemy \xC2\xB7 2\xC3\x97"
        "3\xC3\xB7"
        "4 \xC3\xBC\xC2\xA4 \xC3\xA5\"";
    const std::string gbk =
        "Barth\xA8\xA6lemy \xA1\xA4 2\xA1\xC1"
        "3\xA1\xC2"
        "4 \xA8\xB9\xA1\xE8 ?\"";
    const Units utf16 = {'B', 'a', 'r',  't', 'h',  0xE9, 'l', 'e',  'm',  'y', ' ',  0xB7,
                         ' ', '2', 0xD7, '3', 0xF7, '4',  ' ', 0xFC, 0xA4, ' ', 0xE5, '"'};
    // JSON escapes of the same characters.
    std::string escaped;
    for (WCHAR unit : utf16) {
        // An escape has six characters, so 8 bytes hold it with its terminator.
        char piece[8];
        std::snprintf(piece, sizeof piece, unit < 0x80 ? "%c" : "\\u%04X", unit);
        escaped += piece;
    }
    // The three input forms are passed to each route, which picks the one it needs. The shared
    // signature lets lambdas without captures sit in one table as function pointers.
    struct Route {
        const char* name;
        std::string (*convert)(const std::string& utf8, const Units& utf16,
                               const std::string& escaped);
    };
    const Route routes[] = {
        {"clibUtf16ToGbk",
         [](const std::string&, const Units& u, const std::string&) { return utf16ToGbk(u); }},
        {"clibUtf8ToGbk",
         [](const std::string& t, const Units&, const std::string&) { return utf8ToGbk(t); }},
        {"WideCharToMultiByte",
         [](const std::string&, const Units& u, const std::string&) {
             // The expected text has 30 bytes, so 64 leave room in each route for the whole result
             // and a terminator.
             char out[64];
             int k =
                 WideCharToMultiByte(936, 0, u.data(), static_cast<int>(u.size()), out, sizeof out);
             return std::string(out, k);
         }},
        {"clibUtf8ToCodePage",
         [](const std::string& t, const Units&, const std::string&) {
             char out[64];
             int k = clibUtf8ToCodePage(t.data(), static_cast<int>(t.size()), 936, out, sizeof out);
             return std::string(out, k);
         }},
        {"clibUtf8ToCodePageStr",
         [](const std::string& t, const Units&, const std::string&) {
             char out[64];
             int k = clibUtf8ToCodePageStr(t.c_str(), 936, out, sizeof out);
             return std::string(out, k);
         }},
        {"clibConvertCodePage",
         [](const std::string& t, const Units&, const std::string&) {
             char out[64];
             int k = clibConvertCodePage(t.data(), static_cast<int>(t.size()), 65001, out,
                                         sizeof out, 936);
             return std::string(out, k);
         }},
        {"clibConvertCodePageStr",
         [](const std::string& t, const Units&, const std::string&) {
             char out[64];
             int k = clibConvertCodePageStr(t.c_str(), 65001, out, sizeof out, 936);
             return std::string(out, k);
         }},
        {"clibJsonUnescape",
         [](const std::string&, const Units&, const std::string& e) {
             char out[64];
             return std::string(clibJsonUnescape(e.c_str(), out, sizeof out));
         }},
        {"clibJsonUnescapeInPlace",
         [](const std::string&, const Units&, const std::string& e) {
             // Works on a copy, since the escaped text is still needed by other routes. The string
             // keeps its old size after the call, so the result is read up to the terminator: an
             // escape of six bytes shrinks to two, or to one for '?'.
             std::string text = e;
             clibJsonUnescapeInPlace(text.data());
             return std::string(text.c_str());
         }},
    };
    for (const Route& route : routes) {
        EXPECT_EQ(route.convert(utf8, utf16, escaped), gbk) << route.name;
    }
    // Back to UTF-8 and UTF-16: equal but for the letter GBK has not.
    std::string back = utf8;
    back.replace(back.find("\xC3\xA5"), 2, "?");
    char out[64];
    // The conversion runs as an argument, so the buffer is filled before the string constructor
    // reads it.
    EXPECT_EQ(std::string(out, clibCodePageToUtf8(gbk.data(), static_cast<int>(gbk.size()), 936,
                                                  out, sizeof out)),
              back);
    Units units = gbkToUtf16(gbk);
    // A code that swallowed its neighbour when read back would lower the count below 24.
    EXPECT_EQ(units.size(), utf16.size()) << "each code read back as one character";
}

// ---- Simplified and traditional Chinese ---------------------------------

TEST(ClibConvertBig5Gbk, CopiesTheText) {
    using Fn = int (*)(const char*, int, char*, int);
    // Both directions must pass the same rows, because neither changes the bytes: the GBK pair
    // comes out as it went in.
    for (Fn fn : {Fn(clibConvertBig5Gbk), Fn(clibConvertGbkBig5)}) {
        struct Case {
            const char* text;
            // -1 means up to the terminator; other negative values count as nothing to copy and
            // empty the buffer.
            int length;
            // Counts the terminator, so "abc" needs 4. At 3 nothing is copied, not even a
            // shortened text.
            int size;
            int result;
            const char* out;  // null: buffer untouched
        } cases[] = {
            {"\xB0\xA1x", -1, 4, 3, "\xB0\xA1x"},
            {"\xB0\xA1x", 2, 4, 2, "\xB0\xA1"},
            {"abc", 3, 3, 0, ""},        // length >= size: emptied first
            {"abc", -1, 3, 0, nullptr},  // not emptied for a terminated text
            {"abc", 0, 4, 0, ""},
            {"abc", -2, 4, 0, ""},
            {nullptr, 3, 4, 0, ""},
            {nullptr, -1, 4, 0, nullptr},
            {"abc", 3, 0, 0, nullptr},
        };
        for (const Case& c : cases) {
            char buf[8] = "keep";
            const char* row = c.text ? c.text : "(null)";
            EXPECT_EQ(fn(c.text, c.length, buf, c.size), c.result) << row << ' ' << c.length;
            EXPECT_STREQ(buf, c.out ? c.out : "keep") << row << ' ' << c.length;
        }
        EXPECT_EQ(fn("abc", 3, nullptr, 4), 0);
        // Source and destination may be the same buffer, with a counted length as well as with -1.
        char same[8] = "abc";
        EXPECT_EQ(fn(same, -1, same, 8), 3);
        EXPECT_EQ(fn(same, 3, same, 8), 3);
        EXPECT_STREQ(same, "abc");
    }
}

// What decides is whether a zero lies within the given size. With one, the text stays as it is;
// without one, the pairs 936 to 950 and back empty the buffer, while the other page pairs in the
// table leave it alone.
TEST(ClibConvertGbkBig5InPlace, OnlyAnUnterminatedTextChanges) {
    struct Case {
        UINT from;
        UINT to;
        bool terminated;
        bool emptied;
    } cases[] = {
        {936, 950, true, false}, {950, 936, true, false},  {936, 950, false, true},
        {950, 936, false, true}, {936, 936, false, false}, {936, 65001, false, false},
    };
    for (const Case& c : cases) {
        auto buf = exactBuffer(4);
        // Four bytes are copied in both cases. The shorter literal brings its own terminator as
        // the fourth byte, the longer one fills the buffer with text.
        std::memcpy(buf.get(), c.terminated ? "\xB0\xA1x" : "\xB0\xA1xy", 4);
        clibConvertGbkBig5InPlace(buf.get(), 4, c.from, c.to, 0);
        EXPECT_EQ(buf[0] == '\0', c.emptied) << c.from << "->" << c.to;
        if (!c.emptied) {
            // Limited to three bytes because the rows that are neither terminated nor emptied hold
            // no zero.
            EXPECT_EQ(std::string(buf.get(), 3), "\xB0\xA1x");
        }
    }
    char text[4] = {'a', 'b', 'c', 'd'};
    // With size 0 not even the first byte may be written, although the text has no terminator and
    // the pages are a pair that would empty it.
    clibConvertGbkBig5InPlace(text, 0, 936, 950, 1);
    EXPECT_EQ(text[0], 'a');
}

}  // namespace
