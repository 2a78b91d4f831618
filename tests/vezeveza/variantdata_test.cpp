#include "vezeveza/variantdata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using VariantdataBytes = std::vector<BYTE>;

// Count 2; slots (04, 04 00 00 00) and (08, 03 00 00 00); two zero slots;
// then the data 01 00 00 00 and 61 62 00.
const VariantdataBytes kExample = {
    0x02,                                      // count
    0x04, 0x04, 0x00, 0x00, 0x00,              // slot 0
    0x08, 0x03, 0x00, 0x00, 0x00,              // slot 1
    0x00, 0x00, 0x00, 0x00, 0x00,              // free
    0x00, 0x00, 0x00, 0x00, 0x00,              // free
    0x01, 0x00, 0x00, 0x00, 0x61, 0x62, 0x00,  // data
};

VariantdataBytes used(const VariantdataBytes& buffer, const CVariantData& v) {
    return VariantdataBytes(buffer.begin(), buffer.begin() + v.GetUsedSize());
}

// A record built from empty in a buffer of the given capacity.
struct Record {
    explicit Record(DWORD capacity) : buffer(capacity, 0xCC) {
        ok = v.Create(buffer.data(), capacity, 0);
    }
    VariantdataBytes buffer;
    CVariantData v;
    BOOL ok;
};

TEST(CVariantData, BuildsTheExampleRecord) {
    Record r(64);
    ASSERT_TRUE(r.ok);
    const BYTE one[4] = {1, 0, 0, 0};
    ASSERT_TRUE(r.v.SetItem(4, one, 4));
    ASSERT_TRUE(r.v.SetItemString(8, -1, "ab", -1));
    EXPECT_EQ(r.v.GetUsedSize(), 28u);
    EXPECT_EQ(used(r.buffer, r.v), kExample);
}

TEST(CVariantData, AttachesTheExampleOnlyWithItsExactUsedSize) {
    VariantdataBytes buffer = kExample;
    CVariantData v;
    EXPECT_TRUE(v.Create(buffer.data(), 28, 28));
    EXPECT_EQ(v.GetItemSize(4), 4u);
    EXPECT_EQ(v.GetItemSize(8), 3u);
    EXPECT_STREQ(reinterpret_cast<char*>(v.GetItemPtr(8)), "ab");
    BYTE slot = 0xFF;
    EXPECT_EQ(v.FindItem(8, &slot), 4u);
    EXPECT_EQ(slot, 1);

    CVariantData shorter;
    EXPECT_FALSE(shorter.Create(buffer.data(), 28, 27));
    EXPECT_FALSE(shorter.HasItem(4)) << "a failed attach leaves the object detached";
    VariantdataBytes longer = kExample;
    longer.push_back(0);
    CVariantData more;
    EXPECT_FALSE(more.Create(longer.data(), 29, 29));
    CVariantData over;
    EXPECT_FALSE(over.Create(buffer.data(), 28, 29)) << "used size above capacity";
    EXPECT_EQ(buffer, kExample) << "validation never writes";
}

TEST(CVariantData, RejectsCorruptedAndTruncatedRecords) {
    struct Row {
        const char* note;
        VariantdataBytes bytes;
    };
    VariantdataBytes lengthTooBig = kExample;
    lengthTooBig[2] = 0x05;  // part 0 claims 5 bytes
    VariantdataBytes hugeLength = kExample;
    hugeLength[5] = 0xFF;  // part 0 claims more than 4 GB
    VariantdataBytes wrapping = kExample;
    wrapping[2] = 0xFF;
    wrapping[3] = 0xFF;
    wrapping[4] = 0xFF;
    wrapping[5] = 0xFF;  // lengths that wrap a 32-bit sum back to 28
    wrapping[7] = 0x08;
    VariantdataBytes countTooBig = kExample;
    countTooBig[0] = 0xFF;  // index of 256 slots reaches far past the buffer
    VariantdataBytes countFive = kExample;
    countFive[0] = 5;  // header of 41 bytes in a 28-byte record
    const Row rows[] = {
        {"length larger than the data", lengthTooBig},
        {"length larger than the used size", hugeLength},
        {"sum wraps 32 bits", wrapping},
        {"header far past the buffer", countTooBig},
        {"header past the used size", countFive},
        {"truncated inside the data", VariantdataBytes(kExample.begin(), kExample.begin() + 25)},
        {"truncated inside the index", VariantdataBytes(kExample.begin(), kExample.begin() + 9)},
        {"only the count byte", VariantdataBytes{0x00}},
    };
    for (const Row& row : rows) {
        VariantdataBytes buffer = row.bytes;
        CVariantData v;
        EXPECT_FALSE(v.Create(buffer.data(), static_cast<DWORD>(buffer.size()),
                              static_cast<DWORD>(buffer.size())))
            << row.note;
        EXPECT_EQ(v.GetItemPtr(4), nullptr) << row.note;
        EXPECT_FALSE(v.SetItem(1, "x", 1)) << row.note;
        EXPECT_EQ(buffer, row.bytes) << row.note;
    }
}

TEST(CVariantData, CreateEmptyNeedsTwentyOneBytes) {
    VariantdataBytes small(20, 0xCC);
    CVariantData v;
    EXPECT_FALSE(v.Create(small.data(), 20, 0));
    EXPECT_EQ(small, VariantdataBytes(20, 0xCC)) << "a failed start leaves the buffer alone";

    Record r(21);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.v.GetUsedSize(), 21u);
    EXPECT_EQ(r.buffer, VariantdataBytes(21, 0));
    EXPECT_FALSE(r.v.SetItem(1, "a", 1));
    EXPECT_TRUE(r.v.SetItem(1, nullptr, 0)) << "an empty part needs no room";
    EXPECT_FALSE(r.v.SetItemString(2, -1, "", -1)) << "the zero byte needs one";
    EXPECT_EQ(r.v.GetUsedSize(), 21u);
}

TEST(CVariantData, CreateEmptyZeroesTheWholeCapacity) {
    Record r(40);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.buffer, VariantdataBytes(40, 0));
}

TEST(CVariantData, EveryOperationFailsWhileDetached) {
    CVariantData v;
    BYTE dest[4] = {7, 7, 7, 7};
    BYTE slot = 9;
    EXPECT_EQ(v.GetUsedSize(), 0u);
    EXPECT_FALSE(v.SetItem(1, "a", 1));
    EXPECT_FALSE(v.SetItemString(1, -1, "a", -1));
    EXPECT_FALSE(v.RemoveItem(1));
    EXPECT_FALSE(v.HasItem(1));
    EXPECT_EQ(v.FindItem(1, &slot), CVariantData::kNotFound);
    EXPECT_EQ(slot, 9);
    EXPECT_EQ(v.GetItemPtr(1), nullptr);
    EXPECT_EQ(v.GetItemSize(1), CVariantData::kNotFound);
    EXPECT_EQ(v.GetItem(1, dest, sizeof dest), CVariantData::kNotFound);
    EXPECT_EQ(VariantdataBytes(dest, dest + 4), VariantdataBytes(4, 7))
        << "destination untouched while detached";
}

TEST(CVariantData, EmptyRecordReportsEveryKeyAbsent) {
    Record r(32);
    ASSERT_TRUE(r.ok);
    for (int key = 0; key < 256; ++key) {
        ASSERT_FALSE(r.v.HasItem(static_cast<BYTE>(key))) << key;
        ASSERT_EQ(r.v.GetItemSize(static_cast<BYTE>(key)), CVariantData::kNotFound) << key;
    }
}

TEST(CVariantData, FifthPartGrowsTheHeaderAndRemovalShrinksIt) {
    Record r(128);
    ASSERT_TRUE(r.ok);
    for (BYTE key = 1; key <= 4; ++key) ASSERT_TRUE(r.v.SetItem(key, &key, 1));
    EXPECT_EQ(r.v.GetUsedSize(), 25u);
    EXPECT_EQ(r.v.GetItemPtr(1), r.buffer.data() + 21);
    const BYTE five[2] = {0x55, 0x56};
    ASSERT_TRUE(r.v.SetItem(5, five, 2));
    EXPECT_EQ(r.v.GetUsedSize(), 41u + 6u);
    EXPECT_EQ(r.v.GetItemPtr(1), r.buffer.data() + 41) << "data area moved up 20 bytes";
    const VariantdataBytes grown = {
        0x05, 1, 1, 0, 0, 0, 2, 1, 0, 0, 0, 3, 1, 0, 0, 0, 4, 1, 0, 0, 0, 5,    2,    0,
        0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0x55, 0x56,
    };
    EXPECT_EQ(used(r.buffer, r.v), grown);

    ASSERT_TRUE(r.v.RemoveItem(2));
    const VariantdataBytes shrunk = {
        0x04, 1, 1, 0, 0, 0, 3, 1, 0, 0, 0, 4, 1, 0, 0, 0, 5, 2, 0, 0, 0, 1, 3, 4, 0x55, 0x56,
    };
    EXPECT_EQ(used(r.buffer, r.v), shrunk);
    EXPECT_EQ(r.v.GetItemPtr(1), r.buffer.data() + 21);
    CVariantData again;
    EXPECT_TRUE(again.Create(r.buffer.data(), 128, r.v.GetUsedSize()));
}

TEST(CVariantData, ReplacingMovesLaterPartsAndKeepsIndexOrder) {
    Record r(64);
    ASSERT_TRUE(r.ok);
    r.v.SetItem(1, "aa", 2);
    r.v.SetItem(2, "bb", 2);
    r.v.SetItem(3, "cc", 2);
    ASSERT_TRUE(r.v.SetItem(2, "BBBB", 4));
    EXPECT_EQ(r.v.GetUsedSize(), 21u + 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.buffer.data() + 21), 8), "aaBBBBcc");
    BYTE slot = 0;
    EXPECT_EQ(r.v.FindItem(3, &slot), 6u);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(r.v.FindItem(2, &slot), 2u);
    EXPECT_EQ(slot, 1);

    ASSERT_TRUE(r.v.SetItem(2, "b", 1));
    EXPECT_EQ(r.v.GetUsedSize(), 21u + 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r.buffer.data() + 21), 5), "aabcc");
    EXPECT_EQ(r.v.FindItem(3, &slot), 3u);
    EXPECT_EQ(r.buffer[1 + 5], 2) << "key 2 still in slot 1";
}

TEST(CVariantData, ReplacingWithoutRoomChangesNothing) {
    Record r(25);
    ASSERT_TRUE(r.ok);
    ASSERT_TRUE(r.v.SetItem(1, "ab", 2));
    ASSERT_TRUE(r.v.SetItem(2, "c", 1));
    VariantdataBytes before = r.buffer;
    EXPECT_FALSE(r.v.SetItem(1, "abcd", 4));
    EXPECT_EQ(r.buffer, before);
    EXPECT_EQ(r.v.GetUsedSize(), 24u);
    EXPECT_TRUE(r.v.SetItem(1, "abc", 3)) << "fills the capacity exactly";
    EXPECT_EQ(r.v.GetUsedSize(), 25u);
}

TEST(CVariantData, GrowthFailsBeforeAnythingMoves) {
    Record r(21 + 4 + 20);
    ASSERT_TRUE(r.ok);
    for (BYTE key = 1; key <= 4; ++key) ASSERT_TRUE(r.v.SetItem(key, &key, 1));
    VariantdataBytes before = r.buffer;
    EXPECT_FALSE(r.v.SetItem(5, "x", 1)) << "20 header bytes + 1 do not fit";
    EXPECT_EQ(r.buffer, before);
    EXPECT_TRUE(r.v.SetItem(5, nullptr, 0));
    EXPECT_EQ(r.v.GetUsedSize(), 45u);
}

TEST(CVariantData, At255PartsOnlyReplacingSucceeds) {
    Record r(4096);
    ASSERT_TRUE(r.ok);
    for (int key = 0; key < 255; ++key) {
        BYTE b = static_cast<BYTE>(key);
        ASSERT_TRUE(r.v.SetItem(b, &b, 1)) << key;
        if (key + 1 == 253) {
            EXPECT_EQ(r.v.GetItemPtr(0), r.buffer.data() + 1281) << "256 slots at 253 parts";
            EXPECT_EQ(r.v.GetUsedSize(), 1281u + 253u);
        }
    }
    EXPECT_EQ(r.buffer[0], 255);
    EXPECT_EQ(r.v.GetUsedSize(), 1281u + 255u);
    BYTE x = 0xAB;
    EXPECT_FALSE(r.v.SetItem(255, &x, 1));
    EXPECT_TRUE(r.v.SetItem(17, &x, 1));
    EXPECT_EQ(*r.v.GetItemPtr(17), 0xAB);
    CVariantData again;
    EXPECT_TRUE(again.Create(r.buffer.data(), 4096, r.v.GetUsedSize()));
    EXPECT_EQ(*again.GetItemPtr(254), 254);
}

TEST(CVariantData, HeaderSizesFollowTheFourSlotSteps) {
    // Expected header for N parts: 1 + 5 x S, S = max(4, N rounded up to 4).
    struct Row {
        int parts;
        DWORD header;
    };
    const Row rows[] = {{0, 21}, {4, 21}, {5, 41}, {8, 41}, {9, 61}, {13, 81}, {252, 1261}};
    for (const Row& row : rows) {
        Record r(2048);
        for (int k = 0; k < row.parts; ++k) r.v.SetItem(static_cast<BYTE>(k), nullptr, 0);
        EXPECT_EQ(r.v.GetUsedSize(), row.header) << row.parts << " parts";
    }
}

TEST(CVariantData, GetItemIntoSmallDestinationFailsZeroFilled) {
    Record r(64);
    r.v.SetItem(3, "abcdef", 6);
    BYTE dest[4] = {9, 9, 9, 9};
    EXPECT_EQ(r.v.GetItem(3, dest, sizeof dest), CVariantData::kNotFound);
    EXPECT_EQ(VariantdataBytes(dest, dest + 4), VariantdataBytes(4, 0));
    BYTE big[8];
    std::memset(big, 9, sizeof big);
    EXPECT_EQ(r.v.GetItem(3, big, sizeof big), 6u);
    EXPECT_EQ(VariantdataBytes(big, big + 8),
              (VariantdataBytes{'a', 'b', 'c', 'd', 'e', 'f', 0, 0}));
    EXPECT_EQ(r.v.GetItem(4, big, sizeof big), CVariantData::kNotFound);
    r.v.SetItem(5, nullptr, 0);
    EXPECT_EQ(r.v.GetItem(5, big, sizeof big), 0u);
    EXPECT_NE(r.v.GetItemPtr(5), nullptr) << "a part of length 0 still has a place";
}

TEST(CVariantData, SetItemStringStoresTextAndZero) {
    struct Row {
        int maximum;
        const char* text;
        int length;
        VariantdataBytes part;
    };
    const Row rows[] = {
        {-1, "ab", -1, {'a', 'b', 0}},
        {-1, "", -1, {0}},
        {3, "abc", -1, {'a', 'b', 0}},
        {4, "abc", -1, {'a', 'b', 'c', 0}},
        {0, "abc", -1, {'a', 'b', 'c', 0}},
        {-1, "abcdef", 2, {'a', 'b', 0}},
        {10, "abcdef", 4, {'a', 'b', 'c', 'd', 0}},
        {2, "abcdef", 4, {'a', 0}},
    };
    for (const Row& row : rows) {
        Record r(64);
        ASSERT_TRUE(r.v.SetItemString(1, row.maximum, row.text, row.length)) << row.text;
        const BYTE* p = r.v.GetItemPtr(1);
        ASSERT_EQ(r.v.GetItemSize(1), row.part.size()) << row.maximum << " " << row.length;
        EXPECT_EQ(VariantdataBytes(p, p + row.part.size()), row.part)
            << row.maximum << " " << row.length;
    }
    Record r(64);
    EXPECT_FALSE(r.v.SetItemString(1, -1, nullptr, -1));
}

TEST(CVariantData, FirstSlotWinsForDuplicateKeysReadFromElsewhere) {
    VariantdataBytes buffer = kExample;
    buffer[6] = 0x04;  // both slots carry key 4
    CVariantData v;
    ASSERT_TRUE(v.Create(buffer.data(), 28, 28));
    EXPECT_EQ(v.GetItemSize(4), 4u);
    ASSERT_TRUE(v.RemoveItem(4));
    EXPECT_EQ(v.GetItemSize(4), 3u);
    EXPECT_STREQ(reinterpret_cast<char*>(v.GetItemPtr(4)), "ab");
}

TEST(CVariantData, RemoveAbsentKeyFailsAndChangesNothing) {
    VariantdataBytes buffer = kExample;
    CVariantData v;
    ASSERT_TRUE(v.Create(buffer.data(), 28, 28));
    EXPECT_FALSE(v.RemoveItem(5));
    EXPECT_EQ(buffer, kExample);
    ASSERT_TRUE(v.RemoveItem(4));
    ASSERT_TRUE(v.RemoveItem(8));
    EXPECT_EQ(v.GetUsedSize(), 21u);
    EXPECT_EQ(used(buffer, v), VariantdataBytes(21, 0));
}

TEST(CVariantData, InfoDescribesTheNewPart) {
    Record r(64);
    KEYEDPARTINFO info{};
    ASSERT_TRUE(r.v.SetItem(1, "abc", 3, &info));
    EXPECT_EQ(info.pData, r.buffer.data() + 21);
    EXPECT_EQ(info.dwSize, 3u);
    EXPECT_EQ(info.dwRoom, 64u - 21u);
}

}  // namespace
