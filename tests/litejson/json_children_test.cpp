// Objects and arrays of every size the children's blocks pass through (the
// small block, its growth, the members' index), read from text and built by
// calls, against texts and lists made independently.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "json_support.h"
#include "litejson/json.h"

namespace {

using jsontest::Compact;
using jsontest::Handle;

const int kSizes[] = {1, 5, 6, 7, 14, 15, 16, 17, 31, 100, 1000};

std::string Key(int i) { return "k" + std::to_string(i); }

Handle Load(const std::string& text) {
    return Handle(JsonParseBuffer(text.data(), static_cast<int>(text.size()), 936, 936));
}

// Members k0..k(n-1) with the values 0..n-1, then k0 once more: the repeat
// replaces the first member in its place.
TEST(JsonChildren, ObjectsOfEverySizeKeepOrderAndReplaceRepeatedKeys) {
    for (int n : kSizes) {
        std::string text = "{";
        std::string expected = "{";
        for (int i = 0; i < n; ++i) {
            text += "'" + Key(i) + "': " + std::to_string(i) + ", ";
            expected +=
                (i ? ",\"" : "\"") + Key(i) + "\": " + (i ? std::to_string(i) : "\"again\"");
        }
        text += "'k0': 'again'}";
        expected += "}";
        Handle root = Load(text);
        ASSERT_NE(root.get(), nullptr) << n;
        EXPECT_EQ(JsonVariantGetCount(root), n);
        EXPECT_EQ(Compact(root), expected) << n;
        for (int i = n - 1; i >= 0; --i) {
            Handle member(JsonVariantGetByName(root, Key(i).c_str(), FALSE));
            ASSERT_NE(member.get(), nullptr) << n << " " << i;
            EXPECT_STREQ(JsonVariantGetText(member, FALSE),
                         i ? std::to_string(i).c_str() : "again");
            Handle at(JsonVariantGetAt(root, i, FALSE));
            EXPECT_EQ(at.get(), member.get()) << n << " " << i;
        }
        Handle missing(JsonVariantGetByName(root, Key(n).c_str(), FALSE));
        EXPECT_EQ(missing.get(), nullptr) << n;
    }
}

TEST(JsonChildren, ArraysOfEverySizeKeepEveryElementInOrder) {
    for (int n : kSizes) {
        std::string text = "[";
        for (int i = 0; i < n; ++i) text += (i ? ",[" : "[") + std::to_string(i) + "]";
        text += "]";
        Handle root = Load(text);
        ASSERT_NE(root.get(), nullptr) << n;
        EXPECT_EQ(Compact(root), text) << n;
        int i = 0;
        for (POSITION pos = JsonVariantGetFirstPos(root); pos; ++i) {
            Handle element(JsonVariantGetNext(root, &pos));
            Handle inner(JsonVariantGetAt(element, 0, FALSE));
            EXPECT_EQ(JsonVariantGetInt(inner), i) << n;
        }
        EXPECT_EQ(i, n);
    }
}

// Members renamed after the object has grown: lookups follow the new keys,
// also once the index is built, and the old key is found no more.
TEST(JsonChildren, RenamedMembersAreFoundByTheirNewKeys) {
    for (int n : kSizes) {
        Handle root(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
        for (int i = 0; i < n; ++i) {
            Handle value(JsonVariantCreateInt(i));
            ASSERT_TRUE(JsonVariantSetByName(root, Key(i).c_str(), value));
        }
        Handle last(JsonVariantGetAt(root, n - 1, FALSE));
        Handle found(JsonVariantGetByName(root, Key(n - 1).c_str(), FALSE));
        EXPECT_EQ(found.get(), last.get()) << n;
        JsonVariantSetName(last, "renamed");
        Handle byOld(JsonVariantGetByName(root, Key(n - 1).c_str(), FALSE));
        Handle byNew(JsonVariantGetByName(root, "renamed", FALSE));
        EXPECT_EQ(byOld.get(), nullptr) << n;
        EXPECT_EQ(byNew.get(), last.get()) << n;
        EXPECT_EQ(JsonVariantGetCount(root), n);
    }
}

// A thread keeps the buffer of an earlier text: a shorter text read after a
// longer one, or after a failed one, sees nothing of it.
TEST(JsonChildren, EachLoadReadsOnlyItsOwnText) {
    const std::string longText = "[" + std::string(5000, ' ') + "1, 2, 3, 4, 5]";
    const char* const texts[] = {"[1,", "[7]", "{'a': 1}", "\"s\""};
    const char* const expected[] = {nullptr, "[7]", "{\"a\": 1}", "\"s\""};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        Handle first = Load(longText);
        ASSERT_NE(first.get(), nullptr);
        EXPECT_EQ(Compact(first), "[1,2,3,4,5]");
        Handle second = Load(texts[i]);
        if (!expected[i]) {
            EXPECT_EQ(second.get(), nullptr) << texts[i];
            continue;
        }
        ASSERT_NE(second.get(), nullptr) << texts[i];
        EXPECT_EQ(Compact(second), expected[i]);
    }
}

}  // namespace
