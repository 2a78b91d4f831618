/*
 * Builds small trees of reference-counted JSON nodes, changes them through the variant functions
 * and compares their compact text, reference counts and flags with what is expected. Returned
 * references are mostly kept in a Handle, which gives them back at the end of its scope; raw
 * pointers appear where a test counts or times a release itself. A lookup with TRUE as its last
 * argument can return a pending node, which joins its parent only when a value is assigned to it.
 * The pool tests read the counts before creating nodes and again after an inner scope has closed,
 * so that scope must enclose every Handle they use.
 */
#include "litejson/json_variant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "json_support.h"

namespace {

using jsontest::Compact;
using jsontest::Handle;

// With a null parent the node stands alone and the caller holds its one reference, which is why
// the results go straight into a Handle.
JsonVariant* NewObject() { return JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT); }
JsonVariant* NewArray() { return JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY); }

// Appends a member or replaces the one with that name. The ASSERT leaves only this helper when it
// fails, so the calling test runs on and fails later on its own checks.
void SetInt(JsonVariant* parent, const char* name, int value) {
    Handle v(JsonVariantCreateInt(value));
    ASSERT_TRUE(JsonVariantSetByName(parent, name, v));
}

TEST(JsonVariantCreate, ValueTexts) {
    struct Row {
        JsonVariant* h;
        int type;
        const char* text;
    };
    // The rows hold references that the loop below hands to a Handle one by one. Some values sit
    // on an edge: 0x100 is nonzero but its low byte is zero, and it must read "false";
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so its text must not pass through
    // one; 2.5 without decimals is a tie that goes to the even digit, "2".
    const Row rows[] = {
        {JsonVariantCreateString("abc"), JT_STRING, "abc"},
        {JsonVariantCreateString(nullptr), JT_STRING, ""},
        {JsonVariantCreateBool(1), JT_BOOLEAN, "true"},
        {JsonVariantCreateBool(0x100), JT_BOOLEAN, "false"},
        {JsonVariantCreateInt(-42), JT_NUMBER, "-42"},
        {JsonVariantCreateUInt(4294967295u), JT_NUMBER, "4294967295"},
        {JsonVariantCreateInt64(-1), JT_NUMBER, "-1"},
        {JsonVariantCreateInt64(9007199254740993LL), JT_NUMBER, "9007199254740993"},
        {JsonVariantCreateUInt64(18446744073709551615ull), JT_NUMBER, "18446744073709551615"},
        {JsonVariantCreateDouble(2, 3.14159), JT_NUMBER, "3.14"},
        {JsonVariantCreateDouble(0, 2.5), JT_NUMBER, "2"},
        {JsonVariantCreateDouble(3, -0.5), JT_NUMBER, "-0.500"},
    };
    for (const Row& r : rows) {
        Handle h(r.h);
        ASSERT_NE(h.get(), nullptr) << r.text;
        EXPECT_EQ(JsonVariantGetType(h), r.type) << r.text;
        EXPECT_STREQ(JsonVariantGetText(h, FALSE), r.text) << r.text;
        EXPECT_EQ(JsonVariantGetFlags(h), 0) << r.text;
        EXPECT_STREQ(JsonVariantGetName(h), "") << r.text;
    }
    // The length is given, so the zero byte counts as text; measured as a C string, the value
    // would have length 1.
    Handle withZero(JsonVariantCreateStringN("a\0b", 3));
    EXPECT_EQ(withZero->m_strValue.GetLength(), 3);
}

TEST(JsonVariantCreate, ChildIsAddedWithTwoReferences) {
    Handle root(NewObject());
    JsonVariant* child = JsonVariantCreateChild(root, "k", JT_ARRAY);
    ASSERT_NE(child, nullptr);
    // One reference belongs to the root and one to the caller. Releasing the caller's returns the
    // count that is left, 1, and the child stays in the tree.
    EXPECT_EQ(child->m_nRefs, 2);
    EXPECT_STREQ(JsonVariantGetName(child), "k");
    EXPECT_EQ(JsonVariantRelease(child), 1);
    EXPECT_EQ(Compact(root), "{\"k\": []}");
    Handle text(JsonVariantCreateString("x"));
    // A string node cannot hold children, so nothing is created and the result is null.
    EXPECT_EQ(JsonVariantCreateChild(text, "k", JT_NULL), nullptr);
}

TEST(JsonVariantRead, NullHandlesReadAsNull) {
    EXPECT_EQ(JsonVariantGetType(nullptr), JT_NULL);
    EXPECT_EQ(JsonVariantGetFlags(nullptr), 0);
    EXPECT_STREQ(JsonVariantGetName(nullptr), "");
    EXPECT_EQ(JsonVariantGetCount(nullptr), 0);
    EXPECT_EQ(JsonVariantGetFirstPos(nullptr), nullptr);
    EXPECT_STREQ(JsonVariantGetText(nullptr, FALSE), "");
    EXPECT_EQ(JsonVariantGetInt(nullptr), 0);
    EXPECT_FALSE(JsonVariantGetBool(nullptr));
    // Starts with a text to show that a failed read leaves the caller's string as it was.
    TClibStr text("kept");
    EXPECT_FALSE(JsonVariantGetTextTo(nullptr, text));
    EXPECT_STREQ(text, "kept");
    EXPECT_EQ(JsonVariantRelease(nullptr), 0);
    EXPECT_EQ(JsonVariantGetByName(nullptr, "a", TRUE), nullptr);
}

// A node of type null differs from a null handle: it reads as "<null>" unless the second argument
// is TRUE, and GetTextTo succeeds and overwrites the output.
TEST(JsonVariantRead, NullNodeText) {
    Handle n(JsonVariantCreateChild(nullptr, nullptr, JT_NULL));
    EXPECT_STREQ(JsonVariantGetText(n, FALSE), "<null>");
    EXPECT_STREQ(JsonVariantGetText(n, TRUE), "");
    EXPECT_EQ(JsonVariantGetInt(n), 0);
    TClibStr text;
    EXPECT_TRUE(JsonVariantGetTextTo(n, text));
    EXPECT_STREQ(text, "<null>");
}

// The nodes are strings, so the text decides. The rows agree with one rule: "true" in any letter
// case, or a leading number above zero. So "10abc" is true through its 10, while "-1" and "yes"
// are false.
TEST(JsonVariantRead, BooleanTexts) {
    const std::pair<const char*, bool> rows[] = {
        {"-1", false}, {"2", true},    {"True", true},   {"TRUE", true}, {"1", true},
        {"0", false},  {"yes", false}, {"false", false}, {"", false},    {"10abc", true},
    };
    for (const auto& [text, expected] : rows) {
        Handle h(JsonVariantCreateString(text));
        EXPECT_EQ(JsonVariantGetBool(h) != FALSE, expected) << text;
    }
}

TEST(JsonVariantRead, NumbersFromText) {
    Handle h(JsonVariantCreateString("3.75"));
    // The fraction is cut off, not rounded: 3.75 gives 3, even though the node is a string.
    EXPECT_EQ(JsonVariantGetInt(h), 3);
    EXPECT_DOUBLE_EQ(JsonVariantGetDouble(h), 3.75);
}

TEST(JsonVariantRead, FormatValueWritesLiterals) {
    struct Row {
        JsonVariant* h;
        const char* literal;
    };
    // The spelling differs from the JSON literal on purpose: a boolean holding "TRUE" must be
    // written as lower-case "true", while number texts such as "1e3" are written unchanged.
    Handle boolean(JsonVariantCreateString("TRUE"));
    JsonVariantSetType(boolean, JT_BOOLEAN);
    JsonVariantSetString(boolean, "TRUE");
    Handle number(JsonVariantCreateString("3.75"));
    JsonVariantSetType(number, JT_NUMBER);
    JsonVariantSetString(number, "3.75");
    Handle exponent(JsonVariantCreateString("1e3"));
    JsonVariantSetType(exponent, JT_NUMBER);
    JsonVariantSetString(exponent, "1e3");
    Handle text(JsonVariantCreateString("a\"b/c\n"));
    Handle null(JsonVariantCreateChild(nullptr, nullptr, JT_NULL));
    Handle object(NewObject());
    SetInt(object, "a", 1);
    // These rows only borrow the pointers; the Handles above keep the nodes alive until the loop
    // is done.
    const Row rows[] = {
        {boolean, "true"}, {number, "3.75"},       {exponent, "1e3"}, {text, "\"a\\\"b\\/c\\n\""},
        {null, "null"},    {object, "{\"a\": 1}"}, {nullptr, ""},
    };
    for (const Row& r : rows) {
        // The old content would show up in the row with the null handle, whose result must be
        // empty.
        TClibStr out("x");
        EXPECT_STREQ(JsonVariantFormatValue(out, r.h), r.literal) << r.literal;
    }
}

// Even a lookup that creates nothing settles the type of a null node: by name it becomes an empty
// object, by index an empty array, and it keeps its key. A node that already has another type,
// such as a string, is left alone and yields null even when creation is asked for.
TEST(JsonVariantLookup, NullNodeBecomesAnObjectWithoutCreating) {
    Handle n(JsonVariantCreateChild(nullptr, "key", JT_NULL));
    EXPECT_EQ(JsonVariantGetByName(n, "a", FALSE), nullptr);
    EXPECT_EQ(JsonVariantGetType(n), JT_OBJECT);
    EXPECT_EQ(JsonVariantGetCount(n), 0);
    EXPECT_STREQ(JsonVariantGetName(n), "key");
    Handle s(JsonVariantCreateString("x"));
    EXPECT_EQ(JsonVariantGetByName(s, "a", TRUE), nullptr);
    EXPECT_EQ(JsonVariantGetType(s), JT_STRING);

    Handle forArray(JsonVariantCreateChild(nullptr, nullptr, JT_NULL));
    EXPECT_EQ(JsonVariantGetAt(forArray, 0, FALSE), nullptr);
    EXPECT_EQ(JsonVariantGetType(forArray), JT_ARRAY);
}

TEST(JsonVariantLookup, PendingMemberChangesNothingUntilAssigned) {
    Handle root(NewObject());
    SetInt(root, "a", 1);
    const LONG refsBefore = root->m_nRefs;
    JsonVariant* pending = JsonVariantGetByName(root, "b", TRUE);
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(JsonVariantGetFlags(pending), JSON_FLAG_PENDING);
    EXPECT_EQ(JsonVariantGetType(pending), JT_NULL);
    // The pending node holds a reference to its parent, although the parent does not count it as a
    // member. Releasing the node gives that reference back.
    EXPECT_EQ(root->m_nRefs, refsBefore + 1);
    EXPECT_EQ(JsonVariantGetCount(root), 1);
    JsonVariantReleaseAndClear(&pending);
    EXPECT_EQ(pending, nullptr);
    EXPECT_EQ(root->m_nRefs, refsBefore);
    EXPECT_EQ(Compact(root), "{\"a\": 1}");

    // A new key goes to the end and an existing one keeps its place, so the order is a, c although
    // a was set last.
    SetInt(root, "c", 3);
    SetInt(root, "a", 9);
    EXPECT_EQ(Compact(root), "{\"a\": 9,\"c\": 3}");
}

TEST(JsonVariantLookup, ChainOfLookupsIsLinkedByTheLastAssignment) {
    Handle root(NewObject());
    Handle a(JsonVariantGetByName(root, "a", TRUE));
    // Looking up a name in the pending node a turns it from null into an object, but root still
    // has no members.
    Handle b(JsonVariantGetByName(a, "b", TRUE));
    EXPECT_EQ(JsonVariantGetCount(root), 0);
    EXPECT_EQ(JsonVariantGetType(a), JT_OBJECT);
    Handle value(JsonVariantCreateString("v"));
    // Assigning the innermost node links the whole chain: b into a, and a into root. Both lose
    // their pending flag.
    EXPECT_TRUE(JsonVariantAssign(b, value));
    EXPECT_EQ(Compact(root), "{\"a\": {\"b\": \"v\"}}");
    EXPECT_EQ(JsonVariantGetFlags(a), 0);
    EXPECT_EQ(JsonVariantGetFlags(b), 0);
}

TEST(JsonVariantLookup, AssigningAtIndexFiveOfAnEmptyArray) {
    Handle array(NewArray());
    Handle slot(JsonVariantGetAt(array, 5, TRUE));
    Handle value(JsonVariantCreateInt(7));
    // The gap is filled with null nodes: assigning at 5 in an empty array creates elements 0 to 4
    // and puts 7 after them, six in all.
    EXPECT_TRUE(JsonVariantAssign(slot, value));
    ASSERT_EQ(JsonVariantGetCount(array), 6);
    for (int i = 0; i < 5; ++i) {
        Handle e(JsonVariantGetAt(array, i, FALSE));
        EXPECT_EQ(JsonVariantGetType(e), JT_NULL) << i;
    }
    EXPECT_EQ(Compact(array), "[null,null,null,null,null,7]");
    Handle replace(JsonVariantCreateString("x"));
    // An index inside the array replaces the element there and leaves the length at six.
    EXPECT_TRUE(JsonVariantSetAt(array, 2, replace));
    EXPECT_EQ(Compact(array), "[null,null,\"x\",null,null,7]");
}

TEST(JsonVariantLookup, NegativeIndexCannotBeAssigned) {
    Handle array(NewArray());
    Handle one(JsonVariantCreateInt(1));
    ASSERT_TRUE(JsonVariantAddChild(array, one));
    // The lookup itself still returns a node for -1; it is the assignment that fails, and the
    // array stays as it was.
    Handle slot(JsonVariantGetAt(array, -1, TRUE));
    ASSERT_NE(slot.get(), nullptr);
    Handle value(JsonVariantCreateInt(2));
    EXPECT_FALSE(JsonVariantAssign(slot, value));
    EXPECT_EQ(Compact(array), "[1]");
    EXPECT_FALSE(JsonVariantSetAt(array, -3, value));
    EXPECT_EQ(Compact(array), "[1]");
}

TEST(JsonVariantLookup, ArraysFindElementsByKeyAndObjectsByPosition) {
    Handle array(NewArray());
    // An element of an array can carry a name too. It is not written out in the text, but a lookup
    // by name finds it.
    JsonVariant* keyed = JsonVariantCreateChild(array, "name", JT_STRING);
    JsonVariantSetString(keyed, "v");
    Handle found(JsonVariantGetByName(array, "name", FALSE));
    // Compares pointers: a lookup returns the node in the tree, not a copy. The raw reference can
    // then be released because found holds its own.
    EXPECT_EQ(found.get(), keyed);
    JsonVariantRelease(keyed);
    Handle pending(JsonVariantGetByName(array, "other", TRUE));
    ASSERT_NE(JsonPoolLinkOf(pending), nullptr);
    // The array has one element, so a name it does not contain is due to be appended at index 1.
    EXPECT_EQ(JsonPoolLinkOf(pending)->m_nSlot, 1);

    Handle object(NewObject());
    SetInt(object, "x", 1);
    SetInt(object, "y", 2);
    Handle second(JsonVariantGetAt(object, 1, TRUE));
    EXPECT_STREQ(JsonVariantGetName(second), "y");
    // An object creates nothing by position: past its last member the result is null even with
    // TRUE.
    EXPECT_EQ(JsonVariantGetAt(object, 2, TRUE), nullptr);
}

TEST(JsonVariantEdit, RepeatedKeyReplacesInPlace) {
    Handle root(NewObject());
    SetInt(root, "a", 1);
    SetInt(root, "b", 2);
    SetInt(root, "c", 3);
    JsonVariant* old = JsonVariantGetByName(root, "b", FALSE);
    // One reference is the tree's and one is this test's. After the replacement the tree has
    // dropped its own, so the old node lives on with 1 until it is released below.
    ASSERT_EQ(old->m_nRefs, 2);
    JsonVariant* fresh = JsonVariantCreateChild(root, "b", JT_STRING);
    JsonVariantSetString(fresh, "new");
    EXPECT_EQ(old->m_nRefs, 1);
    EXPECT_EQ(Compact(root), "{\"a\": 1,\"b\": \"new\",\"c\": 3}");
    JsonVariantRelease(old);
    JsonVariantRelease(fresh);
}

TEST(JsonVariantEdit, ConvertKeepsDuplicateKeysAsMembers) {
    Handle array(NewArray());
    Handle x(JsonVariantCreateInt(1));
    Handle y(JsonVariantCreateInt(2));
    JsonVariantAddChild(array, x);
    JsonVariantAddChild(array, y);
    // Elements added without a name all have the key "". Conversion keeps both as members, where
    // setting the same key twice would have replaced the first. A lookup returns the first of
    // them, and it is the very node x, so the converted container shares its children with the
    // source.
    Handle object(JsonVariantConvert(array, JT_OBJECT));
    EXPECT_EQ(JsonVariantGetType(object), JT_OBJECT);
    EXPECT_EQ(JsonVariantGetCount(object), 2);
    EXPECT_EQ(Compact(object), "{\"\": 1,\"\": 2}");
    Handle first(JsonVariantGetByName(object, "", FALSE));
    EXPECT_EQ(first.get(), x.get());
    Handle back(JsonVariantConvert(object, JT_ARRAY));
    EXPECT_EQ(Compact(back), "[1,2]");
    // Type 0 asks for no change and returns the same node. A null node instead gives a new null
    // node whatever type is asked for, and a number cannot be converted to a string, which yields
    // null.
    Handle same(JsonVariantConvert(array, 0));
    EXPECT_EQ(same.get(), array.get());
    Handle null(JsonVariantCreateChild(nullptr, nullptr, JT_NULL));
    Handle converted(JsonVariantConvert(null, JT_STRING));
    EXPECT_EQ(JsonVariantGetType(converted), JT_NULL);
    EXPECT_NE(converted.get(), null.get());
    EXPECT_EQ(JsonVariantConvert(x, JT_STRING), nullptr);
}

TEST(JsonVariantEdit, DeepAndShallowCopies) {
    Handle source(NewObject());
    Handle inner(JsonVariantCreateChild(source, "inner", JT_ARRAY));
    Handle one(JsonVariantCreateInt(1));
    JsonVariantAddChild(inner, one);

    // The clone has its own inner array, while the shallow copy refers to the same one. The 2
    // added to inner afterwards therefore appears in shallow but not in deep.
    Handle deep(JsonVariantClone(source));
    Handle shallow(NewObject());
    JsonVariantCopyFrom(shallow, source, FALSE);
    Handle two(JsonVariantCreateInt(2));
    JsonVariantAddChild(inner, two);
    EXPECT_EQ(Compact(deep), "{\"inner\": [1]}");
    EXPECT_EQ(Compact(shallow), "{\"inner\": [1,2]}");

    // Copying a node onto itself must not clear the children it is about to read, and copying from
    // a string leaves an object unchanged.
    JsonVariantCopyFrom(source, source, TRUE);
    EXPECT_EQ(Compact(source), "{\"inner\": [1,2]}");
    Handle text(JsonVariantCreateString("t"));
    JsonVariantCopyFrom(source, text, TRUE);
    EXPECT_EQ(Compact(source), "{\"inner\": [1,2]}");
}

TEST(JsonVariantEdit, AssignChangesTypeAndCopiesDeeply) {
    Handle root(NewObject());
    Handle member(JsonVariantCreateChild(root, "m", JT_STRING));
    Handle array(NewArray());
    Handle one(JsonVariantCreateInt(1));
    JsonVariantAddChild(array, one);
    // The member turns from string into array but stays the same node under the same key. Its
    // content is a copy, so adding to the source array later does not reach the tree.
    EXPECT_TRUE(JsonVariantAssign(member, array));
    EXPECT_EQ(Compact(root), "{\"m\": [1]}");
    EXPECT_STREQ(JsonVariantGetName(member), "m");
    Handle two(JsonVariantCreateInt(2));
    JsonVariantAddChild(array, two);
    EXPECT_EQ(Compact(root), "{\"m\": [1]}");
    // A null value is a valid source and writes null into the member, whereas a null target is
    // refused.
    EXPECT_TRUE(JsonVariantAssign(member, nullptr));
    EXPECT_EQ(Compact(root), "{\"m\": null}");
    EXPECT_FALSE(JsonVariantAssign(nullptr, array));
    EXPECT_TRUE(JsonVariantAssign(array, array));
}

TEST(JsonVariantEdit, SetTypeClearsChildrenAndKeepsKey) {
    Handle root(NewObject());
    Handle child(JsonVariantCreateChild(root, "c", JT_OBJECT));
    SetInt(child, "x", 1);
    // Changing the type drops the child x but leaves the node in its parent under its key.
    JsonVariantSetType(child, JT_ARRAY);
    EXPECT_EQ(JsonVariantGetCount(child), 0);
    EXPECT_STREQ(JsonVariantGetName(child), "c");
    EXPECT_EQ(Compact(root), "{\"c\": []}");
    // A container ignores a text set on it.
    JsonVariantSetString(child, "ignored");
    EXPECT_EQ(Compact(child), "[]");
}

TEST(JsonVariantEnumerate, PositionsOfArraysAndObjects) {
    Handle array(NewArray());
    for (int i = 0; i < 3; ++i) {
        Handle v(JsonVariantCreateInt(i * 10));
        JsonVariantAddChild(array, v);
    }
    std::string seen;
    // GetNext returns the current element with a reference for the caller and moves the position
    // on; the position becomes null after the last element, which ends the loop.
    for (POSITION pos = JsonVariantGetFirstPos(array); pos;) {
        Handle e(JsonVariantGetNext(array, &pos));
        seen += JsonVariantGetText(e, FALSE);
        seen += ';';
    }
    EXPECT_EQ(seen, "0;10;20;");
    // A position that does not fit the three elements yields null and is cleared, so a loop using
    // it ends. The same holds for a node without children, below.
    POSITION bad = reinterpret_cast<POSITION>(std::uintptr_t{4});
    EXPECT_EQ(JsonVariantGetNext(array, &bad), nullptr);
    EXPECT_EQ(bad, nullptr);

    Handle object(NewObject());
    SetInt(object, "p", 1);
    SetInt(object, "q", 2);
    seen.clear();
    for (POSITION pos = JsonVariantGetFirstPos(object); pos;) {
        Handle m(JsonVariantGetNext(object, &pos));
        seen += JsonVariantGetName(m);
    }
    EXPECT_EQ(seen, "pq");
    Handle empty(NewObject());
    EXPECT_EQ(JsonVariantGetFirstPos(empty), nullptr);
    Handle text(JsonVariantCreateString("t"));
    POSITION pos = reinterpret_cast<POSITION>(std::uintptr_t{1});
    EXPECT_EQ(JsonVariantGetNext(text, &pos), nullptr);
    EXPECT_EQ(pos, nullptr);
}

// A large object against a list of (key, value) pairs kept the simple way:
// appends, replacements, renames and duplicate keys from conversions.
TEST(JsonVariantIndex, LargeObjectsBehaveLikeAListOfMembers) {
    // The fixed seed gives the same steps in every run, so a failure can be repeated.
    std::mt19937 random(8);
    Handle root(NewObject());
    std::vector<std::pair<std::string, int>> reference;
    // Renames can give two members the same key, and the object must then use the first in order.
    // If the second of k1, k2 is renamed to k1, setting k1 changes only the first.
    auto findFirst = [&](const std::string& key) {
        for (std::size_t i = 0; i < reference.size(); ++i)
            if (reference[i].first == key) return static_cast<int>(i);
        return -1;
    };
    for (int step = 0; step < 3000; ++step) {
        // 400 possible keys over 3000 steps make repeats frequent, so replacements are tested as
        // well as appends.
        std::string key = "k" + std::to_string(random() % 400);
        int action = static_cast<int>(random() % 10);
        // Of ten outcomes, 0 to 6 set a key, 7 and 8 rename a member and 9 looks one up. A rename
        // drawn while the list is empty becomes a lookup.
        if (action < 7) {
            SetInt(root, key.c_str(), step);
            int at = findFirst(key);
            if (at >= 0) reference[static_cast<std::size_t>(at)].second = step;
            else reference.emplace_back(key, step);
        } else if (action < 9 && !reference.empty()) {
            std::size_t at = random() % reference.size();
            Handle member(JsonVariantGetAt(root, static_cast<int>(at), FALSE));
            std::string renamed = "k" + std::to_string(random() % 400);
            // The rename is made on the member without mentioning the object, so later lookups
            // through root must still notice the new key and forget the old one.
            JsonVariantSetName(member, renamed.c_str());
            reference[at].first = renamed;
        } else {
            Handle found(JsonVariantGetByName(root, key.c_str(), FALSE));
            int at = findFirst(key);
            if (at < 0) {
                EXPECT_EQ(found.get(), nullptr) << key;
            } else {
                ASSERT_NE(found.get(), nullptr) << key;
                EXPECT_EQ(JsonVariantGetInt(found), reference[static_cast<std::size_t>(at)].second)
                    << key;
            }
        }
    }
    // Checked as an ASSERT because the walk below uses its counter as an index into the reference
    // list.
    ASSERT_EQ(JsonVariantGetCount(root), static_cast<int>(reference.size()));
    int i = 0;
    for (POSITION pos = JsonVariantGetFirstPos(root); pos; ++i) {
        Handle m(JsonVariantGetNext(root, &pos));
        EXPECT_EQ(JsonVariantGetName(m), reference[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(JsonVariantGetInt(m), reference[static_cast<std::size_t>(i)].second);
    }
}

TEST(JsonVariantPoolUse, ReleasingATreeGivesEveryNodeBack) {
    const JsonPoolCounts before = JsonPoolGetCounts();
    {
        Handle root(NewObject());
        for (int i = 0; i < 40; ++i) {
            Handle child(JsonVariantCreateChild(root, ("m" + std::to_string(i)).c_str(), JT_ARRAY));
            Handle value(JsonVariantCreateString("v"));
            JsonVariantAddChild(child, value);
        }
        Handle pending(JsonVariantGetByName(root, "never", TRUE));
        Handle copy(JsonVariantClone(root));
        Handle converted(JsonVariantConvert(root, JT_ARRAY));
        const JsonPoolCounts during = JsonPoolGetCounts();
        // Root, then 40 arrays with one string each, the pending node, the clone of all 81 linked
        // nodes, and the converted container. Conversion adds just one node because it shares the
        // children; the clone leaves out the pending one.
        EXPECT_EQ(during.nVariants - before.nVariants, 1 + 80 + 1 + 81 + 1);
        // Root and its clone have a list of members; the arrays are 40 in each of them plus the
        // converted container.
        EXPECT_EQ(during.nObjectLists - before.nObjectLists, 2);
        EXPECT_EQ(during.nArrays - before.nArrays, 81);
    }
    EXPECT_TRUE(jsontest::SameCounts(JsonPoolGetCounts(), before));
}

// Nodes made pending by lookups keep their link in a larger block, also
// once assigned and linked into a tree: releasing the tree gives those
// blocks back to their own pool, leaves and containers alike, and a member
// held elsewhere outlives the tree with its key and value.
TEST(JsonVariantPoolUse, MembersMadePendingGoBackToTheirOwnBlocks) {
    const JsonPoolCounts before = JsonPoolGetCounts();
    {
        // Raw, because it has to outlive the inner scope that destroys the tree.
        JsonVariant* hKept = nullptr;
        {
            Handle root(NewObject());
            Handle deep(JsonVariantGetByName(root, "a", TRUE));
            Handle deeper(JsonVariantGetByName(deep, "b", TRUE));
            Handle value(JsonVariantCreateString("v"));
            EXPECT_TRUE(JsonVariantAssign(deeper, value));
            EXPECT_TRUE(JsonVariantSetByName(root, "n", value));
            Handle list(JsonVariantCreateChild(root, "list", JT_ARRAY));
            // Elements 0 and 1 are filled with plain null nodes, which do not count among the
            // linked ones below.
            EXPECT_TRUE(JsonVariantSetAt(list, 2, value));
            Handle never(JsonVariantGetByName(root, "never", TRUE));
            hKept = JsonVariantGetByName(root, "n", FALSE);
            const JsonPoolCounts during = JsonPoolGetCounts();
            // a, b, n, the element at 2 and the one never assigned.
            EXPECT_EQ(during.nLinkedVariants - before.nLinkedVariants, 5);
            EXPECT_EQ(Compact(root),
                      "{\"a\": {\"b\": \"v\"},\"n\": \"v\",\"list\": [null,null,\"v\"]}");
        }
        // Takes over the reference from the lookup, now the last one to n. Its name and text must
        // still be readable, and its larger block goes back when this scope ends.
        Handle kept(hKept);
        EXPECT_STREQ(JsonVariantGetName(kept), "n");
        EXPECT_STREQ(JsonVariantGetText(kept, FALSE), "v");
        EXPECT_EQ(JsonPoolGetCounts().nLinkedVariants - before.nLinkedVariants, 1);
    }
    EXPECT_TRUE(jsontest::SameCounts(JsonPoolGetCounts(), before));
}

}  // namespace
