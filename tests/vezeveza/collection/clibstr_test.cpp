#include "vezeveza/collection/clibstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vezeveza/collection/clibstr_support.h"

namespace {

using kivtest::emptyRecordIntact;
using kivtest::header;
using kivtest::onEmptyRecord;
using kivtest::refs;

std::string bytes(const TClibStr& s) { return std::string(s.Str(), s.GetLength()); }

TEST(TClibStr, EmptyInputsAllocateNothing) {
    const char* nullText = nullptr;
    const unsigned char* nullBytes = nullptr;
    TClibStr a;
    TClibStr b(nullText);
    TClibStr c("");
    TClibStr d(nullBytes);
    TClibStr e("abc", 0);
    TClibStr f('x', 0);
    TClibStr g('x', -3);
    for (const TClibStr* s : {&a, &b, &c, &d, &e, &f, &g}) {
        EXPECT_TRUE(onEmptyRecord(*s));
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_STREQ(s->Str(), "");
        EXPECT_EQ(s->GetAllocLength(), 0);
    }
    EXPECT_TRUE(emptyRecordIntact());
}

TEST(TClibStr, BufferSizeFollowsTheSizeClasses) {
    struct Row {
        int length;
        int alloc;
    };
    const Row rows[] = {{1, 64},    {63, 64},   {64, 64},    {65, 128},  {128, 128},
                        {129, 256}, {256, 256}, {257, 512},  {511, 512}, {512, 512},
                        {513, 513}, {600, 600}, {4096, 4096}};
    for (const Row& r : rows) {
        TClibStr s('q', r.length);
        EXPECT_EQ(s.GetLength(), r.length) << "length " << r.length;
        EXPECT_EQ(s.GetAllocLength(), r.alloc) << "length " << r.length;
        EXPECT_EQ(refs(s), 1) << "length " << r.length;
        EXPECT_EQ(bytes(s), std::string(r.length, 'q')) << "length " << r.length;
        EXPECT_EQ(s.Str()[r.length], '\0') << "length " << r.length;
    }
}

TEST(TClibStr, AppendingGrowsByTheSizeClasses) {
    struct Row {
        int start;
        int added;
        int alloc;
        bool moves;
    };
    const Row rows[] = {
        {10, 5, 64, false},    {63, 1, 64, false},   {64, 1, 128, true},
        {100, 28, 128, false}, {128, 1, 256, true},  {500, 12, 512, false},
        {512, 1, 513, true},   {600, 10, 610, true}, {0, 3, 64, true},
    };
    for (const Row& r : rows) {
        TClibStr s('a', r.start);
        const char* before = s.Str();
        s.ConcatInPlace(r.added, std::string(r.added, 'b').c_str());
        std::string expected = std::string(r.start, 'a') + std::string(r.added, 'b');
        EXPECT_EQ(bytes(s), expected) << r.start << " + " << r.added;
        EXPECT_EQ(s.GetAllocLength(), r.alloc) << r.start << " + " << r.added;
        EXPECT_EQ(s.Str() != before, r.moves) << r.start << " + " << r.added;
    }
}

// The size a buffer reports after an append that does not fit: a new buffer
// of exactly the new length, in its size class up to 512 bytes.
int exactGrowth(int newLength) {
    for (int c : {64, 128, 256, 512})
        if (newLength <= c) return c;
    return newLength;
}

TEST(TClibStr, RepeatedAppendsReportExactSizesAndMoveRarely) {
    TClibStr s;
    std::string expected;
    int alloc = 0;
    int moves = 0;
    for (int i = 0; expected.size() < (1u << 20); ++i) {
        std::string piece(64 + i % 7, static_cast<char>('a' + i % 26));
        const char* before = s.Str();
        s.ConcatInPlace(static_cast<int>(piece.size()), piece.c_str());
        expected += piece;
        if (alloc < static_cast<int>(expected.size()))
            alloc = exactGrowth(static_cast<int>(expected.size()));
        if (s.Str() != before) ++moves;
        ASSERT_EQ(s.GetLength(), static_cast<int>(expected.size())) << "append " << i;
        ASSERT_EQ(s.GetAllocLength(), alloc) << "append " << i;
        ASSERT_EQ(refs(s), 1) << "append " << i;
    }
    EXPECT_EQ(bytes(s), expected);
    EXPECT_LE(moves, 20);  // the buffer grows geometrically behind the exact sizes
}

TEST(TClibStr, SpareRoomIsNeverSharedOrLocked) {
    TClibStr s('g', 600);
    s += std::string(10, 'h').c_str();  // now with spare room behind 610 bytes
    ASSERT_EQ(s.GetAllocLength(), 610);
    const char* grown = s.Str();
    s += "ij";
    EXPECT_EQ(s.Str(), grown);
    EXPECT_EQ(s.GetAllocLength(), 612);

    TClibStr copy(s);
    copy += "k";  // a sharer gets its own exact buffer
    EXPECT_NE(copy.Str(), s.Str());
    EXPECT_EQ(copy.GetAllocLength(), 613);
    EXPECT_EQ(s.GetLength(), 612);

    char* locked = s.LockBuffer();
    s += "l";  // a locked buffer that does not fit is replaced and unlocked
    EXPECT_NE(s.Str(), locked);
    EXPECT_EQ(refs(s), 1);
    EXPECT_EQ(s.GetAllocLength(), 613);
    EXPECT_EQ(bytes(s), std::string(600, 'g') + std::string(10, 'h') + "ijl");

    s += "m";  // grows into spare room again
    const char* before = s.Str();
    s.FreeExtra();  // and gives it back
    EXPECT_NE(s.Str(), before);
    EXPECT_EQ(s.GetAllocLength(), 614);
    EXPECT_EQ(bytes(s), std::string(600, 'g') + std::string(10, 'h') + "ijlm");
}

TEST(TClibStr, CopiesShareUntilOneWrites) {
    TClibStr first(std::string(100, 'x').c_str());
    ASSERT_EQ(first.GetAllocLength(), 128);
    first.ReleaseBuffer(10);  // 10 bytes in a buffer of the 128 class
    TClibStr copy(first);
    EXPECT_EQ(copy.Str(), first.Str());
    EXPECT_EQ(refs(first), 2);
    copy.SetAt(3, 'Y');
    EXPECT_STREQ(first.Str(), "xxxxxxxxxx");
    EXPECT_STREQ(copy.Str(), "xxxYxxxxxx");
    EXPECT_EQ(copy.GetAllocLength(), 64);
    EXPECT_EQ(first.GetAllocLength(), 128);
    EXPECT_EQ(refs(first), 1);
    EXPECT_EQ(refs(copy), 1);
}

TEST(TClibStr, SetAtOnASoleOwnerWritesInPlace) {
    TClibStr s("hello");
    const char* before = s.Str();
    s.SetAt(0, 'j');
    EXPECT_EQ(s.Str(), before);
    EXPECT_STREQ(s.Str(), "jello");
}

TEST(TClibStr, EmptyDropsOnlyThisHoldersReference) {
    TClibStr a("shared text");
    TClibStr b(a);
    TClibStr c(a);
    EXPECT_EQ(refs(a), 3);
    b.Empty();
    EXPECT_TRUE(onEmptyRecord(b));
    EXPECT_STREQ(a.Str(), "shared text");
    EXPECT_STREQ(c.Str(), "shared text");
    EXPECT_EQ(refs(a), 2);
    TClibStr none;
    none.Empty();
    EXPECT_TRUE(onEmptyRecord(none));
    EXPECT_TRUE(emptyRecordIntact());
}

TEST(TClibStr, EmptyOfASharedEmptyTextKeepsTheShare) {
    TClibStr a("abc");
    a.ReleaseBuffer(0);  // owned alone, length 0
    TClibStr b(a);
    ASSERT_EQ(refs(a), 2);
    b.Empty();
    EXPECT_EQ(b.Str(), a.Str());
    EXPECT_EQ(refs(a), 2);
}

TEST(TClibStr, AssignmentBetweenSharersChangesNothing) {
    TClibStr a("abc");
    TClibStr b(a);
    a = b;
    b = a;
    const TClibStr& same = a;
    a = same;
    EXPECT_EQ(a.Str(), b.Str());
    EXPECT_EQ(refs(a), 2);
}

TEST(TClibStr, AssignmentSharesAndReleasesTheOldBuffer) {
    TClibStr a("first");
    TClibStr b("second");
    TClibStr keep(a);
    a = b;
    EXPECT_EQ(a.Str(), b.Str());
    EXPECT_EQ(refs(b), 2);
    EXPECT_EQ(refs(keep), 1);
    EXPECT_STREQ(keep.Str(), "first");
}

TEST(TClibStr, AssigningEmptyToASoleOwnerKeepsItsBuffer) {
    TClibStr a("abcdef");
    const char* buffer = a.Str();
    TClibStr empty;
    a = empty;
    EXPECT_EQ(a.Str(), buffer);
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_STREQ(a.Str(), "");
    EXPECT_EQ(a.GetAllocLength(), 64);
    EXPECT_TRUE(emptyRecordIntact());
}

TEST(TClibStr, AssigningEmptyToASharerDropsTheShare) {
    TClibStr a("abcdef");
    TClibStr b(a);
    TClibStr empty;
    b = empty;
    EXPECT_TRUE(onEmptyRecord(b));
    EXPECT_EQ(refs(a), 1);
    EXPECT_STREQ(a.Str(), "abcdef");
}

TEST(TClibStr, AssigningACStringReusesABufferThatFits) {
    TClibStr s(std::string(200, 'z').c_str());
    const char* buffer = s.Str();
    s = "short";
    EXPECT_EQ(s.Str(), buffer);
    EXPECT_EQ(s.GetAllocLength(), 256);
    s = std::string(300, 'w').c_str();
    EXPECT_EQ(s.GetAllocLength(), 512);
    EXPECT_EQ(s.GetLength(), 300);
    const char* nullText = nullptr;
    s = nullText;
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetAllocLength(), 512);
}

TEST(TClibStr, AssigningACharacter) {
    TClibStr s;
    s = 'k';
    EXPECT_STREQ(s.Str(), "k");
    EXPECT_EQ(s.GetAllocLength(), 64);
    TClibStr big(std::string(300, 'b').c_str());
    const char* buffer = big.Str();
    big = 'm';
    EXPECT_EQ(big.Str(), buffer);
    EXPECT_STREQ(big.Str(), "m");
    TClibStr shared(big);
    shared = 'n';
    EXPECT_STREQ(big.Str(), "m");
    EXPECT_STREQ(shared.Str(), "n");
    EXPECT_EQ(shared.GetAllocLength(), 64);
}

TEST(TClibStr, PointerAndCountKeepsZeroBytes) {
    const char raw[] = {'a', '\0', 'b', '\0', 'c'};
    TClibStr s(raw, 5);
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(std::memcmp(s.Str(), raw, 5), 0);
    EXPECT_STREQ(s.Str(), "a");
    TClibStr copy;
    copy = s;  // sharing keeps all five bytes
    EXPECT_EQ(copy.GetLength(), 5);
    TClibStr appended("x");
    appended += s;
    EXPECT_EQ(appended.GetLength(), 6);
    EXPECT_EQ(std::memcmp(appended.Str() + 1, raw, 5), 0);
}

TEST(TClibStr, RepeatedCharacter) {
    TClibStr s('-', 5);
    EXPECT_STREQ(s.Str(), "-----");
}

TEST(TClibStr, UnsignedCharText) {
    const unsigned char text[] = {0xC4, 0xE3, 0xBA, 0xC3, 0};
    TClibStr s(text);
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_STREQ(s.Str(), "\xC4\xE3\xBA\xC3");
}

TEST(TClibStr, AppendOperators) {
    TClibStr s;
    const char* nullText = nullptr;
    s += nullText;
    s += "";
    s += TClibStr();
    EXPECT_TRUE(onEmptyRecord(s));
    s += "ab";
    s += 'c';
    s += TClibStr("de");
    s.ConcatInPlace(0, "ignored");
    s.ConcatInPlace(2, "fgh");
    EXPECT_STREQ(s.Str(), "abcdefg");
    EXPECT_EQ(s.GetLength(), 7);
}

TEST(TClibStr, AppendingEmptyLeavesAShareAlone) {
    TClibStr a("abc");
    TClibStr b(a);
    b += "";
    b.ConcatInPlace(0, "x");
    EXPECT_EQ(a.Str(), b.Str());
    EXPECT_EQ(refs(a), 2);
}

TEST(TClibStr, AppendingToASharerCopiesExactly) {
    TClibStr a(std::string(40, 'a').c_str());
    TClibStr b(a);
    b += "!";
    EXPECT_EQ(a.GetLength(), 40);
    EXPECT_EQ(b.GetLength(), 41);
    EXPECT_EQ(b.Str()[40], '!');
    EXPECT_EQ(refs(a), 1);
    EXPECT_EQ(refs(b), 1);
    TClibStr big(std::string(700, 'a').c_str());
    TClibStr big2(big);
    big2 += "xyz";
    EXPECT_EQ(big2.GetAllocLength(), 703);
    EXPECT_EQ(big.GetLength(), 700);
}

TEST(TClibStr, AppendingToItself) {
    TClibStr s("abc");
    s += s;
    EXPECT_STREQ(s.Str(), "abcabc");
    TClibStr big(std::string(600, 'x').c_str());
    big += big;  // grows: the source is the buffer being replaced
    EXPECT_EQ(bytes(big), std::string(1200, 'x'));
    TClibStr part("0123456789");
    part.ConcatInPlace(4, part.Str() + 2);
    EXPECT_STREQ(part.Str(), "01234567892345");
}

TEST(TClibStr, PlusOperators) {
    TClibStr a("ab");
    TClibStr b("cd");
    const char* nullText = nullptr;
    EXPECT_STREQ((a + b).Str(), "abcd");
    EXPECT_STREQ((a + "xy").Str(), "abxy");
    EXPECT_STREQ(("xy" + b).Str(), "xycd");
    EXPECT_STREQ((nullText + b).Str(), "cd");
    EXPECT_STREQ((a + nullText).Str(), "ab");
    EXPECT_STREQ((a + 'z').Str(), "abz");
    EXPECT_STREQ(('z' + b).Str(), "zcd");
    EXPECT_TRUE(onEmptyRecord(TClibStr() + ""));
    TClibStr sum = TClibStr(std::string(300, 'a').c_str()) + std::string(250, 'b').c_str();
    EXPECT_EQ(sum.GetLength(), 550);
    EXPECT_EQ(sum.GetAllocLength(), 550);
    TClibStr small = a + b;
    EXPECT_EQ(small.GetAllocLength(), 64);
    EXPECT_EQ(refs(a), 1);
}

TEST(TClibStr, AssignCopiesWithRoomForOneMore) {
    TClibStr s;
    s.Assign("0123456789", 4);
    EXPECT_STREQ(s.Str(), "0123");
    TClibStr t;
    t.Assign(std::string(64, 'x').c_str(), 64);  // room for 65 bytes: the 128 class
    EXPECT_EQ(t.GetLength(), 64);
    EXPECT_EQ(t.GetAllocLength(), 128);
    t.Assign(nullptr, 3);
    EXPECT_TRUE(onEmptyRecord(t));
    TClibStr u("keep");
    u.Assign("abc", 0);
    EXPECT_TRUE(onEmptyRecord(u));
}

TEST(TClibStr, AssignFromItsOwnText) {
    TClibStr s("0123456789");
    s.Assign(s.Str() + 3, 5);
    EXPECT_STREQ(s.Str(), "34567");
    // A full 64-byte text asks for 65 bytes: the buffer moves while the
    // source still lies in the old one.
    TClibStr full(std::string(64, 'f').c_str());
    full.Assign(full.Str(), 64);
    EXPECT_EQ(bytes(full), std::string(64, 'f'));
    EXPECT_EQ(full.GetAllocLength(), 128);
    TClibStr shared("abcdef");
    TClibStr other(shared);
    other.AssignCopy(3, other.Str() + 2);
    EXPECT_STREQ(other.Str(), "cde");
    EXPECT_STREQ(shared.Str(), "abcdef");
    TClibStr self("xyz");
    self = self.Str() + 1;
    EXPECT_STREQ(self.Str(), "yz");
}

TEST(TClibStr, ComparisonAndAccess) {
    TClibStr a("abc");
    TClibStr b("abd");
    const char* nullText = nullptr;
    EXPECT_TRUE(a == TClibStr("abc"));
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > "abc");
    EXPECT_TRUE(TClibStr() == nullText);
    EXPECT_FALSE(a == nullText);
    EXPECT_EQ(a.GetAt(1), 'b');
    EXPECT_FALSE(a.IsEmpty());
    EXPECT_TRUE(TClibStr().IsEmpty());
    EXPECT_EQ(std::strlen(a), 3u);  // passes as a C string
}

}  // namespace
