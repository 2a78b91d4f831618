#include "vezeveza/collection/clibstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "vezeveza/collection/clibplex.h"
#include "vezeveza/collection/clibstr_support.h"

namespace {

using kivtest::emptyRecordIntact;
using kivtest::onEmptyRecord;
using kivtest::refs;

// Raw slots as a container's node block holds them.
struct Slots {
    alignas(TClibStr) unsigned char bytes[4 * sizeof(TClibStr)];
    TClibStr* strings() { return reinterpret_cast<TClibStr*>(bytes); }
};

TEST(ClibStrElements, ConstructMakesEmptyStringsAndDestructReleases) {
    Slots slots;
    std::memset(slots.bytes, 0xCD, sizeof slots.bytes);
    TClibStr* s = slots.strings();
    clibConstructElements(s, 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(onEmptyRecord(s[i])) << i;
    TClibStr source("value");
    s[1] = source;
    s[2] = "own";
    EXPECT_EQ(refs(source), 2);
    clibDestructElements(s, 4);
    EXPECT_EQ(refs(source), 1);  // AddressSanitizer reports the "own" buffer if it leaks
    EXPECT_TRUE(emptyRecordIntact());
}

TEST(ClibStrElements, CopyFromStringsShares) {
    TClibStr src[3] = {TClibStr("a"), TClibStr(), TClibStr("ccc")};
    TClibStr dst[3] = {TClibStr("old"), TClibStr("old"), TClibStr()};
    const char* kept = dst[1].Str();
    clibCopyElements(dst, src, 3);
    EXPECT_EQ(dst[0].Str(), src[0].Str());
    EXPECT_EQ(dst[2].Str(), src[2].Str());
    EXPECT_EQ(refs(src[0]), 2);
    // An empty source leaves a sole owner its buffer, emptied.
    EXPECT_EQ(dst[1].Str(), kept);
    EXPECT_EQ(dst[1].GetLength(), 0);
}

TEST(ClibStrElements, CopyFromCStrings) {
    const LPCSTR src[3] = {"x", nullptr, "zz"};
    TClibStr dst[3] = {TClibStr(), TClibStr("old"), TClibStr()};
    clibCopyElements(dst, src, 3);
    EXPECT_STREQ(dst[0].Str(), "x");
    EXPECT_EQ(dst[1].GetLength(), 0);
    EXPECT_STREQ(dst[2].Str(), "zz");
}

TEST(ClibStrElements, CompareIsExactAndCaseSensitive) {
    TClibStr a("Key");
    TClibStr b("Key");
    TClibStr c("key");
    EXPECT_TRUE(clibCompareElements(&a, &b));
    EXPECT_FALSE(clibCompareElements(&a, &c));
    LPCSTR same = "Key";
    LPCSTR other = "Key ";
    EXPECT_TRUE(clibCompareElements(&a, &same));
    EXPECT_FALSE(clibCompareElements(&a, &other));
    TClibStr withZero("Key\0x", 5);
    EXPECT_TRUE(clibCompareElements(&withZero, &a));  // strcmp stops at the zero
}

TEST(ClibHashKey, TimesThirtyThreeOverSignedBytes) {
    struct Row {
        const char* key;
        UINT shift;
        UINT expected;
    };
    const Row rows[] = {
        {"abc", 0, 108966u},
        {"abc", 2, 27241u},
        {"abc", 34, 27241u},  // the shift is taken modulo 32
        {"", 0, 0u},
        {nullptr, 0, 0u},
        {"\xB0", 0, 4294967216u},  // 0xB0 adds -80
        {"a\xB0", 0, 3121u},
        {"hello world, hash me", 0, 635597822u},  // wraps modulo 2^32
        {"\xD0\xD0\xC7\xE9", 0, 4293188144u},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(clibHashKey(r.key, r.shift), r.expected)
            << (r.key ? r.key : "(null)") << " >> " << r.shift;
        if (r.key) {
            EXPECT_EQ(clibHashKey(TClibStr(r.key), r.shift), r.expected) << r.key;
        }
    }
}

TEST(ClibStrAllocators, FreeAllLeavesThePoolsUsable) {
    {
        TClibStr a("pooled");
        TClibStr b(std::string(300, 'p').c_str());
    }
    clibStrFreeAllocators();
    // New chunks are taken; under AddressSanitizer a stale free list would be
    // a use after free.
    TClibStr c("again");
    TClibStr d(std::string(300, 'q').c_str());
    c += d;
    EXPECT_EQ(c.GetLength(), 305);
}

TEST(ClibStrAllocators, EmptyRefPointsAtTheSharedEmptyText) {
    const char* const* ref = clibStrEmptyRef();
    ASSERT_NE(ref, nullptr);
    EXPECT_STREQ(*ref, "");
    EXPECT_EQ(TClibStr().Str(), *ref);
}

}  // namespace
