/*
 * Pins down the exact behaviour of three hand-written containers: a growable array of pointers, a
 * string that keeps short text inside itself, and a chained hash table from text to integer. Most
 * checks sit on the edges: the step at which storage grows or moves, indexes outside the range,
 * empty or null input. The array can hold plain pointers or integers it allocated itself, and the
 * caller picks the matching way to empty it. Each test builds its own containers, so they can run
 * in any order.
 */
#include "formula/compiler_containers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The array keeps one slot spare: the eleventh item would still fit into 11, yet appending it
// already raises the capacity to 22.
TEST(PtrArray, GrowsTo11ThenDoubles) {
    PtrArray a(0);
    EXPECT_EQ(a.capacity(), 0);
    // Only the addresses are used, as distinct pointers; the values are not read.
    int values[30];
    a.append(&values[0]);
    EXPECT_EQ(a.capacity(), 11);
    for (int i = 1; i < 10; ++i) a.append(&values[i]);
    EXPECT_EQ(a.count(), 10);
    EXPECT_EQ(a.capacity(), 11);
    a.append(&values[10]);
    EXPECT_EQ(a.count(), 11);
    EXPECT_EQ(a.capacity(), 22);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(a.get(i), &values[i]) << i;
}

// Inserting at the count is the same as appending; anything beyond it, or below 0, is refused. The
// four inserts give v1, then v0 v1, then v0 v1 v3, then v0 v1 v2 v3.
TEST(PtrArray, InsertGetSetIndexOfRemove) {
    int v[5];
    PtrArray a;
    EXPECT_FALSE(a.insertAt(1, &v[0]));
    EXPECT_TRUE(a.insertAt(0, &v[1]));
    EXPECT_TRUE(a.insertAt(0, &v[0]));
    EXPECT_TRUE(a.insertAt(2, &v[3]));
    EXPECT_TRUE(a.insertAt(2, &v[2]));
    EXPECT_FALSE(a.insertAt(-1, &v[4]));
    ASSERT_EQ(a.count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.get(i), &v[i]) << i;
    EXPECT_EQ(a.get(4), nullptr);
    EXPECT_EQ(a.get(-1), nullptr);
    EXPECT_EQ(a.indexOf(&v[2]), 2);
    EXPECT_EQ(a.indexOf(&v[4]), -1);
    // Setting works on existing items only and does not extend the array.
    EXPECT_FALSE(a.set(4, &v[4]));
    EXPECT_TRUE(a.set(3, &v[4]));
    EXPECT_EQ(a.get(3), &v[4]);
    EXPECT_TRUE(a.removeAt(0));
    // One item is already gone, so index 3 is now just past the end.
    EXPECT_FALSE(a.removeAt(3));
    EXPECT_EQ(a.get(0), &v[1]);
    EXPECT_EQ(a.count(), 3);
}

// Both ends of the range are included, and a last index of -1 means up to the end. From five
// items, 1 to 2 leaves three and 2 to -1 leaves two.
TEST(PtrArray, RemoveRange) {
    int v[5];
    struct Case {
        int first, last;
        int left;
        const char* note;
    };
    const Case cases[] = {
        {2, -1, 2, "to the end"},
        {3, 1, 5, "last before first changes nothing"},
        {1, 2, 3, "middle"},
        {3, 99, 3, "last beyond the end is cut"},
        {5, 6, 5, "first beyond the end"},
    };
    for (const Case& c : cases) {
        PtrArray a;
        for (int& x : v) a.append(&x);
        a.removeRange(c.first, c.last);
        EXPECT_EQ(a.count(), c.left) << c.note;
    }
    // The count alone would not show which items went, so this checks that the later ones close
    // the gap in order.
    PtrArray a;
    for (int& x : v) a.append(&x);
    a.removeRange(1, 2);
    EXPECT_EQ(a.get(0), &v[0]);
    EXPECT_EQ(a.get(1), &v[3]);
    EXPECT_EQ(a.get(2), &v[4]);
    PtrArray empty;
    empty.removeRange(0, -1);
    EXPECT_EQ(empty.count(), 0);
}

// pushInt stores a pointer to an integer on the heap, and intAt reads through it.
TEST(PtrArray, HeapIntsCopyAndClear) {
    PtrArray a;
    a.pushInt(7);
    a.pushInt(-3);
    EXPECT_EQ(a.intAt(0), 7);
    EXPECT_EQ(a.intAt(1), -3);
    a.popInt();
    EXPECT_EQ(a.count(), 1);
    PtrArray b;
    // Copies the pointers and not the integers, so both arrays now refer to the same one. Only one
    // of them may release it: b is emptied with clear and a with clearOwned.
    b.copy(a);
    EXPECT_EQ(b.get(0), a.get(0));
    b.clear();
    EXPECT_EQ(b.count(), 0);
    EXPECT_EQ(b.capacity(), 0);
    a.clearOwned();
    EXPECT_EQ(a.count(), 0);
    // Taking an item off an empty array is allowed and leaves it empty.
    a.popInt();
    // Sets the capacity to exactly the size asked for, not to a growth step, and fills it with
    // null pointers.
    EXPECT_TRUE(a.resizeZeroed(4));
    EXPECT_EQ(a.count(), 4);
    EXPECT_EQ(a.capacity(), 4);
    EXPECT_EQ(a.get(3), nullptr);
}

// 14 characters are the most that stay inside the object. A longer text goes to the heap, and a
// later short one comes back inside.
TEST(SmallString, InlineUpTo14Characters) {
    SmallString s;
    s.assign("abcdefghijklmn");
    EXPECT_EQ(s.length(), 14);
    EXPECT_TRUE(s.isInline());
    s.assign("abcdefghijklmno");
    EXPECT_EQ(s.length(), 15);
    EXPECT_FALSE(s.isInline());
    EXPECT_STREQ(s.c_str(), "abcdefghijklmno");
    s.assign("xyz");
    EXPECT_TRUE(s.isInline());
    EXPECT_STREQ(s.c_str(), "xyz");
    s.assign(nullptr);
    EXPECT_TRUE(s.isEmpty());
    s.assign("hello world", 5);
    EXPECT_STREQ(s.c_str(), "hello");
}

// Ten characters plus six pass the limit of 14, so the text moves while it is being extended and
// the first ten must survive.
TEST(SmallString, AppendMovesToHeapAndKeepsText) {
    SmallString s("0123456789");
    s.append("abcdef");
    EXPECT_FALSE(s.isInline());
    EXPECT_STREQ(s.c_str(), "0123456789abcdef");
    s.append('!');
    EXPECT_STREQ(s.c_str(), "0123456789abcdef!");
    SmallString joined(SmallString("ab"), SmallString("cd"));
    EXPECT_STREQ(joined.c_str(), "abcd");
    SmallString copy(s);
    EXPECT_STREQ(copy.c_str(), s.c_str());
    s.clear();
    EXPECT_TRUE(s.isInline());
    EXPECT_EQ(s.length(), 0);
}

// Lengths are cut to what is there: a negative length gives an empty string, and one that is too
// long gives the rest.
TEST(SmallString, LeftMidRight) {
    SmallString s("abcdef");
    EXPECT_STREQ(s.left(2).c_str(), "ab");
    EXPECT_STREQ(s.left(-1).c_str(), "");
    EXPECT_STREQ(s.left(99).c_str(), "abcdef");
    EXPECT_STREQ(s.mid(2).c_str(), "cdef");
    EXPECT_STREQ(s.mid(2, 2).c_str(), "cd");
    EXPECT_STREQ(s.mid(4, 10).c_str(), "ef");
    EXPECT_STREQ(s.right(2).c_str(), "ef");
    EXPECT_STREQ(s.right(10).c_str(), "abcdef");
}

// Plain comparison goes by character code, so 'A' (65) sorts before 'a' (97).
TEST(SmallString, ComparisonsAndSearch) {
    SmallString s("Abc");
    EXPECT_TRUE(s == "Abc");
    EXPECT_TRUE(s != "abc");
    EXPECT_TRUE(s < "abc");
    EXPECT_TRUE(s > "Abb");
    EXPECT_TRUE(s <= "Abc");
    EXPECT_TRUE(s >= "Abc");
    EXPECT_EQ(s.compareNoCase("ABC"), 0);
    EXPECT_LT(s.compareNoCase("abd"), 0);
    SmallString t("banana");
    EXPECT_EQ(t.findChar('n'), 2);
    EXPECT_EQ(t.findChar('n', 3), 4);
    EXPECT_EQ(t.findChar('n', -1), -1);
    EXPECT_EQ(t.findChar('n', 6), -1);
    EXPECT_EQ(t.find("an", 2), 3);
    // An empty text is found at the end position 6, although a character search from there finds
    // nothing. A start beyond the end fails for both.
    EXPECT_EQ(t.find("", 6), 6);
    EXPECT_EQ(t.find("an", 7), -1);
    EXPECT_EQ(t.find("x"), -1);
    t.setAt(0, 'B');
    EXPECT_EQ(t.at(0), 'B');
    EXPECT_EQ(t.at(99), 0);
}

// The search goes on after the inserted text. "aaaa" matches at 0 and 2 and gives "aa", which is
// not matched again. Replacing "." by ".." would not end if it looked at its own output.
TEST(SmallString, ReplaceAllNeverRescansInsertedText) {
    SmallString s("aaaa");
    EXPECT_EQ(s.replaceAll("aa", "a"), 2);
    EXPECT_STREQ(s.c_str(), "aa");
    SmallString t("a.b.c");
    EXPECT_EQ(t.replaceAll(".", ".."), 2);
    EXPECT_STREQ(t.c_str(), "a..b..c");
    EXPECT_EQ(t.replaceAll("x", "y"), 0);
    EXPECT_STREQ(t.c_str(), "a..b..c");
    // Turns a colour word into the spelling of a hexadecimal number: the new prefix followed by
    // the six digits.
    SmallString u("COLOR00FF00");
    EXPECT_EQ(u.replaceAll("COLOR", "0X00"), 1);
    EXPECT_STREQ(u.c_str(), "0X0000FF00");
}

TEST(StringHashTable, HashAndBucket) {
    // The first character has weight 1 and each later one 33 times more: 97 + 98 * 33 = 3331. The
    // bucket is the remainder, 3331 % 16 = 3.
    EXPECT_EQ(StringHashTable::hash("ab"), 3331u);
    StringHashTable t(16);
    EXPECT_EQ(t.bucketOf("ab"), 3);
    StringHashTable small(3);
    // A table asked to be smaller than 16 buckets gets 16.
    EXPECT_EQ(small.size(), 16);
    // A byte above 0x7F counts as a negative signed char.
    EXPECT_EQ(StringHashTable::hash("\xff"), static_cast<uint32_t>(-1));
}

// insert leaves an existing value alone, while set overwrites it and returns the old one. Both
// find and set use 0 for a missing key, so a stored 0 cannot be told from no entry.
TEST(StringHashTable, InsertExistingKeyFailsAndSetReturnsOld) {
    StringHashTable t(83);
    EXPECT_EQ(t.find("abc", false), 0);
    EXPECT_TRUE(t.insert("abc", 1));
    EXPECT_FALSE(t.insert("abc", 9));
    EXPECT_EQ(t.find("abc", false), 1);
    EXPECT_EQ(t.set("abc", 5), 1);
    EXPECT_EQ(t.find("abc", false), 5);
    EXPECT_EQ(t.set("new", 7), 0);
    EXPECT_EQ(t.count(), 2);
    EXPECT_TRUE(t.remove("abc"));
    EXPECT_FALSE(t.remove("abc"));
    EXPECT_EQ(t.count(), 1);
    EXPECT_EQ(t.find("abc", true), 0);
}

// New keys go to the head of their chain, so after three inserts the last is in front. With true
// as its second argument, find also moves the key it finds to the head; with false it leaves the
// order alone.
TEST(StringHashTable, FindMovesToFront) {
    StringHashTable t(16);
    // "a" (97), "q" (113) and 'A'+'0'*33... pick keys of one bucket by search.
    std::string keys[3];
    int found = 0;
    int bucket = t.bucketOf("k0");
    for (int i = 0; found < 3 && i < 10000; ++i) {
        std::string k = "k" + std::to_string(i);
        // Collects keys that share the bucket of "k0", so the test does not depend on particular
        // hash values.
        if (t.bucketOf(k.c_str()) == bucket) keys[found++] = k;
    }
    ASSERT_EQ(found, 3);
    for (int i = 0; i < 3; ++i) t.insert(keys[i].c_str(), i + 1);
    EXPECT_EQ(std::string(t.headOf(bucket)), keys[2]);
    EXPECT_EQ(t.find(keys[0].c_str(), false), 1);
    EXPECT_EQ(std::string(t.headOf(bucket)), keys[2]);
    EXPECT_EQ(t.find(keys[0].c_str(), true), 1);
    EXPECT_EQ(std::string(t.headOf(bucket)), keys[0]);
    // The chain is intact after the move.
    EXPECT_EQ(t.find(keys[1].c_str(), true), 2);
    EXPECT_EQ(t.find(keys[2].c_str(), true), 3);
    EXPECT_EQ(t.find(keys[0].c_str(), false), 1);
}

TEST(StringHashTable, KeyAtEnumeratesLastBucketFirst) {
    StringHashTable t(16);
    t.insert("ab", 1);  // bucket 3
    t.insert("b", 2);   // 98 % 16 = 2
    t.insert("o", 3);   // 111 % 16 = 15
    EXPECT_STREQ(t.keyAt(0), "o");
    EXPECT_STREQ(t.keyAt(1), "ab");
    EXPECT_STREQ(t.keyAt(2), "b");
    EXPECT_EQ(t.keyAt(3), nullptr);
    // A negative size leaves a table without buckets: inserts fail and lookups give 0 until it is
    // set up again.
    t.reinit(-5);
    EXPECT_EQ(t.count(), 0);
    EXPECT_FALSE(t.insert("x", 1));
    EXPECT_EQ(t.find("x", true), 0);
    t.reinit(20);
    EXPECT_TRUE(t.insert("x", 1));
}

}  // namespace
