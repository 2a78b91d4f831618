/*
 * Tests the helpers that take text apart: splitting into fields, picking one field or value from a
 * list, reading tokens through a cursor, searching, counting, checking characters and matching
 * wildcards. The splitting tests hand over a writable copy and refill it before splitting it
 * again, since a split may leave it cut. The tests also fix how the helpers differ at the edges,
 * such as whether fields are trimmed, what a trailing separator yields and whether too many fields
 * mean failure or an uncut rest. The wildcard matcher is also compared with a simple recursive
 * matcher on random input.
 */
#include "vezeveza/textsplit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Copies the fields so that whole lists are compared by content and not by pointer. A count of
// zero or less gives an empty list.
std::vector<std::string> fieldsOf(char** fields, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.emplace_back(fields[i]);
    return out;
}

// A count of -1 stands for a failed split, and then the fields are left empty and not compared.
// max may not exceed the eight slots the test provides.
struct SplitCase {
    const char* text;
    char sep;
    BOOL bracket;
    int max;
    int count;
    std::vector<std::string> fields;
};

// With bracket set, separators inside brackets do not split and the outer pair is removed; nesting
// counts, so "[a,[b]],c" gives "a,[b]" and "c". A bracket that is never closed fails, and so do
// more fields than max. Empty text is one empty field, and a trailing separator adds another.
// Fields lose spaces and tabs at both ends.
TEST(ClibSplitStr, Table) {
    const SplitCase cases[] = {
        {"a, [b,c] ,d", ',', TRUE, 8, 3, {"a", "b,c", "d"}},
        {"a, [b,c] ,d", ',', FALSE, 8, 4, {"a", "[b", "c]", "d"}},
        {"[a,[b]],c", ',', TRUE, 8, 2, {"a,[b]", "c"}},
        {"a,b,c", ',', FALSE, 2, -1, {}},
        {"[a", ',', TRUE, 8, -1, {}},
        {"", ',', FALSE, 8, 1, {""}},
        {"a,", ',', FALSE, 8, 2, {"a", ""}},
        {"  x  ,\ty\t", ',', FALSE, 8, 2, {"x", "y"}},
        {"   ", ',', FALSE, 8, 1, {""}},
        {"2024-01-31", '-', FALSE, 3, 3, {"2024", "01", "31"}},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        char* fields[8] = {};
        int n = clibSplitStr(text.data(), c.sep, c.bracket, fields, c.max);
        SCOPED_TRACE(std::string("text '") + c.text + "' bracket " + std::to_string(c.bracket));
        // Stops here on a wrong count, as the loop over the fields relies on it.
        ASSERT_EQ(n, c.count);
        if (n > 0) {
            EXPECT_EQ(fieldsOf(fields, n), c.fields);
        }
    }
}

// The flag before the array decides about too many fields. When TRUE the call returns -1; when
// FALSE the last slot takes the rest uncut, so "a,b,c" in two slots gives "a" and "b,c".
TEST(ClibSplitStrEx, StrictAndLenientOverflow) {
    std::string text = "a,b,c";
    char* fields[2] = {};
    EXPECT_EQ(clibSplitStrEx(text.data(), ",", FALSE, TRUE, fields, 2), -1);

    text = "a,b,c";
    ASSERT_EQ(clibSplitStrEx(text.data(), ",", FALSE, FALSE, fields, 2), 2);
    EXPECT_STREQ(fields[0], "a");
    EXPECT_STREQ(fields[1], "b,c");

    text = "a,b,c";
    EXPECT_EQ(clibSplitStrStrict(text.data(), ",", FALSE, fields, 2), -1);
    // The trailing separator makes a third, empty field, which is one too many for two slots.
    text = "a,b,";
    EXPECT_EQ(clibSplitStrStrict(text.data(), ",", FALSE, fields, 2), -1);
    text = "a,b";
    EXPECT_EQ(clibSplitStrStrict(text.data(), ",", FALSE, fields, 2), 2);

    text = " a , b ";
    // With a single slot nothing is split, but the text is still trimmed at its ends.
    ASSERT_EQ(clibSplitStrEx(text.data(), ",", FALSE, FALSE, fields, 1), 1);
    EXPECT_STREQ(fields[0], "a , b");
    text = "a,b";
    // No slots give a count of 0 and not an error, even though the text has fields.
    EXPECT_EQ(clibSplitStrEx(text.data(), ",", FALSE, FALSE, fields, 0), 0);
}

TEST(ClibSplitStrEx, SeparatorText) {
    std::string text = " a :: b::[c::d]:: ";
    char* fields[8] = {};
    int n = clibSplitStrEx(text.data(), "::", TRUE, TRUE, fields, 8);
    // There is no separate check of n: a failure gives an empty list, which does not match.
    EXPECT_EQ(fieldsOf(fields, n), (std::vector<std::string>{"a", "b", "c::d", ""}));

    text = "a,b";
    // An empty separator cannot divide anything, so the count is 0 and the text stays whole.
    EXPECT_EQ(clibSplitStrEx(text.data(), "", FALSE, TRUE, fields, 8), 0);
    EXPECT_EQ(text, "a,b");
}

// The number of parts is a demand, not a limit. The last part takes what remains, so three parts
// of " a -b-c-d" end with "c-d". Parts are not trimmed, unlike the fields of clibSplitStr.
TEST(ClibSplitStrExact, Parts) {
    std::string text = " a -b-c-d";
    char* parts[3] = {};
    ASSERT_EQ(clibSplitStrExact(text.data(), "-", 3, parts), 3);
    EXPECT_STREQ(parts[0], " a ");
    EXPECT_STREQ(parts[1], "b");
    EXPECT_STREQ(parts[2], "c-d");

    std::string few = "a-b";
    EXPECT_EQ(clibSplitStrExact(few.data(), "-", 4, parts), -1);
    // A failed call leaves the text alone, and the calls below rely on this by using it again.
    EXPECT_EQ(few, "a-b");
    EXPECT_EQ(clibSplitStrExact(few.data(), "-", 0, parts), -1);
    ASSERT_EQ(clibSplitStrExact(few.data(), "-", 1, parts), 1);
    EXPECT_STREQ(parts[0], "a-b");
}

// The text is divided at ";" first and each piece at "=" afterwards, both sides being trimmed. A
// piece without "=" is a key with an empty value.
TEST(ClibSplitKeyValues, KeysAndValuesTrimmed) {
    std::string text = " A = 1 ;B=2;C";
    char* keys[4] = {};
    char* values[4] = {};
    ASSERT_EQ(clibSplitKeyValues(text.data(), 4, keys, values, ";", "="), 3);
    EXPECT_EQ(fieldsOf(keys, 3), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(fieldsOf(values, 3), (std::vector<std::string>{"1", "2", ""}));

    text = "A=1;B=2;C=3";
    EXPECT_EQ(clibSplitKeyValues(text.data(), 2, keys, values, ";", "="), -1);
    text = "A=1;B=2;C=3";
    // With the flag FALSE, the second slot receives "B=2;C=3" whole. It is then divided at its
    // first "=", which leaves the third pair inside the value.
    ASSERT_EQ(clibSplitKeyValuesEx(text.data(), 2, FALSE, keys, values, ";", "="), 2);
    EXPECT_STREQ(keys[1], "B");
    EXPECT_STREQ(values[1], "2;C=3");
}

// A line ending in a colon starts a block, and text before the first such line is dropped. The
// "\n" in front of the next heading gives way to the terminator, so the first body ends in "\r",
// while the last one runs to the end of the text and keeps "\r\n".
TEST(ClibSplitNamedBlocks, NamesAndBodies) {
    std::string text = "preamble\r\nhead:\r\nline1\r\nline2\r\nnext:\r\nbody\r\n";
    char* names[4] = {};
    char* bodies[4] = {};
    ASSERT_EQ(clibSplitNamedBlocks(text.data(), static_cast<int>(text.size()), names, bodies), 2);
    EXPECT_STREQ(names[0], "head");
    EXPECT_STREQ(bodies[0], "line1\r\nline2\r");
    EXPECT_STREQ(names[1], "next");
    EXPECT_STREQ(bodies[1], "body\r\n");
}

// Two headings in a row give an empty body without a stray "\r". A length of zero or less yields
// no blocks.
TEST(ClibSplitNamedBlocks, EmptyBodyAndEmptyText) {
    std::string text = "a:\r\nb:\r\nx";
    char* names[4] = {};
    char* bodies[4] = {};
    ASSERT_EQ(clibSplitNamedBlocks(text.data(), static_cast<int>(text.size()), names, bodies), 2);
    EXPECT_STREQ(names[0], "a");
    EXPECT_STREQ(bodies[0], "");
    EXPECT_STREQ(names[1], "b");
    EXPECT_STREQ(bodies[1], "x");
    EXPECT_EQ(clibSplitNamedBlocks(text.data(), 0, names, bodies), 0);
    EXPECT_EQ(clibSplitNamedBlocks(text.data(), -3, names, bodies), 0);
}

// Fields count from 1, and 0 is treated like 1. A field past the end is empty, just like the empty
// third field, so a caller cannot tell the two apart.
TEST(ClibGetFieldByChar, FieldsOfAList) {
    const struct {
        int n;
        const char* field;
    } cases[] = {{0, "1"}, {1, "1"}, {2, "2"}, {3, ""}, {4, "4"}, {5, ""}};
    for (const auto& c : cases) {
        char buf[8] = "junk";
        clibGetFieldByChar("1|2||4", buf, sizeof buf, c.n, '|');
        EXPECT_STREQ(buf, c.field) << "n=" << c.n;
    }
    // Three bytes hold two characters and the terminator.
    char small[3];
    EXPECT_STREQ(clibGetFieldByChar("abcd|e", small, sizeof small, 1, '|'), "ab");
    char buf[8] = "junk";
    EXPECT_STREQ(clibGetFieldByChar(nullptr, buf, sizeof buf, 1, '|'), "");
    EXPECT_STREQ(clibGetFieldByChar("a|", buf, sizeof buf, 2, '|'), "");
}

// The separator must match as a whole: in "b<<>c" the first '<' is followed by another '<', so it
// belongs to the field "b<". Field 4 lies past the end and is empty.
TEST(ClibGetFieldByStr, SeparatorText) {
    const char* text = "a<>b<<>c";
    const char* expected[] = {"a", "b<", "c", ""};
    for (int n = 1; n <= 4; ++n) {
        char buf[8] = "junk";
        clibGetFieldByStr(text, buf, sizeof buf, n, "<>");
        EXPECT_STREQ(buf, expected[n - 1]) << "n=" << n;
    }
}

// Keys are compared without regard to case or the spaces around them, but the value is copied with
// its spaces, as in " a ". A second "=" ends the value, so "A=1=2" gives "1". A missing key and a
// key without a value both give empty text.
TEST(ClibGetKeyValue, Table) {
    const struct {
        const char* list;
        const char* key;
        const char* value;
    } cases[] = {
        {" Host = a ; Port=80", "host", " a "},
        {" Host = a ; Port=80", "PORT", "80"},
        {" Host = a ; Port=80", "user", ""},
        {"A=1=2", "a", "1"},
        {"A;B=2", "A", ""},
        {"A=1;;B=2", "B", ""},  // an empty entry ends the search
    };
    for (const auto& c : cases) {
        char buf[16] = "junk";
        clibGetKeyValue(c.list, buf, sizeof buf, c.key, ";", '=');
        EXPECT_STREQ(buf, c.value) << c.list << " / " << c.key;
    }
    char two[2];
    EXPECT_STREQ(clibGetKeyValue("P=80", two, sizeof two, "p", ";", '='), "8");
    char buf[16];
    EXPECT_STREQ(clibGetKeyValueByChar("x:1,y:2", buf, sizeof buf, "Y", ',', ':'), "2");
    EXPECT_EQ(clibGetKeyValue("P=80", nullptr, 8, "p", ";", '='), nullptr);
    // With size 0 there is no room even for a terminator, so the byte must stay as it was.
    buf[0] = 'z';
    clibGetKeyValue("P=80", buf, 0, "p", ";", '=');
    EXPECT_EQ(buf[0], 'z');
}

// Each call reads up to its separator and moves the cursor past it, so the calls must follow the
// order of the text. With a name list the value is the index of the name, ignoring case: "sun" is
// 0 and "Nov" is 10. Without one it is a decimal number, so "08" is 8 and not a bad octal. The
// blank left over after the comma is skipped before "06".
TEST(ClibReadToken, ReadsAnHttpDate) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* cursor = "sun, 06 Nov 1994 08:49:37 GMT";
    // Starts at -1 because the first value expected is 0.
    long v = -1;
    ASSERT_TRUE(clibReadToken(&cursor, ',', &v, days, 7));
    EXPECT_EQ(v, 0);
    ASSERT_TRUE(clibReadToken(&cursor, ' ', &v, nullptr, 0));
    EXPECT_EQ(v, 6);
    ASSERT_TRUE(clibReadToken(&cursor, ' ', &v, months, 12));
    EXPECT_EQ(v, 10);
    ASSERT_TRUE(clibReadToken(&cursor, ' ', &v, nullptr, 0));
    EXPECT_EQ(v, 1994);
    ASSERT_TRUE(clibReadToken(&cursor, ':', &v, nullptr, 0));
    EXPECT_EQ(v, 8);
    ASSERT_TRUE(clibReadToken(&cursor, ':', &v, nullptr, 0));
    EXPECT_EQ(v, 49);
    ASSERT_TRUE(clibReadToken(&cursor, ' ', &v, nullptr, 0));
    EXPECT_EQ(v, 37);
    EXPECT_STREQ(cursor, "GMT");
    // The zone is not closed by a separator.
    EXPECT_FALSE(clibReadToken(&cursor, ' ', &v, nullptr, 0));
}

// A token of blanks alone has no number in it. Names have to match in full, so "Ja" is not
// accepted for "Jan".
TEST(ClibReadToken, Failures) {
    static const char* const names[] = {"Jan"};
    long v = 0;
    const char* blank = "   ";
    EXPECT_FALSE(clibReadToken(&blank, ' ', &v, nullptr, 0));
    const char* unknown = "Foo ";
    EXPECT_FALSE(clibReadToken(&unknown, ' ', &v, names, 1));
    const char* prefix = "Ja ";
    EXPECT_FALSE(clibReadToken(&prefix, ' ', &v, names, 1));
}

TEST(ClibNextToken, EmptyTokensAndEnd) {
    // There is no terminator, so only the length passed in can stop the scan.
    const char data[] = {'a', 'b', ',', ',', 'c', 'X'};  // the X lies past the length
    const char* cursor = data;
    int remain = 5;
    const char* token = nullptr;
    int len = -1;
    ASSERT_TRUE(clibNextToken(&cursor, &remain, ',', &token, &len));
    EXPECT_EQ(std::string(token, static_cast<std::size_t>(len)), "ab");
    ASSERT_TRUE(clibNextToken(&cursor, &remain, ',', &token, &len));
    // An empty token is reported as success with a null pointer and length 0, so callers must look
    // at the length before using the pointer.
    EXPECT_EQ(token, nullptr);
    EXPECT_EQ(len, 0);
    ASSERT_TRUE(clibNextToken(&cursor, &remain, ',', &token, &len));
    EXPECT_EQ(std::string(token, static_cast<std::size_t>(len)), "c");
    // A null cursor marks the end: the last token is still delivered with success, and only the
    // next call returns false.
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(remain, 0);
    EXPECT_FALSE(clibNextToken(&cursor, &remain, ',', &token, &len));

    const char trailing[] = {'a', 'b', ','};
    cursor = trailing;
    remain = 3;
    ASSERT_TRUE(clibNextToken(&cursor, &remain, ',', &token, &len));
    EXPECT_EQ(len, 2);
    // Unlike clibSplitStr, a separator at the very end does not announce another empty token; the
    // cursor is finished at once.
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(remain, 0);
}

// The zero byte at index 1 must not stop the search, as the length is the only limit. "cd"
// occupies bytes 3 and 4, so a length of 5 or more is needed. An empty pattern is found at the
// start even when the length is 0.
TEST(ClibMemFind, FindsWithinTheLengthOnly) {
    const char data[] = "a\0bcdef";
    EXPECT_EQ(clibMemFind(data, 7, "cd"), data + 3);
    EXPECT_EQ(clibMemFind(data, 4, "cd"), nullptr);  // would need byte 4
    EXPECT_EQ(clibMemFind(data, 7, ""), data);
    EXPECT_EQ(clibMemFind(data, 0, ""), data);
    EXPECT_EQ(clibMemFind(data, 1, "ab"), nullptr);
    EXPECT_EQ(clibMemFind(nullptr, 7, "a"), nullptr);
    EXPECT_EQ(clibMemFind(data, 7, "fg"), nullptr);

    const char header[] = "HTTP/1.1 200\r\ncontent-LENGTH: 5\r\n\r\nbody";
    int len = static_cast<int>(sizeof header - 1);
    // "HTTP/1.1 200" and its line end take 14 bytes. The header line adds 17, which puts the blank
    // line's "\r\n\r\n" at 31.
    EXPECT_EQ(clibMemFindNoCase(header, len, "Content-Length:"), header + 14);
    EXPECT_EQ(clibMemFind(header, len, "Content-Length:"), nullptr);
    EXPECT_EQ(clibMemFindNoCase(header, len, "\r\n\r\n"), header + 31);
    EXPECT_EQ(clibMemFindNoCase(header, 10, ""), header);
    EXPECT_EQ(clibMemFindNoCase(header, 3, "http"), nullptr);
}

TEST(ClibMemChr, WithinLength) {
    const char data[] = "abcabc";
    EXPECT_EQ(clibMemChr(data, 6, 'c'), data + 2);
    EXPECT_EQ(clibMemChr(data, 2, 'c'), nullptr);
    // A length of 7 takes in the terminator, which can then be found like any other byte.
    EXPECT_EQ(clibMemChr(data, 7, '\0'), data + 6);
}

// Results count from the start of the text, not from the start index, and -1 means not found. A
// start at, past or before the ends of the text is answered with -1 too.
TEST(ClibStrFind, Indexes) {
    EXPECT_EQ(clibStrFind("abcabc", "bc", 0), 1);
    EXPECT_EQ(clibStrFind("abcabc", "bc", 2), 4);
    EXPECT_EQ(clibStrFind("abcabc", "bc", 6), -1);
    EXPECT_EQ(clibStrFind("abcabc", "bc", 7), -1);
    EXPECT_EQ(clibStrFind("abcabc", "bc", -1), -1);
    EXPECT_EQ(clibStrFindChar("abcabc", 'a', 1), 3);
    // The terminator can be searched for and sits at the text's length.
    EXPECT_EQ(clibStrFindChar("abcabc", '\0', 0), 6);
    EXPECT_EQ(clibStrFindChar("abcabc", 'z', 0), -1);
    // The earliest position of any listed character wins, not the order of the list: 'o' at 4
    // comes before the space at 5.
    EXPECT_EQ(clibStrFindOneOf("hello world", " o", 0), 4);
    EXPECT_EQ(clibStrFindOneOf("hello world", " o", 5), 5);
    EXPECT_EQ(clibStrFindOneOf("hello", "xyz", 0), -1);
    EXPECT_EQ(clibStrFindLast("aaaa", "aa"), 2);
    EXPECT_EQ(clibStrFindLast("abcab", "ab"), 3);
    EXPECT_EQ(clibStrFindLast("abc", "x"), -1);
    EXPECT_EQ(clibStrFindLast("a", "abc"), -1);
    EXPECT_EQ(clibStrFindLastChar("a/b/c", '/'), 3);
    EXPECT_EQ(clibStrFindLastChar("a/b/c", '\0'), 5);
    EXPECT_EQ(clibStrFindLastChar("abc", '/'), -1);
}

// Matches are counted without overlap, so "aaaa" holds "aa" twice and not three times. An empty or
// null pattern counts as 0, since it would match without moving on.
TEST(ClibCount, CharsAndTexts) {
    EXPECT_EQ(clibCountChar("a,b,,c", ','), 3);
    EXPECT_EQ(clibCountChar("", ','), 0);
    EXPECT_EQ(clibCountStr("aaaa", "aa"), 2);
    EXPECT_EQ(clibCountStr("aaa", "aa"), 1);
    EXPECT_EQ(clibCountStr("abcabc", "bc"), 2);
    EXPECT_EQ(clibCountStr("abc", ""), 0);
    EXPECT_EQ(clibCountStr("abc", nullptr), 0);
}

// The first entry that matches wins, so "sh" finds "SH" at index 1 although index 2 has the exact
// spelling.
TEST(ClibFindStrInList, IgnoresCase) {
    const char* const list[] = {"SZ", "SH", "sh"};
    EXPECT_EQ(clibFindStrInList("sh", list, 3), 1);
    EXPECT_EQ(clibFindStrInList("bj", list, 3), -1);
    EXPECT_EQ(clibFindStrInList("sh", list, 1), -1);
}

// The rows show class 1 taking digits, 2 letters and 3 both. Class 4 allows a dot among the digits
// but not two, while 6 allows three but not four. Classes 0 and 7 let "!!" through, so an
// unchecked class number accepts the text. Empty text passes class 1, and bytes above 127 are not
// letters.
TEST(ClibCheckCharClass, Table) {
    const struct {
        const char* text;
        int cls;
        bool ok;
    } cases[] = {
        {"192.168.1.1", 6, true},
        {"1.2.3.4.5", 6, false},
        {"1.2.3", 4, false},
        {"1.5", 4, true},
        {"12", 1, true},
        {"1a", 1, false},
        {"aZ", 2, true},
        {"a1", 2, false},
        {"a1Z", 3, true},
        {"a_1", 3, false},
        {"a.b@c1", 5, true},
        {"a b", 5, false},
        {"", 1, true},
        {"!!", 0, true},
        {"!!", 7, true},
        {"\xb0\xa1", 2, false},
        {"1.2", 6, true},
        {"a", 6, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clibCheckCharClass(c.text, c.cls) != 0, c.ok) << c.text << " class " << c.cls;
    }
}

// The pattern must cover the whole text and case counts. A star must be able to take more after a
// failed try: for "abb" and "*?b" an empty star leaves a 'b' over, but with the star on 'a' the
// rest fits. A null pattern accepts any text, an empty one only empty text.
TEST(ClibWildcardMatch, Table) {
    const struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"report.txt", "*.txt", true},
        {"report.txt", "r?port.*", true},
        {"report.txt", "*.TXT", false},
        {"", "*", true},
        {"", nullptr, true},
        {"anything", nullptr, true},
        {"abb", "*?b", true},
        {"abc", "a*c*", true},
        {"ab", "a?c", false},
        {"a", "", false},
        {"", "", true},
        {"", "?", false},
        {"abcd", "abc", false},
        {"abc", "abcd", false},
        {"mississippi", "m*iss*ppi", true},
        {"xaab", "*ab", true},
        {"aaa", "a*a*a*a", false},
        {"a.b.c", "*.*.*", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clibWildcardMatch(c.text, c.pattern) != 0, c.match)
            << "'" << c.text << "' against '" << (c.pattern ? c.pattern : "(null)") << "'";
    }
}

// The definition of a whole-text wildcard match, written recursively.
bool referenceMatch(const char* t, const char* p) {
    if (*p == '\0') return *t == '\0';
    // A star either stands for nothing, so the pattern moves on, or takes one character and stays.
    // This has to come before the test for the end of the text, because a star also matches there.
    if (*p == '*') return referenceMatch(t, p + 1) || (*t && referenceMatch(t + 1, p));
    if (*t == '\0') return false;
    return (*p == '?' || *p == *t) && referenceMatch(t + 1, p + 1);
}

TEST(ClibWildcardMatch, AgreesWithTheDefinition) {
    // The fixed seed repeats the same cases on every run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    const char textChars[] = "ab";
    const char patternChars[] = "ab*?";
    for (int i = 0; i < 20000; ++i) {
        // Texts have up to 6 characters and patterns up to 5, from very small alphabets. That
        // makes matches frequent and keeps the branching recursion cheap.
        std::string text(rng() % 7, 'a');
        for (char& c : text) c = textChars[rng() % 2];
        std::string pattern(rng() % 6, 'a');
        for (char& c : pattern) c = patternChars[rng() % 4];
        ASSERT_EQ(clibWildcardMatch(text.c_str(), pattern.c_str()) != 0,
                  referenceMatch(text.c_str(), pattern.c_str()))
            << "'" << text << "' against '" << pattern << "'";
    }
}

// Two patterns have a meaning of their own here: "*.*" also accepts names without a dot, and "*."
// accepts only those, so it takes "README" but not "a.ini". Otherwise the pattern must cover the
// whole name, with case counting.
TEST(ClibMatchFileName, Table) {
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"README", "*.*", true},  {"README", "README", true},   {"README", "*.", true},
        {"data1", "data?", true}, {"a.ini", "*.ini", true},     {"a.INI", "*.ini", false},
        {".", "*.*", true},       {"..", "*.*", true},          {"a.ini", "*.", false},
        {"x", nullptr, true},     {"READMEX", "README", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clibMatchFileName(c.name, c.pattern) != 0, c.match)
            << "'" << c.name << "' against '" << (c.pattern ? c.pattern : "(null)") << "'";
    }
}

}  // namespace
