/*
 * Tests the helpers that rewrite text: trimming, filtering, case changes, substrings, replacement,
 * line ends, path cleaning, padding and random strings. Most edit the caller's buffer, so the
 * tests copy each literal into writable storage and check the returned pointer as well as the
 * text. Fixed-size outputs are filled with junk or followed by a guard byte, which shows both a
 * missing write and an overrun. clibStrReplaceDup is the exception, as it returns a new block that
 * the test must free.
 */
#include "vezeveza/textedit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Edit = char* (*)(char*);

// One row for any edit that takes just the text. The name serves only the failure message.
struct EditCase {
    const char* name;
    Edit edit;
    const char* in;
    const char* out;
};

// This wrapper and the two after it fix the extra arguments, so that these edits fit the
// one-argument Edit type too.
char* stripCommaSemicolon(char* t) { return clibStripChars(t, ",;"); }
char* removeHashLines(char* t) { return clibRemoveLinesStartingWith(t, "#"); }
char* aToB(char* t) { return clibReplaceChar(t, 'a', 'b'); }

// TrimSpaces removes spaces only, so " \ta\t " keeps its tabs. TrimLeadingZeros leaves nothing of
// "000", not a single zero, and also skips spaces between zeros: "0 0 1" becomes "1". RemoveLines
// ends a line at "\r\n" alone, so "a\n#b" is one line that starts with 'a' and stays. The case
// changes pass bytes above 127 through, while KeepAlnum and StripNonPrintable drop them.
TEST(ClibTextEdit, InPlaceTable) {
    // The StripNonPrintable input is written as two literals because a hex escape takes in every
    // hex digit that follows, so "\x01b" would be read as a single character.
    const EditCase cases[] = {
        {"TrimSpaces", clibTrimSpaces, "  a b  ", "a b"},
        {"TrimSpaces", clibTrimSpaces, "\t\t", "\t\t"},
        {"TrimSpaces", clibTrimSpaces, " \ta\t ", "\ta\t"},
        {"TrimSpaces", clibTrimSpaces, " ", ""},
        {"StrTrimSpaces", clibStrTrimSpaces, "  x ", "x"},
        {"TrimLeadingZeros", clibTrimLeadingZeros, "  007 ", "7"},
        {"TrimLeadingZeros", clibTrimLeadingZeros, "000", ""},
        {"TrimLeadingZeros", clibTrimLeadingZeros, "100\t", "100"},
        {"TrimLeadingZeros", clibTrimLeadingZeros, "0 0 1", "1"},
        {"RemoveSpaces", clibRemoveSpaces, " a b\tc ", "ab\tc"},
        {"RemoveBlanks", clibRemoveBlanks, " a b\tc ", "abc"},
        {"KeepAlnum", clibKeepAlnum, "a-1_B\xb0\xa1", "a1B"},
        {"StripNonPrintable", clibStripNonPrintable,
         "a\x01"
         "b\x7f~ \xb0",
         "ab~ "},
        {"StripChars", stripCommaSemicolon, "a,b;c,", "abc"},
        {"RemoveLines", removeHashLines, "#x\r\na#b\r\n#y", "a#b\r\n"},
        {"RemoveLines", removeHashLines, "a\r\n#1\r\n#2\r\nb", "a\r\nb"},
        {"RemoveLines", removeHashLines, "a\n#b", "a\n#b"},
        {"RemoveLines", removeHashLines, "#only", ""},
        {"StrLower", clibStrLower, "ABC\xc4\xe3z", "abc\xc4\xe3z"},
        {"StrUpper", clibStrUpper, "abc\xc4\xe3Z", "ABC\xc4\xe3Z"},
        {"ReplaceChar", aToB, "banana", "bbnbnb"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        char* result = c.edit(text.data());
        // The result must start where the text started, so a trim at the front has to move the
        // characters down.
        EXPECT_EQ(result, text.data()) << c.name << " '" << c.in << "'";
        EXPECT_STREQ(text.c_str(), c.out) << c.name << " '" << c.in << "'";
    }
}

// Unlike clibStrUpper, this one returns the end of the text: four characters in "ab1z" give text +
// 4, and an empty text gives its own start.
TEST(ClibToUpper, ReturnsTheTerminator) {
    char text[] = "ab1z";
    EXPECT_EQ(clibToUpper(text), text + 4);
    EXPECT_STREQ(text, "AB1Z");
    char empty[] = "";
    EXPECT_EQ(clibToUpper(empty), empty);
}

// The count alone sets the end, not the terminator. The first call covers bytes 0 to 3 and leaves
// the last 'a'; the second covers all five and replaces the zero bytes themselves. After that the
// buffer has no terminator, so it is compared by length.
TEST(ClibReplaceCharN, CoversTerminators) {
    char buf[] = {'a', '\0', 'a', '\0', 'a'};
    clibReplaceCharN(buf, 4, 'a', 'b');
    EXPECT_EQ(std::string(buf, 5), std::string("b\0b\0a", 5));
    clibReplaceCharN(buf, 5, '\0', '-');
    EXPECT_EQ(std::string(buf, 5), "b-b-a");
}

// A count of -1 means the rest of the text for Mid and Left but nothing for Right, and Mid gives
// nothing for -2. A start at the length (6), past it (7) or below zero gives empty text. Counts
// that are too large are cut to what is there. Left and Right ignore the start column.
TEST(ClibSubstrings, Table) {
    const struct {
        const char* kind;
        int start;
        int count;
        const char* out;
    } cases[] = {
        {"Mid", 2, -1, "cdef"},    {"Mid", 2, 10, "cdef"},     {"Mid", 2, 2, "cd"},
        {"Mid", 0, 0, ""},         {"Mid", 6, -1, ""},         {"Mid", 7, 1, ""},
        {"Mid", -1, 2, ""},        {"Mid", 1, -2, ""},         {"Left", 0, 3, "abc"},
        {"Left", 0, -1, "abcdef"}, {"Left", 0, 10, "abcdef"},  {"Left", 0, 0, ""},
        {"Right", 0, 2, "ef"},     {"Right", 0, 10, "abcdef"}, {"Right", 0, 0, ""},
        {"Right", 0, -1, ""},
    };
    for (const auto& c : cases) {
        std::string kind = c.kind;
        // The junk makes sure that an empty result was really written and not just left over.
        char copy[16] = "junk";
        std::string inPlace = "abcdef";
        char* r1;
        char* r2;
        if (kind == "Mid") {
            r1 = clibStrMid("abcdef", c.start, c.count, copy);
            r2 = clibStrMidInPlace(inPlace.data(), c.start, c.count);
        } else if (kind == "Left") {
            r1 = clibStrLeft("abcdef", c.count, copy);
            r2 = clibStrLeftInPlace(inPlace.data(), c.count);
        } else {
            r1 = clibStrRight("abcdef", c.count, copy);
            r2 = clibStrRightInPlace(inPlace.data(), c.count);
        }
        SCOPED_TRACE(kind + " start " + std::to_string(c.start) + " count " +
                     std::to_string(c.count));
        EXPECT_EQ(r1, copy);
        EXPECT_STREQ(copy, c.out);
        // Mid and Right must move their part to the front, as the pointer returned is still the
        // start of the buffer.
        EXPECT_EQ(r2, inPlace.data());
        EXPECT_STREQ(inPlace.c_str(), c.out);
    }
}

// Matches are taken from the left and do not overlap, so "aaa" with "aa" to "b" gives "ba". A null
// replacement deletes, just like an empty one, and an empty search text gives a plain copy.
TEST(ClibStrReplaceDup, Table) {
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* out;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"a.b.c", ".", "", "abc"},
        {"a.b.c", ".", nullptr, "abc"},
        {"abab", "ab", "ab", "abab"},
        {"", "a", "b", ""},
        {"a", "abc", "x", "a"},
        {"abc", "", "x", "abc"},
        {"aaaa", "aa", "b", "bb"},
        {"aaa", "aa", "b", "ba"},
        {"x=1;y=2", "=", " := ", "x := 1;y := 2"},
    };
    for (const auto& c : cases) {
        char* out = clibStrReplaceDup(c.text, c.from, c.to);
        ASSERT_NE(out, nullptr) << c.text;
        EXPECT_STREQ(out, c.out) << "'" << c.text << "' '" << c.from << "'";
        // The caller owns the result and releases it with free, so it must come from malloc or a
        // relative.
        std::free(out);
    }
    EXPECT_EQ(clibStrReplaceDup(nullptr, "a", "b"), nullptr);
}

// Growing each of 20000 matches by one byte takes the text from 60000 to 80000 characters, so a
// wrong length calculation adds up and shows.
TEST(ClibStrReplaceDup, ManyOccurrences) {
    std::string text;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        text += "ab-";
        expected += "xyz-";
    }
    char* out = clibStrReplaceDup(text.c_str(), "ab", "xyz");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(out), expected);
    std::free(out);
}

// The size includes the terminator, so "a\nb" needs 5 bytes once converted and stays as it is in
// 4. When there is room for only some, the last line ends are converted first: "\na\nb\n" takes 6
// bytes, so 7 allows one extra '\r', 8 two and 9 all three. A line end that already has its '\r'
// needs no room.
TEST(ClibLfToCrLf, Table) {
    const struct {
        const char* in;
        int size;
        const char* out;
    } cases[] = {
        {"a\nb", 6, "a\r\nb"},
        {"a\nb", 4, "a\nb"},
        {"a\nb", 5, "a\r\nb"},
        {"\n", 3, "\r\n"},
        {"a\r\nb\n", 7, "a\r\nb\r\n"},
        {"\na\nb\n", 7, "\na\nb\r\n"},
        {"\na\nb\n", 8, "\na\r\nb\r\n"},
        {"\na\nb\n", 9, "\r\na\r\nb\r\n"},
        {"\na\nb\n", 20, "\r\na\r\nb\r\n"},
        {"", 4, ""},
    };
    for (const auto& c : cases) {
        // The buffer is exactly size bytes, followed by a guard byte.
        std::vector<char> buf(static_cast<std::size_t>(c.size) + 1, '#');
        std::memcpy(buf.data(), c.in, std::strlen(c.in) + 1);
        char* r = clibLfToCrLf(buf.data(), c.size);
        std::string shown = c.in;
        SCOPED_TRACE("size " + std::to_string(c.size));
        EXPECT_EQ(r, buf.data());
        EXPECT_STREQ(buf.data(), c.out);
        EXPECT_EQ(buf.back(), '#');
    }
}

// Backslashes become slashes, runs of slashes or colons shrink to one, and spaces around each part
// go while those inside it stay. Two slashes at the very start are kept, so "///x" gives "//x".
// Only the first n characters are cleaned: with n 2, "a\b\c" loses its first backslash and keeps
// the second.
TEST(ClibCleanPath, Table) {
    const struct {
        const char* in;
        int n;  // -1: the text's length
        const char* out;
    } cases[] = {
        {" C:\\ dir \\\\ file.txt ", -1, "C:/dir/file.txt"},
        {" C:\\ dir \\ file.txt ", -1, "C:/dir/file.txt"},
        {"//server//share", -1, "//server/share"},
        {"///x", -1, "//x"},
        {"a::b", -1, "a:b"},
        {"a\\b\\c", 2, "a/b\\c"},
        {"  /a/ b c /d ", -1, "/a/b c/d"},
        {"\t", -1, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        int n = c.n < 0 ? static_cast<int>(text.size()) : c.n;
        EXPECT_STREQ(clibCleanPath(text.data(), n), c.out) << "'" << c.in << "' n " << n;
    }
}

TEST(ClibCleanPath, CountBeyondTheTextLeavesTheRestOfTheBufferAlone) {
    char buf[16] = "a\\b";
    // The text ends at byte 3, and the backslashes after it would turn into slashes if the call
    // trusted the count of 16 and went on past the terminator.
    std::memcpy(buf + 4, "\\\\\\\\", 4);
    clibCleanPath(buf, sizeof buf);
    EXPECT_STREQ(buf, "a/b");
    EXPECT_EQ(std::string(buf + 4, 4), "\\\\\\\\");
}

// n is the whole field with its terminator, so 6 gives five characters: "12" gets three zeros in
// front, and "1234567" keeps its first five. With n 1 only the terminator fits.
TEST(ClibPadLeftZeros, Table) {
    const struct {
        int n;
        const char* text;
        const char* out;
    } cases[] = {
        {6, "12", "00012"}, {6, "1234567", "12345"}, {6, "12345", "12345"}, {6, "123456", "12345"},
        {1, "9", ""},       {3, "", "00"},
    };
    for (const auto& c : cases) {
        char buf[12];
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(clibPadLeftZeros(buf, c.text, c.n), buf);
        EXPECT_STREQ(buf, c.out) << "n " << c.n << " '" << c.text << "'";
        // The first byte past the field must be untouched.
        EXPECT_EQ(buf[c.n], '#');
    }
}

// Text without characters passes the digit test, null included, so a caller that needs a number
// must test for emptiness as well. Signs and dots are not digits.
TEST(ClibIsEmptyStrAndDigits, Table) {
    EXPECT_TRUE(clibIsEmptyStr(nullptr));
    EXPECT_TRUE(clibIsEmptyStr(""));
    EXPECT_FALSE(clibIsEmptyStr(" "));
    EXPECT_TRUE(clibIsDigits(nullptr));
    EXPECT_TRUE(clibIsDigits(""));
    EXPECT_TRUE(clibIsDigits("0123456789"));
    EXPECT_FALSE(clibIsDigits("12a"));
    EXPECT_FALSE(clibIsDigits("-1"));
    EXPECT_FALSE(clibIsDigits("1.5"));
}

TEST(ClibRandomStr, AlphabetLengthAndSeed) {
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Forty characters and the terminator.
    char a[41];
    std::memset(a, '#', sizeof a);
    EXPECT_EQ(clibRandomStr(a, 40), a);
    ASSERT_EQ(std::strlen(a), 40u);
    for (char c : std::string(a)) EXPECT_NE(alphabet.find(c), std::string::npos) << c;
    char empty[1] = {'#'};
    clibRandomStr(empty, 0);
    EXPECT_STREQ(empty, "");

    // Within one processor second both calls draw the same sequence.
    for (int attempt = 0; attempt < 3; ++attempt) {
        char b[41];
        char c[41];
        // On POSIX systems clock counts millionths of a second, so this is the number of whole
        // seconds of processor time used so far, not the time of day.
        std::clock_t before = std::clock() / 1000000;
        clibRandomStr(b, 40);
        clibRandomStr(c, 40);
        // If the second changed, the two calls may have used different seeds, so the attempt
        // proves nothing and is repeated.
        if (std::clock() / 1000000 != before) continue;
        EXPECT_STREQ(b, c);
        // Repeats the generator by hand with the same seed. The order of the alphabet matters
        // here: a rand value of 75 gives 75 % 62 = 13, which is 'D'.
        std::srand(static_cast<unsigned>(before));
        for (int i = 0; i < 40; ++i) EXPECT_EQ(b[i], alphabet[std::rand() % 62]) << i;
        return;
    }
    // Reached only when each of the three attempts ran into a change of second.
    FAIL() << "processor second changed during every attempt";
}

}  // namespace
