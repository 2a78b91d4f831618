// The lookup indexes of a data set against plain walks: columns by ID and
// key, and the fields of a row.
#include "feature/ixfieldindex.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "ixtest_support.h"

namespace {

using ixtest::Received;

// The reference for FindID: the lowest column wins when an ID repeats, and 0xFFFF means not found.
WORD WalkByID(const std::vector<IXFIELDREF>& refs, WORD id) {
    for (std::size_t c = 0; c < refs.size(); ++c) {
        if (refs[c].wFieldID == id) return static_cast<WORD>(c);
    }
    return 0xFFFF;
}

// The casts are needed because tolower is undefined for negative values other than EOF, and a
// signed char is negative from 0x80 up. In the "C" locale such bytes are left alone, so only ASCII
// letters fold.
bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

TEST(IXFieldIndex, AgreesWithAWalkOverTheColumns) {
    // A fixed seed and plain remainders give the same rounds on each run, so a reported round can
    // be repeated.
    std::mt19937 random(12345);
    // The two double-byte pieces differ only in 0xD0 against 0xF0, the same 0x20 that parts upper
    // from lower case in ASCII. Folding that touched trail bytes would take them for one key.
    const char* const letters[] = {"a", "B", "c", "\xD6\xD0", "\xD6\xF0", "z"};
    for (int round = 0; round < 200; ++round) {
        const int count = static_cast<int>(random() % (IX_MAX_FIELDS + 1));
        std::vector<IXFIELDREF> refs(static_cast<std::size_t>(count));
        // The vector gets its full size up front, and each text is complete before its pointer
        // goes into keys, since growing either could move the characters.
        std::vector<std::string> keyTexts(static_cast<std::size_t>(count));
        std::vector<const char*> keys(IX_MAX_FIELDS, nullptr);
        for (int c = 0; c < count; ++c) {
            refs[c] = IXFIELDREF{0, static_cast<WORD>(random() % 300), 0};  // repeats on purpose
            for (unsigned n = random() % 3; n > 0; --n) keyTexts[c] += letters[random() % 6];
            if (random() % 5) keys[c] = keyTexts[c].c_str();  // some columns have no key
        }
        TIXFieldIndex index;
        for (WORD id = 0; id < 310; ++id) {
            ASSERT_EQ(index.FindID(refs.data(), keys.data(), static_cast<WORD>(count), id), WalkByID(refs, id))
                << "round " << round << " id " << id;
        }
        for (int probe = 0; probe < 60; ++probe) {
            std::string key;
            for (unsigned n = random() % 3; n > 0; --n) key += letters[random() % 6];
            if (random() % 2 && !key.empty())
                key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
            WORD expected = 0xFFFF;
            for (int c = 0; c < count && expected == 0xFFFF; ++c) {
                // An empty key is a real key and matches an empty probe; a column with a null key
                // matches nothing.
                if (keys[c] && SameIgnoringAsciiCase(keys[c], key)) expected = static_cast<WORD>(c);
            }
            ASSERT_EQ(index.FindKey(refs.data(), keys.data(), static_cast<WORD>(count), key.c_str()), expected)
                << "round " << round << " key " << key;
        }
        EXPECT_EQ(index.FindKey(refs.data(), keys.data(), static_cast<WORD>(count), nullptr), 0xFFFF);
    }
}

TEST(IXFieldIndex, FollowsTheFieldList) {
    std::vector<char> buffer(256);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructAs("5", buffer.data(), 0, 256, IXMODE_WRITE, 0xB12));
    ASSERT_TRUE(ds.AddField(10, "ten"));
    EXPECT_EQ(ds.FindExtIndexByKey("TEN"), 0);
    // This miss comes before field 11 is added, so an index that was not refreshed would go on
    // reporting it as missing.
    EXPECT_EQ(ds.FindExtIndexByID(11), 0xFFFF);
    ASSERT_TRUE(ds.AddField(11, "eleven"));
    EXPECT_EQ(ds.FindExtIndexByID(11), 1);
    ASSERT_TRUE(ds.AddField(10, "renamed"));
    EXPECT_EQ(ds.FindExtIndexByKey("ten"), 0xFFFF) << "a new key replaces the old one";
    EXPECT_EQ(ds.FindExtIndexByKey("Renamed"), 0);
    ASSERT_TRUE(ds.InitBuffer());
    EXPECT_EQ(ds.FindExtIndexByID(10), 0xFFFF) << "a tagged request starts without fields";
}

TEST(IXRowIndex, RowsOfManyFields) {
    std::string row;
    for (int i = 0; i < 200; ++i) row += std::to_string(i) + "|";
    Received in("0|ok|1|||\r\n" + row + "\r\n");
    ASSERT_TRUE(in.ds.CreateStructNaked(in.Data(), in.Length()));
    // The status line is 9 characters plus CR LF, so the row begins at offset 11.
    const DWORD rowStart = 11;
    DWORD expectedStart = rowStart;
    for (WORD i = 0; i < 200; ++i) {
        DWORD start = 0;
        DWORD end = 0;
        ASSERT_TRUE(in.ds.FindFieldByPhyIndex(i, &start, &end, rowStart)) << i;
        EXPECT_EQ(start, expectedStart) << i;
        EXPECT_EQ(std::string(in.ds.GetBuffer() + start, end - start), std::to_string(i)) << i;
        // Steps over the bar: field 10 starts at 31 and ends at 33, so field 11 starts at 34.
        expectedStart = end + 1;
    }
    // The last bar closes field 199 and does not open another one.
    EXPECT_FALSE(in.ds.FindFieldByPhyIndex(200, nullptr, nullptr, rowStart));
    EXPECT_FALSE(in.ds.FindFieldByPhyIndex(0, nullptr, nullptr, in.Length()));
}

TEST(IXRowIndex, ATextOpenedAgainIsReadAfresh) {
    std::string text = "IX,SPEC=546,STRUCT=5\r\n0||1|||\r\n10|11|\r\nab|c|\r\n";
    std::vector<char> buffer(text.begin(), text.end());
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructToNodeRead("5", buffer.data(), static_cast<DWORD>(buffer.size())));
    char value[8];
    EXPECT_STREQ(ds.GetItemValueFromID(11, value, sizeof(value)), "c");
    const std::size_t row = text.find("ab|c|");
    // Address and length stay the same, so only the second open call can drop the old field
    // positions. With those, field 11 would still be read from offset 3 of the row and give "c"
    // instead of "bc".
    buffer[row + 1] = '|';  // "a|bc|": same length, other fields
    buffer[row + 2] = 'b';
    ASSERT_TRUE(ds.CreateStructToNodeRead("5", buffer.data(), static_cast<DWORD>(buffer.size())));
    EXPECT_STREQ(ds.GetItemValueFromID(11, value, sizeof(value)), "bc");
}

TEST(IXRowIndex, SettersKeepFindingTheirFields) {
    std::vector<char> buffer(256);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructAs("5", buffer.data(), 0, 256, IXMODE_WRITE, 0x912));
    for (WORD id = 1; id <= 4; ++id) ASSERT_TRUE(ds.SetItemValue(id, "xx"));
    // The values now shrink, grow and become empty out of order, so positions found earlier go
    // stale. Shortening field 2 moves the start of field 4 from offset 9 of the row to 8, and the
    // next call has to find it there.
    ASSERT_TRUE(ds.SetItemValue(2, "y"));
    ASSERT_TRUE(ds.SetItemValue(4, "zzz"));
    ASSERT_TRUE(ds.SetItemValue(1, ""));
    ASSERT_TRUE(ds.AddEOL());
    EXPECT_EQ(ixtest::TextOf(ds), "|y|xx|zzz|\r\n");
}

}  // namespace
