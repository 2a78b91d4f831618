/*
 * Runs the INI functions on real files: single values, lists, writes, checksummed structs, the
 * cache and concurrent writers. The fixture gives each of its tests a fresh copy of
 * profile_input.ini, and further files are made in the same temporary directory. Helpers return
 * exact bytes, so line ends and embedded NULs count in the comparisons. The cache tests depend on
 * their order of steps: read once to fill the cache, change the file behind it, set its time
 * stamp, then read again.
 */
#include "vezeveza/profile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using kivtest::readFile;
using kivtest::writeFile;

// The bytes of a literal with NULs inside, without its implicit terminator.
template <std::size_t N>
std::string profileBytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

std::string fixture(const char* name) { return readFile(std::string(KIV_TEST_DATA) + "/" + name); }

std::string getString(const char* section, const char* key, const char* def,
                      const std::string& file, DWORD size = 256) {
    // One spare byte keeps buffer[n] inside the vector for a result up to size, and the '#'
    // filling makes an absent terminator visible.
    std::vector<char> buffer(size + 1, '#');
    DWORD n = GetPrivateProfileString(section, key, def, buffer.data(), size, file.c_str());
    EXPECT_EQ(buffer[n], '\0') << "terminated after " << n << " bytes";
    return std::string(buffer.data(), n);
}

// The bytes of a list up to and including its final NUL.
std::string listBytes(const char* buffer, DWORD size) {
    std::string out;
    for (DWORD i = 0; i < size; ++i) {
        out += buffer[i];
        // A list ends at a NUL that is followed by another NUL or by the end of the buffer. The
        // end is tested first so that buffer[i + 1] is not read outside it. For "key\0\0" the loop
        // stops at index 3 and adds the second NUL itself.
        if (buffer[i] == '\0' && (i + 1 == size || buffer[i + 1] == '\0')) {
            if (i + 1 < size) out += '\0';
            break;
        }
    }
    return out;
}

// Gives whole seconds, or -1 if the file cannot be examined.
time_t mtimeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : -1;
}

void setMtime(const std::string& path, time_t when) {
    // utime takes whole seconds, so the fraction of the stamp becomes zero. A failed assertion
    // leaves just this helper; the calling test goes on.
    struct utimbuf times = {when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

// The modification time to the nanosecond: a rewrite in place of the same
// size that puts it back leaves nothing to tell it by.
struct timespec exactMtimeOf(const std::string& path) {
    // The braces zero the struct, so a failing stat yields time 0 and not random bytes.
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

void setExactMtime(const std::string& path, const struct timespec& when) {
    // Access and modification time both get the stamp, nanoseconds included, which setMtime cannot
    // do.
    const struct timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// googletest builds a new object for each test, so edits to the file do not carry over from one
// test to the next.
class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.file("test.ini");
        writeFile(file, fixture("profile_input.ini"));
    }
    kivtest::TempDir dir;
    std::string file;
};

TEST_F(Profile, ReadsValuesWithQuotesStrippedAndCaseIgnored) {
    EXPECT_EQ(getString("Main", "Name", "", file), "Quoted value");
    EXPECT_EQ(getString("MAIN", " name ", "", file), "Quoted value") << "asked names are trimmed";
    EXPECT_EQ(getString("Main", "Path", "", file), "single");
    EXPECT_EQ(getString("Main", "Lone", "", file), "'") << "a single quote stays";
    EXPECT_EQ(getString("Main", "Spaced", "", file), "padded value");
    EXPECT_EQ(getString("", "global", "none", file), "none")
        << "the unnamed section is never found";
    // The file has [Main] and later [main]. Names compare without regard to case, so a lookup
    // stops at the first and never reaches the key in the second.
    EXPECT_EQ(getString("main", "dup", "none", file), "none") << "only the first section of a name";
    EXPECT_EQ(getString("Main", "flag", "def", file), "def") << "a line without '=' has no value";
    EXPECT_EQ(getString("Main", "", "def", file), "def");
    EXPECT_EQ(getString("Empty", "gone", "", file), "1") << "0x1A is trimmed";
    EXPECT_EQ(getString("Main", "Missing", "  dflt  ", file), "  dflt") << "trailing blanks go";
    // Blanks are cut from the end of the default, but its first character stays, so three blanks
    // leave one.
    EXPECT_EQ(getString("Main", "Missing", "   ", file), " ");
    EXPECT_EQ(getString("Main", "Missing", "'quoted'", file), "quoted");
    EXPECT_EQ(getString("Main", "Missing", nullptr, file), "");
    // Size 6 holds five characters and the terminator.
    EXPECT_EQ(getString("Main", "Name", "", file, 6), "Quote") << "cut to size - 1";
}

TEST_F(Profile, ReadsIntegers) {
    EXPECT_EQ(GetPrivateProfileInt("Numbers", "count", -1, file.c_str()), 42u);
    // The result type is unsigned, so -7 is seen again after a cast to int.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Numbers", "neg", 0, file.c_str())), -7);
    EXPECT_EQ(GetPrivateProfileInt("Numbers", "lead", -1, file.c_str()), 12u)
        << "blanks before digits";
    EXPECT_EQ(GetPrivateProfileInt("Numbers", "junk", -1, file.c_str()), 12u);
    // A key with an empty value counts as absent and gives the default, not 0.
    EXPECT_EQ(GetPrivateProfileInt("Numbers", "empty", 5, file.c_str()), 5u);
    EXPECT_EQ(GetPrivateProfileInt("Numbers", "absent", 9, file.c_str()), 9u);
}

TEST_F(Profile, ListsSectionsKeysAndEntries) {
    char buffer[256];
    DWORD n = GetPrivateProfileString("Main", nullptr, "", buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(listBytes(buffer, sizeof buffer), profileBytes("Name\0Path\0Lone\0Spaced\0\0"));
    // The result counts the NUL of each entry but not the one that closes the list: 5 + 5 + 5 + 7
    // = 22. "flag" has no '=' and is not listed as a key, though the section listing below shows
    // its line.
    EXPECT_EQ(n, 22u);

    n = GetPrivateProfileSection("Main", buffer, sizeof buffer, file.c_str());
    const std::string main =
        profileBytes("Name=\"Quoted value\"\0Path='single'\0Lone='\0Spaced=padded value\0flag\0\0");
    EXPECT_EQ(listBytes(buffer, sizeof buffer), main);
    EXPECT_EQ(n, main.size() - 1);

    n = GetPrivateProfileSection("Numbers", buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(listBytes(buffer, sizeof buffer),
              profileBytes("count=42\0neg=-7\0lead=\"  12\"\0junk=12abc\0empty=\0\0"))
        << "keys with an empty name are left out";

    n = GetPrivateProfileSectionNames(buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(listBytes(buffer, sizeof buffer), profileBytes("Main\0Numbers\0main\0Empty\0\0"));
    n = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, file.c_str());
    // Without section and key the call lists section names, both spellings of main included: 5 + 8
    // + 5 + 6 = 24.
    EXPECT_EQ(n, 24u);

    n = GetPrivateProfileSection("Nowhere", buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(n, 0u);
    // An empty list is still written as two NULs, so a caller that walks the entries stops at
    // once.
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '\0');
    n = GetPrivateProfileString("Nowhere", nullptr, "'d'", buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(std::string(buffer, n), "d") << "an empty key list gives the default";
}

TEST_F(Profile, ListsThatDoNotFitAreCut) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    // A cut list returns size - 2: ten characters, then the NUL of the cut entry and the closing
    // one. Byte 12 lies beyond the stated size and must stay '#'.
    DWORD n = GetPrivateProfileSection("Main", buffer, 12, file.c_str());
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(std::string(buffer, 12), profileBytes("Name=\"Quot\0\0"));
    EXPECT_EQ(buffer[12], '#');

    std::memset(buffer, '#', sizeof buffer);
    n = GetPrivateProfileString("Main", nullptr, "", buffer, 8, file.c_str());
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(std::string(buffer, 8), profileBytes("Name\0P\0\0"));

    std::memset(buffer, '#', sizeof buffer);
    // Two bytes have room for the NULs alone; the result is 0 and just the first byte is written.
    EXPECT_EQ(GetPrivateProfileSection("Main", buffer, 2, file.c_str()), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '#');
    EXPECT_EQ(GetPrivateProfileString("Main", "Name", "", nullptr, 10, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileString("Main", "Name", "", buffer, 0, file.c_str()), 0u);
}

// Each list reader with every buffer size around its entries' ends, into
// a buffer exactly that long: a list that does not fit is cut with its two
// NULs inside the buffer. At size 10 the first entry's NUL is the byte
// before the last one, which once left the next entry 4 GB of room.
TEST_F(Profile, ListsAreCutInsideTheBufferAtEveryBoundary) {
    const std::string lists = dir.file("lists.ini");
    // The file is laid out so that its section names, the keys of [abcdefgh] and the lines of
    // [xyz] are all the same list, "abcdefgh" then "xyz". That lets the three readers share one
    // table of expected bytes.
    writeFile(lists, "[abcdefgh]\r\nabcdefgh=1\r\nxyz=2\r\n[xyz]\r\nabcdefgh\r\nxyz\r\n");
    struct Reader {
        const char* name;
        DWORD (*read)(char* buffer, DWORD size, const char* file);
    };
    const Reader readers[] = {
        {"GetPrivateProfileSection",
         [](char* b, DWORD n, const char* f) { return GetPrivateProfileSection("xyz", b, n, f); }},
        {"GetPrivateProfileSectionNames",
         [](char* b, DWORD n, const char* f) { return GetPrivateProfileSectionNames(b, n, f); }},
        {"GetPrivateProfileString key list",
         [](char* b, DWORD n, const char* f) {
             return GetPrivateProfileString("abcdefgh", nullptr, "", b, n, f);
         }},
    };
    struct Row {
        DWORD size;
        std::string list;  // the buffer's bytes
        DWORD result;
    };
    // The full list takes 9 + 4 + 1 = 14 bytes. Below that the result is size - 2; from 14 on it
    // stays 13, and at 15 the spare byte keeps its '#'.
    const Row rows[] = {
        {3, profileBytes("a\0\0"), 1},
        {9, profileBytes("abcdefg\0\0"), 7},
        {10, profileBytes("abcdefgh\0\0"), 8},
        {11, profileBytes("abcdefgh\0\0\0"), 9},
        {12, profileBytes("abcdefgh\0x\0\0"), 10},
        {13, profileBytes("abcdefgh\0xy\0\0"), 11},
        {14, profileBytes("abcdefgh\0xyz\0\0"), 13},
        {15, profileBytes("abcdefgh\0xyz\0\0#"), 13},
    };
    for (const Reader& reader : readers) {
        for (const Row& row : rows) {
            // A heap block of exactly this size lets a memory checker report a write even one byte
            // past the end.
            std::unique_ptr<char[]> buffer(new char[row.size]);
            std::memset(buffer.get(), '#', row.size);
            EXPECT_EQ(reader.read(buffer.get(), row.size, lists.c_str()), row.result)
                << reader.name << " size " << row.size;
            EXPECT_EQ(std::string(buffer.get(), row.size), row.list)
                << reader.name << " size " << row.size;
        }
    }
    // The connection file of the report: a long line, then one more key.
    const std::string cfg = dir.file("connect.cfg");
    writeFile(cfg, "[s]\r\nk=123456\r\nx=1\r\n");
    std::unique_ptr<char[]> buffer(new char[10]);
    // "k=123456" has eight characters, so its NUL lands on the last byte but one and leaves no
    // room for "x=1".
    EXPECT_EQ(GetPrivateProfileSection("s", buffer.get(), 10, cfg.c_str()), 8u);
    EXPECT_EQ(std::string(buffer.get(), 10), profileBytes("k=123456\0\0"));
}

// A comment is never a key, even with '=' inside, and is written back as it
// was read.
TEST_F(Profile, CommentLinesAreNoKeysAndStayAsWritten) {
    const std::string commented = dir.file("commented.ini");
    const std::string text =
        "[s]\r\n; host = a.b, port = 80\r\n  ;indented=1  \r\nkey=1\r\n;k=2\r\n";
    writeFile(commented, text);
    EXPECT_EQ(getString("s", "; host", "none", commented), "none");
    EXPECT_EQ(getString("s", ";k", "none", commented), "none");
    char buffer[64];
    GetPrivateProfileSection("s", buffer, sizeof buffer, commented.c_str());
    EXPECT_EQ(listBytes(buffer, sizeof buffer), profileBytes("key=1\0\0"));
    GetPrivateProfileString("s", nullptr, "", buffer, sizeof buffer, commented.c_str());
    EXPECT_EQ(listBytes(buffer, sizeof buffer), profileBytes("key\0\0"));
    // Writing under the name ";k" does not find the comment ";k=2"; it adds a line ";k=3" after
    // it. In the same way, deleting "; host" reports success and removes nothing.
    EXPECT_TRUE(WritePrivateProfileString("s", ";k", "3", commented.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("s", "key", "2", commented.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("s", "; host", nullptr, commented.c_str()));
    EXPECT_EQ(readFile(commented),
              "[s]\r\n; host = a.b, port = 80\r\n  ;indented=1  \r\nkey=2\r\n;k=2\r\n;k=3\r\n");
}

TEST_F(Profile, FixtureReadChangedAndRewrittenByteForByte) {
    EXPECT_EQ(getString("Main", "Name", "", file), "Quoted value");
    // "MAIN" and "name" find the existing entry whatever its case, so the value changes in place
    // and no second key appears. The file is compared after all five changes, so each must leave
    // the work of the others intact.
    EXPECT_TRUE(WritePrivateProfileString("MAIN", "name", "  new value", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Numbers", "Added", "yes", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Numbers", "junk", nullptr, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("New", "k", "v", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Empty", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(readFile(file), fixture("profile_expected.ini"));
    EXPECT_EQ(getString("Main", "Name", "", file), "new value");
    EXPECT_EQ(getString("Numbers", "junk", "gone", file), "gone");
}

TEST_F(Profile, WritingTheSameValueAgainDoesNotRewrite) {
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "   v", file.c_str()));
    EXPECT_EQ(getString("S", "k", "", file), "v");
    // The stamp is moved far back because a rewrite within the same second would not show in whole
    // seconds. The stored value reads as "v" once its leading blanks are trimmed, so writing "v"
    // counts as no change.
    const time_t past = time(nullptr) - 1000;
    setMtime(file, past);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", file.c_str()));
    EXPECT_EQ(mtimeOf(file), past) << "an equal value leaves the file alone";
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "w", file.c_str()));
    EXPECT_NE(mtimeOf(file), past);
}

TEST_F(Profile, MissingFileGivesDefaultAndWritingCreatesIt) {
    const std::string missing = dir.file("missing.ini");
    EXPECT_EQ(getString("a", "b", "fallback ", missing), "fallback");
    // Without a file the default loses its trailing blanks but keeps its quotes; with a file,
    // quotes are stripped from it too.
    EXPECT_EQ(getString("a", "b", "\"q\"", missing), "\"q\"") << "no quote stripping then";
    char buffer[8];
    EXPECT_EQ(GetPrivateProfileSection("a", buffer, sizeof buffer, missing.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileInt("a", "b", 3, missing.c_str()), 3u);
    // Reading must not create the file; the first write does, but it creates no directories on the
    // way.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(WritePrivateProfileString("a", "b", "c", missing.c_str()));
    EXPECT_EQ(readFile(missing), "[a]\r\nb=c\r\n");
    EXPECT_FALSE(WritePrivateProfileString("a", "b", "c", dir.file("no/such/x.ini").c_str()))
        << "a file that cannot be created";
}

TEST_F(Profile, SectionHeaderWithoutBracketHidesTheRestButAWriteKeepsIt) {
    const std::string broken = dir.file("broken.ini");
    // The tail holds an unclosed header, a blank line and uneven spacing. Parsing stops at that
    // header, so even the well-formed [c] behind it is invisible, yet a rewrite must carry all of
    // it over unchanged.
    const std::string tail = "[broken\r\ny=2\r\n\r\n[c]\r\n  z = 3\r\n";
    writeFile(broken, "[a]\r\nx=1\r\n" + tail);
    EXPECT_EQ(getString("a", "x", "", broken), "1");
    EXPECT_EQ(getString("broken", "y", "hidden", broken), "hidden");
    EXPECT_EQ(getString("c", "z", "hidden", broken), "hidden");
    char buffer[64];
    GetPrivateProfileSectionNames(buffer, sizeof buffer, broken.c_str());
    EXPECT_EQ(listBytes(buffer, sizeof buffer), profileBytes("a\0\0"));

    EXPECT_TRUE(WritePrivateProfileString("a", "x", "5", broken.c_str()));
    EXPECT_EQ(readFile(broken), "[a]\r\nx=5\r\n" + tail);
    EXPECT_TRUE(WritePrivateProfileString("new", "k", "v", broken.c_str()));
    // The new section goes before the unread tail. Behind it, the section would be hidden as well
    // and the read that follows would not find it.
    EXPECT_EQ(readFile(broken), "[a]\r\nx=5\r\n[new]\r\nk=v\r\n" + tail);
    EXPECT_EQ(getString("new", "k", "", broken), "v");
}

TEST_F(Profile, LineBreaksAreRefusedAndChangeNothing) {
    const std::string before = readFile(file);
    // This read loads the file into the cache, so the last check of the test can tell whether a
    // refused write altered the cached copy.
    EXPECT_EQ(getString("Main", "Path", "", file), "single");
    struct Row {
        const char* section;
        const char* key;
        const char* value;
    };
    // A line break in a value would put the rest on a line of its own, to be read back as another
    // entry or header. Names are held to the same rule, also in calls that only delete, where key
    // or value is null.
    const Row rows[] = {
        {"Main", "Path", "two\nlines"}, {"Main", "Path", "cr\rhere"}, {"Main", "Pa\nth", "v"},
        {"Ma\r\nin", "Path", "v"},      {"Main\n", nullptr, nullptr}, {"Main", "Path\r", nullptr},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(WritePrivateProfileString(row.section, row.key, row.value, file.c_str()))
            << row.section;
        EXPECT_EQ(readFile(file), before);
    }
    // One bad entry refuses the whole call, so the valid "a=1" before it is not written either.
    EXPECT_FALSE(WritePrivateProfileSection("Main", "a=1\0b=two\nlines\0", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileSection("Ma\nin", "a=1\0", file.c_str()));
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(getString("Main", "Path", "", file), "single") << "the cache is unchanged too";
}

TEST_F(Profile, ChangesByAnotherProgramAreSeen) {
    EXPECT_EQ(getString("Main", "Path", "", file), "single");
    writeFile(file, "[Main]\r\nPath=changed\r\n");
    // The new stamp is older than the one first read, so any difference has to count as a change,
    // not only a later time.
    setMtime(file, time(nullptr) - 5000);
    EXPECT_EQ(getString("Main", "Path", "", file), "changed");
}

TEST_F(Profile, ARewriteWithinTheSameSecondIsSeen) {
    EXPECT_EQ(getString("Main", "Path", "", file), "single");
    const time_t stamp = mtimeOf(file);
    writeFile(file, "[Main]\r\nPath=changed\r\n");
    // With the whole second put back, the size and the nanoseconds are left to show the change.
    setMtime(file, stamp);
    EXPECT_EQ(getString("Main", "Path", "", file), "changed");
    // The write has to start from the file as it is now. Starting from the older cached copy would
    // put "single" back and lose the other change.
    EXPECT_TRUE(WritePrivateProfileString("Main", "Other", "1", file.c_str()));
    EXPECT_EQ(getString("Main", "Path", "", file), "changed")
        << "a write keeps the other program's change";
}

TEST_F(Profile, AnUnchangedStampKeepsTheCachedCopyUntilReleased) {
    const std::string same = dir.file("same.ini");
    writeFile(same, "[Main]\r\nPath=old\r\n");
    EXPECT_EQ(getString("Main", "Path", "", same), "old");
    const struct timespec stamp = exactMtimeOf(same);
    // "old" and "new" have the same length, so the size matches, and the next line restores the
    // stamp to the nanosecond.
    writeFile(same, "[Main]\r\nPath=new\r\n");
    setExactMtime(same, stamp);
    EXPECT_EQ(getString("Main", "Path", "", same), "old")
        << "nothing tells the versions apart: cached";
    // With section, key and value all null, the call drops the cached copy of the file. It returns
    // FALSE even so, so that result does not signal failure here.
    EXPECT_FALSE(WritePrivateProfileString(nullptr, nullptr, nullptr, same.c_str()));
    EXPECT_EQ(getString("Main", "Path", "", same), "new") << "released: read again";
}

TEST_F(Profile, TheCacheHoldsTenFiles) {
    // A file changed behind the cache with nothing to tell it by is still
    // served from the cache while it is one of the ten most recent, and read
    // again once ten other files have pushed it out.
    const std::string a = dir.file("a.ini");
    writeFile(a, "[s]\r\nk=old\r\n");
    std::vector<std::string> others;
    for (int i = 0; i < 10; ++i) {
        others.push_back(dir.file("other" + std::to_string(i) + ".ini"));
        writeFile(others.back(), "[s]\r\nk=" + std::to_string(i) + "\r\n");
    }
    EXPECT_EQ(getString("s", "k", "", a), "old");
    const struct timespec stamp = exactMtimeOf(a);
    writeFile(a, "[s]\r\nk=new\r\n");
    setExactMtime(a, stamp);
    // These nine files and a.ini make ten, which is just what the cache holds.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(getString("s", "k", "", others[i]), std::to_string(i));
    EXPECT_EQ(getString("s", "k", "", a), "old") << "nine others: still cached";
    // The first nine are cached already; the last is the eleventh file in use, and a.ini, by then
    // the least recently read, has to make room.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(getString("s", "k", "", others[i]), std::to_string(i));
    EXPECT_EQ(getString("s", "k", "", a), "new") << "ten others: pushed out and read again";
}

TEST_F(Profile, RewriteReplacesTheFileAndKeepsLinkAndPermissions) {
    const std::string target = dir.file("real.ini");
    const std::string link = dir.file("link.ini");
    writeFile(target, "[s]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    struct stat before;
    ASSERT_EQ(::stat(target.c_str(), &before), 0);

    // Renaming onto the path as given would replace the link with a plain file and leave its
    // target unchanged, so the link must be followed first.
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "2", link.c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(readFile(target), "[s]\r\nk=2\r\n");
    struct stat after;
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    // The old file still exists while the new one is written, so the two cannot share an inode
    // number. Writing in place would keep the number.
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file was renamed over the old one";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    // The three entries are test.ini from SetUp, real.ini and link.ini.
    EXPECT_EQ(entries, 3) << "no temporary file left behind";
}

TEST_F(Profile, WritingToADirectoryFails) {
    const std::string sub = dir.file("sub");
    std::filesystem::create_directory(sub);
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", sub.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(sub));
    // A directory reads like a file that does not exist, so the default comes back.
    EXPECT_EQ(getString("s", "k", "d", sub), "d");
}

TEST_F(Profile, DeletingKeysAndSections) {
    // Deleting something that is not there counts as success.
    EXPECT_TRUE(WritePrivateProfileString("Main", "absent", nullptr, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Absent", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(readFile(file), fixture("profile_input.ini")) << "nothing to delete: no rewrite";
    EXPECT_TRUE(WritePrivateProfileString("Main", "Path", nullptr, file.c_str()));
    EXPECT_EQ(getString("Main", "Path", "gone", file), "gone");
    EXPECT_TRUE(WritePrivateProfileString("Numbers", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(getString("Numbers", "count", "gone", file), "gone");
    EXPECT_EQ(readFile(file).find("[Numbers]"), std::string::npos);
    // A key without a section is refused; null for the section has a meaning only when key and
    // value are null too.
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", file.c_str()));
}

TEST_F(Profile, WriteSectionReplacesEveryKeyOfTheName) {
    // The name matches [Main] and [main] alike: the first takes the new keys and the second keeps
    // only its header. The entry without '=' is dropped and "y = 2" loses its blanks. The
    // literal's implicit terminator is the second NUL that ends the list.
    EXPECT_TRUE(WritePrivateProfileSection("main", "x=1\0no equals\0y = 2\0x=3\0", file.c_str()));
    char buffer[128];
    GetPrivateProfileSection("Main", buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(listBytes(buffer, sizeof buffer), profileBytes("x=1\0y=2\0x=3\0\0"))
        << "appended, duplicates kept";
    std::string text = readFile(file);
    EXPECT_NE(text.find("[Main]\r\nx=1\r\ny=2\r\nx=3\r\n[Numbers]"), std::string::npos);
    EXPECT_NE(text.find("[main]\r\n[Empty]"), std::string::npos) << "the second one emptied";
    // A null list removes the section with its header, unlike the emptied [main] above.
    EXPECT_TRUE(WritePrivateProfileSection("Main", nullptr, file.c_str()));
    EXPECT_EQ(getString("Main", "x", "gone", file), "gone");
    EXPECT_EQ(readFile(file).find("[Main]"), std::string::npos);
}

TEST_F(Profile, StructsCarryAChecksum) {
    const BYTE data[] = {0x01, 0x02, 0xAB};
    EXPECT_TRUE(WritePrivateProfileStruct("bin", "v", data, sizeof data, file.c_str()));
    // The last byte is the sum of the others, cut to 8 bits: 0x01 + 0x02 + 0xAB = 0xAE.
    EXPECT_EQ(getString("bin", "v", "", file), "0102ABAE");
    BYTE out[3] = {0, 0, 0};
    EXPECT_TRUE(GetPrivateProfileStruct("bin", "v", out, sizeof out, file.c_str()));
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[2], 0xAB);

    struct Row {
        const char* value;
        UINT size;
        bool expected;
    };
    // The text must have two digits for each byte of the asked size and two for the sum. Lower
    // case is accepted; a wrong sum, a wrong length or the 'X' is not. For size 0 only the sum is
    // left, and it must be 00.
    const Row rows[] = {
        {"0102abae", 3, true},    {"0102ABAF", 3, false}, {"0102AB", 3, false},
        {"0102ABAE00", 3, false}, {"0102AXAE", 3, false}, {"00", 0, true},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(WritePrivateProfileString("bin", "w", row.value, file.c_str()));
        // The filling shows that a failed read writes nothing, so a caller keeps the values it
        // had.
        BYTE got[4] = {0x55, 0x55, 0x55, 0x55};
        EXPECT_EQ(GetPrivateProfileStruct("bin", "w", got, row.size, file.c_str()) != 0,
                  row.expected)
            << row.value;
        if (!row.expected) {
            EXPECT_EQ(got[0], 0x55) << row.value << ": buffer untouched";
        }
    }
}

TEST_F(Profile, LinesEndAtCarriageReturnOnlyWithoutLineFeeds) {
    const std::string mac = dir.file("mac.ini");
    writeFile(mac, "[s]\rk = v\r\r[t]\rj=w");
    EXPECT_EQ(getString("s", "k", "", mac), "v");
    EXPECT_EQ(getString("t", "j", "", mac), "w");
    const std::string mixed = dir.file("mixed.ini");
    // The single line feed turns off the carriage return as a line end for the whole file, so
    // "k=v" belongs to the header line and is no key.
    writeFile(mixed, "[s]\rk=v\n");
    EXPECT_EQ(getString("s", "k", "none", mixed), "none") << "one line: a header with junk";
}

TEST_F(Profile, ThreadsWritingOneFileLoseNoUpdate) {
    const std::string shared = dir.file("shared.ini");
    constexpr int kThreads = 4;
    constexpr int kWrites = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own section but all share one file. A write reads, changes and
            // replaces the whole file, so two overlapping writes without a lock would lose one of
            // the keys.
            const std::string section = "t" + std::to_string(t);
            for (int i = 0; i < kWrites; ++i) {
                const std::string key = "k" + std::to_string(i);
                WritePrivateProfileString(section.c_str(), key.c_str(), key.c_str(),
                                          shared.c_str());
                char buffer[16];
                GetPrivateProfileString(section.c_str(), key.c_str(), "", buffer, sizeof buffer,
                                        shared.c_str());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Dropping the cached copy makes the checks read the file itself, so all 40 keys must have
    // reached the disk.
    ASSERT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, shared.c_str()) == FALSE);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string key = "k" + std::to_string(i);
            EXPECT_EQ(getString(("t" + std::to_string(t)).c_str(), key.c_str(), "", shared), key)
                << t << " " << i;
        }
    }
}

TEST_F(Profile, WinIniIsTheDefaultFile) {
    char buffer[16];
    // These calls take no file name. The section name is an unlikely one, so the defaults are
    // expected whether or not a win.ini exists.
    EXPECT_EQ(GetProfileString("kiv-test-no-section", "k", "d", buffer, sizeof buffer), 1u);
    EXPECT_STREQ(buffer, "d");
    EXPECT_EQ(GetProfileInt("kiv-test-no-section", "k", 4), 4u);
}

}  // namespace
