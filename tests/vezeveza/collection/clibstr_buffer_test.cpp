#include "vezeveza/collection/clibstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "vezeveza/collection/clibstr_support.h"

namespace {

using kivtest::emptyRecordIntact;
using kivtest::onEmptyRecord;
using kivtest::refs;

TEST(TClibStrBuffer, GetBufferKeepsTheTextAndTheLength) {
    TClibStr s("abc");
    char* p = s.GetBuffer(131072);
    EXPECT_STREQ(p, "abc");
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s.GetAllocLength(), 131072);
    std::memset(p, 'x', 131072);
    p[131072] = '\0';
    s.ReleaseBuffer(131072);
    EXPECT_EQ(s.GetLength(), 131072);
    EXPECT_EQ(s.Str()[131071], 'x');
    s.ReleaseBuffer(5);
    EXPECT_STREQ(s.Str(), "xxxxx");
}

TEST(TClibStrBuffer, GetBufferSizes) {
    struct Row {
        int length;
        int minimum;
        int alloc;
        bool moves;
    };
    const Row rows[] = {
        {3, 10, 64, false},    {3, 64, 64, false},    {3, 65, 128, true}, {100, 10, 128, false},
        {600, 700, 700, true}, {600, 10, 600, false}, {0, 0, 0, false},   {0, 1, 64, true},
    };
    for (const Row& r : rows) {
        TClibStr s('c', r.length);
        const char* before = s.Str();
        s.GetBuffer(r.minimum);
        EXPECT_EQ(s.GetAllocLength(), r.alloc) << r.length << " / " << r.minimum;
        EXPECT_EQ(s.GetLength(), r.length) << r.length << " / " << r.minimum;
        EXPECT_EQ(s.Str() != before, r.moves) << r.length << " / " << r.minimum;
        EXPECT_EQ(std::string(s.Str(), s.GetLength()), std::string(r.length, 'c'));
    }
}

TEST(TClibStrBuffer, GetBufferOnASharedTextCopiesIt) {
    TClibStr a(std::string(200, 'a').c_str());
    TClibStr b(a);
    char* p = b.GetBuffer(10);  // shared: a buffer of max(200, 10)
    EXPECT_NE(p, a.Str());
    EXPECT_EQ(b.GetAllocLength(), 256);
    p[0] = 'B';
    b.ReleaseBuffer();
    EXPECT_EQ(a.Str()[0], 'a');
    EXPECT_EQ(b.Str()[0], 'B');
    EXPECT_EQ(refs(a), 1);
}

TEST(TClibStrBuffer, ReleaseBufferMeasuresWithMinusOne) {
    TClibStr s;
    char* p = s.GetBuffer(20);
    std::strcpy(p, "written");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 7);
    EXPECT_STREQ(s.Str(), "written");
}

TEST(TClibStrBuffer, SetLengthSetsLengthAndTerminator) {
    TClibStr s("abcdef");
    char* p = s.SetLength(3);
    EXPECT_EQ(p, s.Str());
    EXPECT_STREQ(s.Str(), "abc");
    EXPECT_EQ(s.GetLength(), 3);
    s.SetLength(70);
    EXPECT_EQ(s.GetLength(), 70);
    EXPECT_EQ(s.GetAllocLength(), 128);
    EXPECT_EQ(s.Str()[70], '\0');
    EXPECT_EQ(std::string(s.Str(), 3), "abc");
}

TEST(TClibStrBuffer, FreeExtraShrinksToTheLengthsClass) {
    TClibStr s(std::string(300, 's').c_str());
    s.ReleaseBuffer(20);
    s.FreeExtra();
    EXPECT_EQ(s.GetAllocLength(), 64);
    EXPECT_STREQ(s.Str(), std::string(20, 's').c_str());
    TClibStr big(std::string(900, 'b').c_str());
    big.ReleaseBuffer(700);
    big.FreeExtra();
    EXPECT_EQ(big.GetAllocLength(), 700);
    EXPECT_EQ(big.GetLength(), 700);
    TClibStr gone("abc");
    gone.ReleaseBuffer(0);
    gone.FreeExtra();
    EXPECT_TRUE(onEmptyRecord(gone));
    TClibStr exact(std::string(600, 'e').c_str());
    const char* buffer = exact.Str();
    exact.FreeExtra();
    EXPECT_EQ(exact.Str(), buffer);
}

TEST(TClibStrLock, LockingASharedStringMakesAPrivateCopy) {
    TClibStr a("locked text");
    TClibStr b(a);
    char* p = b.LockBuffer();
    EXPECT_NE(p, a.Str());
    EXPECT_EQ(refs(b), -1);
    EXPECT_EQ(refs(a), 1);
    p[0] = 'L';
    EXPECT_STREQ(a.Str(), "locked text");
    EXPECT_STREQ(b.Str(), "Locked text");
}

TEST(TClibStrLock, ALockedStringIsNeverShared) {
    TClibStr locked("abc\0def", 7);
    locked.LockBuffer();
    TClibStr copy(locked);  // a copy up to the first zero byte
    EXPECT_NE(copy.Str(), locked.Str());
    EXPECT_STREQ(copy.Str(), "abc");
    EXPECT_EQ(copy.GetLength(), 3);
    TClibStr assigned("x");
    assigned = locked;  // assignment copies the full length
    EXPECT_NE(assigned.Str(), locked.Str());
    EXPECT_EQ(assigned.GetLength(), 7);
    EXPECT_EQ(refs(locked), -1);
    locked.UnlockBuffer();
    EXPECT_EQ(refs(locked), 1);
    TClibStr shares(locked);
    EXPECT_EQ(shares.Str(), locked.Str());
    EXPECT_EQ(refs(locked), 2);
}

TEST(TClibStrLock, AssigningIntoALockedStringKeepsTheLockWhenItFits) {
    TClibStr s(std::string(100, 'l').c_str());
    char* p = s.LockBuffer();
    TClibStr other("fits");
    s = other;
    EXPECT_EQ(s.Str(), p);
    EXPECT_STREQ(s.Str(), "fits");
    EXPECT_EQ(refs(s), -1);
    EXPECT_EQ(refs(other), 1);
    s = std::string(200, 'n').c_str();  // too small: a new, unlocked buffer
    EXPECT_NE(s.Str(), p);
    EXPECT_EQ(refs(s), 1);
    EXPECT_EQ(s.GetLength(), 200);
}

TEST(TClibStrLock, EmptyOnALockedStringKeepsTheBuffer) {
    TClibStr s("abc");
    char* p = s.LockBuffer();
    s.Empty();
    EXPECT_EQ(s.Str(), p);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(refs(s), -1);
    s.UnlockBuffer();
}

TEST(TClibStrLock, LockAndUnlockLeaveTheEmptyRecordAlone) {
    TClibStr s;
    s.LockBuffer();
    s.UnlockBuffer();
    EXPECT_TRUE(onEmptyRecord(s));
    EXPECT_TRUE(emptyRecordIntact());
}

TEST(TClibStrLock, UnlockOfASharedBufferKeepsItsCount) {
    TClibStr a("abc");
    TClibStr b(a);
    a.UnlockBuffer();
    EXPECT_EQ(refs(a), 2);
}

TEST(TClibStrFormat, FormatsIntoTheString) {
    TClibStr s;
    s.Format("%d", 7);
    EXPECT_STREQ(s.Str(), "7");
    EXPECT_EQ(s.GetLength(), 1);
    s.Format("%s-%05.1f", "v", 2.5);
    EXPECT_STREQ(s.Str(), "v-002.5");
    TClibStr t(STRPLH, "%s=%d", "n", 42);
    EXPECT_STREQ(t.Str(), "n=42");
}

TEST(TClibStrFormat, AnEmbeddedZeroEndsTheText) {
    TClibStr s;
    s.Format("ab%cde", 0);
    EXPECT_STREQ(s.Str(), "ab");
    EXPECT_EQ(s.GetLength(), 2);
}

TEST(TClibStrFormat, KeepsAShareUntouched) {
    TClibStr a(std::string(300, 'a').c_str());
    TClibStr b(a);
    b.Format("%d", 12);
    EXPECT_STREQ(b.Str(), "12");
    EXPECT_EQ(b.GetAllocLength(), 512);  // max(old length, new length)
    EXPECT_EQ(a.GetLength(), 300);
    TClibStr self("x");
    self.Format("%s%s", self.Str(), self.Str());
    EXPECT_STREQ(self.Str(), "xx");
}

TEST(TClibStrFormat, FormattingConstructors) {
    struct Row {
        TClibStr value;
        const char* expected;
    };
    const Row rows[] = {
        {TClibStr(STRPLH, 7), "7"},
        {TClibStr(STRPLH, -2147483647 - 1), "-2147483648"},
        {TClibStr(STRPLH, 3.14159, 2), "3.14"},
        {TClibStr(STRPLH, 2.5, 0), "2.500000"},
        {TClibStr(STRPLH, 2.5, -1), "2.500000"},
        {TClibStr(STRPLH, "%x", 255u), "ff"},
    };
    for (const Row& r : rows) EXPECT_STREQ(r.value.Str(), r.expected);
}

TEST(TClibStrFormat, EmptyResultOnAnEmptyStringWritesNothing) {
    TClibStr s;
    s.Format("%s", "");
    EXPECT_TRUE(onEmptyRecord(s));
    EXPECT_TRUE(emptyRecordIntact());
}

// Texts made from a supply are strings like any other: the bytes given,
// zero bytes included, terminated, sole owners; longer texts take the
// ordinary way.
TEST(TClibStrChains, SuppliedTextsAreOrdinaryStrings) {
    const std::string sixtyFive(65, 'x');
    const struct {
        const char* text;
        int length;
    } cases[] = {{"a", 1},
                 {"a\0b", 3},
                 {sixtyFive.c_str(), TClibStrSupply::kSmallText},
                 {sixtyFive.c_str(), TClibStrSupply::kSmallText + 1},
                 {sixtyFive.c_str(), 65}};
    std::vector<TClibStr> made(std::size(cases));
    {
        TClibStrSupply supply;
        for (size_t i = 0; i < std::size(cases); ++i)
            supply.AssignTo(made[i], cases[i].text, cases[i].length);
        TClibStr none;
        supply.AssignTo(none, "abc", 0);
        EXPECT_TRUE(onEmptyRecord(none));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(made[i].GetLength(), cases[i].length) << i;
        EXPECT_EQ(std::memcmp(made[i].Str(), cases[i].text, static_cast<size_t>(cases[i].length)),
                  0)
            << i;
        EXPECT_EQ(made[i].Str()[cases[i].length], '\0') << i;
        EXPECT_EQ(refs(made[i]), 1) << i;
    }
    // Copy on write as usual.
    TClibStr copy = made[0];
    copy += "z";
    EXPECT_STREQ(made[0].Str(), "a");
    EXPECT_STREQ(copy.Str(), "az");
}

// Every short length is copied exactly from a source of just that size
// (the sanitizer sees any read past it), and a default string made before
// any text points at the shared empty record.
TEST(TClibStrChains, SuppliedShortTextsOfEveryLengthAreExact) {
    TClibStr made[TClibStrSupply::kSmallText + 1];
    std::vector<std::vector<char>> sources;
    {
        TClibStrSupply supply;
        for (int n = 1; n <= TClibStrSupply::kSmallText; ++n) {
            std::vector<char>& src = sources.emplace_back(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) src[static_cast<size_t>(i)] = static_cast<char>('A' + i);
            EXPECT_TRUE(onEmptyRecord(made[n]));
            supply.AssignTo(made[n], src.data(), n);
        }
    }
    for (int n = 1; n <= TClibStrSupply::kSmallText; ++n) {
        const std::vector<char>& src = sources[static_cast<size_t>(n - 1)];
        ASSERT_EQ(made[n].GetLength(), n);
        EXPECT_EQ(std::string(made[n].Str(), static_cast<size_t>(n)),
                  std::string(src.begin(), src.end()))
            << n;
        EXPECT_EQ(made[n].Str()[n], '\0') << n;
    }
}

// Many distinct shared buffers, dropped in turns so that they meet in the
// same slots of the returns: each ends with exactly the holders left, and
// a buffer whose every holder was dropped is freed (long texts live on the
// heap, where the leak check finds one that is not).
TEST(TClibStrChains, ManySharedBuffersSettleToTheHoldersLeft) {
    constexpr int kBuffers = 100;
    constexpr int kShares = 3;
    std::vector<TClibStr> kept;
    std::vector<TClibStr> shares;
    for (int i = 0; i < kBuffers; ++i) {
        const std::string text = std::to_string(i) + std::string(i % 2 ? 600 : 10, 'k');
        kept.emplace_back(text.c_str());
    }
    for (int round = 0; round < kShares; ++round)
        for (const TClibStr& k : kept) shares.push_back(k);
    {
        TClibStrReturns returns;
        for (TClibStr& share : shares) returns.Drop(share);
        // The odd buffers lose their last holder too.
        for (int i = 1; i < kBuffers; i += 2) returns.Drop(kept[static_cast<size_t>(i)]);
        for (const TClibStr& share : shares) EXPECT_TRUE(onEmptyRecord(share));
    }
    for (int i = 0; i < kBuffers; ++i) {
        const TClibStr& k = kept[static_cast<size_t>(i)];
        if (i % 2) {
            EXPECT_TRUE(onEmptyRecord(k)) << i;
            continue;
        }
        EXPECT_EQ(refs(k), 1) << i;
        EXPECT_EQ(k.Str(), std::to_string(i) + std::string(10, 'k')) << i;
    }
    EXPECT_TRUE(emptyRecordIntact());
}

// Dropping shared texts gives their references up when the returns are
// settled, never below the holders left; a text held alone is freed.
TEST(TClibStrChains, DroppedSharesLeaveTheOtherHoldersIntact) {
    TClibStr kept("a key many members share");
    std::vector<TClibStr> shares(5, kept);
    TClibStr alone("alone");
    TClibStr locked("locked");
    locked.LockBuffer();
    EXPECT_EQ(refs(kept), 6);
    {
        TClibStrReturns returns;
        for (TClibStr& share : shares) returns.Drop(share);
        returns.Drop(alone);
        returns.Drop(locked);
        for (const TClibStr& share : shares) EXPECT_TRUE(onEmptyRecord(share));
        EXPECT_TRUE(onEmptyRecord(alone));
        EXPECT_TRUE(onEmptyRecord(locked));
        EXPECT_STREQ(kept.Str(), "a key many members share");
    }
    EXPECT_EQ(refs(kept), 1);
    EXPECT_STREQ(kept.Str(), "a key many members share");
    EXPECT_TRUE(emptyRecordIntact());
}

}  // namespace
