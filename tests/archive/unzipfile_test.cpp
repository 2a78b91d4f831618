/*
 * Checks what callers of CUnzipFile can rely on, from opening an archive to the error code a
 * failure leaves behind, and then the stream class beneath it. The usual path is Open, which puts
 * the reader on the first entry, LocateFile or GoToNextFile to pick another, then OpenCurrentFile,
 * ReadCurrentFile and CloseCurrentFile, where the CRC verdict falls. Archives are fixtures, or are
 * built or patched byte by byte in a temporary folder so that a refusal can be tied to one changed
 * field. The last error stays in the reader between calls, so tests clear it where an older code
 * could pass for a new one.
 */
#include "archive/unzipfile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <ctime>
#include <string>

#include "support/temp_dir.h"
#include "zip_checks.h"
#include "zip_fixtures.h"

namespace {

using ziptest::Fixture;

// Opens the archive and makes the named entry current and open.
std::string ReadEntry(CUnzipFile& zip, const char* name, int& result) {
    // Remains when the entry is not found or does not open, so a caller comparing result with a
    // byte count cannot take that for an empty entry.
    result = -1000;
    if (!zip.LocateFile(name) || !zip.OpenCurrentFile()) return "<not opened>";
    std::string data = ziptest::ReadAll(zip, 4096, result);
    // A CRC mismatch shows up only here, after the data was delivered, so a failed close replaces
    // the result of the reads with the error code.
    if (!zip.CloseCurrentFile()) result = zip.GetLastError();
    return data;
}

TEST(UnzipFile, EveryFixtureListsAndReadsAsPythonSays) {
    auto listing = ziptest::PythonListing();
    // An empty or cut listing would let the loop below pass without testing anything.
    ASSERT_GE(listing.size(), 10u);
    for (const auto& [fixture, listed] : listing) {
        CUnzipFile zip;
        bool opened = zip.Open(Fixture(fixture).c_str());
        // Compared in both directions: an archive the listing marks as unreadable must be refused
        // here too.
        ASSERT_EQ(opened, listed.opens) << fixture;
        if (!opened) continue;
        ziptest::ExpectMatchesListing(zip, fixture, listed);
    }
}

TEST(UnzipFile, ContentsOfStoredAndDeflatedEntries) {
    for (const char* fixture : {"basic.zip", "sfx.zip"}) {
        SCOPED_TRACE(fixture);
        CUnzipFile zip(Fixture(fixture).c_str());
        ASSERT_FALSE(zip.IsClosed());
        int result;
        EXPECT_EQ(ReadEntry(zip, "readme.txt", result), ziptest::kReadme);
        EXPECT_EQ(result, 20);
        EXPECT_EQ(ReadEntry(zip, "data/big.bin", result), ziptest::kBig);
        EXPECT_EQ(ReadEntry(zip, "data/sub/deep.txt", result), ziptest::Deep());
        EXPECT_EQ(ReadEntry(zip, ziptest::kChineseName.c_str(), result), ziptest::kChineseText);
        EXPECT_EQ(ReadEntry(zip, "empty.txt", result), "");
        EXPECT_EQ(result, 0);

        char comment[64];
        // The count leaves out the terminator: "kiv archive comment" is 19 characters, and the
        // 64-byte buffer has room for the zero that EXPECT_STREQ needs.
        EXPECT_EQ(zip.GetGlobalComment(comment, sizeof(comment)), 19);
        EXPECT_STREQ(comment, "kiv archive comment");
        // With a buffer that is too small the result is the number of bytes copied, not the full
        // length of 19. The check below passes the length itself because three bytes leave no room
        // for a terminator.
        EXPECT_EQ(zip.GetGlobalComment(comment, 3), 3);
        EXPECT_EQ(std::string(comment, 3), "kiv");
    }
}

TEST(UnzipFile, ReadsInPiecesOfAnySize) {
    CUnzipFile zip(Fixture("basic.zip").c_str());
    // The sizes run from a single byte to more than the whole 40,000-byte entry, with odd ones
    // between, so that pieces end at many different places in the data.
    for (unsigned piece : {1u, 7u, 4095u, 16385u, 100000u}) {
        ASSERT_TRUE(zip.LocateFile("data/big.bin"));
        ASSERT_TRUE(zip.OpenCurrentFile());
        // The position belongs to the open entry: each round opens the same entry again and must
        // start from 0, not from the 40000 the last round ended on.
        EXPECT_EQ(zip.Tell(), 0);
        int result = 0;
        EXPECT_EQ(ziptest::ReadAll(zip, piece, result), ziptest::kBig) << piece;
        EXPECT_EQ(zip.Tell(), 40000);
        EXPECT_TRUE(zip.Eof());
        // Reading on at the end gives 0, not an error. The result variable only serves as a spare
        // buffer here.
        EXPECT_EQ(zip.ReadCurrentFile(&result, sizeof(result)), 0);
        // The entry was read to its end, so this close also confirms the CRC over pieces of every
        // size.
        EXPECT_TRUE(zip.CloseCurrentFile());
    }
}

TEST(UnzipFile, EntryInfoFromTheCentralHeader) {
    CUnzipFile zip(Fixture("basic.zip").c_str());
    ASSERT_TRUE(zip.LocateFile("extra.txt"));
    UNZIP_FILE_INFO info{};
    char name[5];
    unsigned char extra[16] = {};
    // Starts with an 'x' so that the empty comment expected below proves a terminator was written.
    char comment[8] = {'x'};
    ASSERT_TRUE(zip.GetCurrentFileInfo(&info, name, sizeof(name), extra, sizeof(extra), comment, sizeof(comment)));
    // The name is cut to the buffer and then not terminated.
    EXPECT_EQ(std::string(name, 5), "extra");
    // A two-byte id, the length 4 in little-endian order, then four bytes of data. The literal is
    // split because a hex escape would otherwise swallow the "abcd" behind it, and memcmp is used
    // because the field contains a zero byte.
    EXPECT_EQ(std::memcmp(extra,
                          "\x99\x99\x04\x00"
                          "abcd",
                          8),
              0);
    EXPECT_STREQ(comment, "");
    EXPECT_EQ(info.nExtraLength, 8u);
    // 2021-06-15 13:45:30: date (41 << 9 | 6 << 5 | 15), time (13 << 11 | 45 << 5 | 15).
    EXPECT_EQ(info.nDosDate, (0x52CFull << 16) | 0x6DAF);
    // struct tm counts years from 1900 and months from 0, so 121 and 5 mean June 2021.
    std::tm tm{};
    tm.tm_year = 121;
    tm.tm_mon = 5;
    tm.tm_mday = 15;
    tm.tm_hour = 13;
    tm.tm_min = 45;
    tm.tm_sec = 30;
    // DOS times carry no zone and are taken as local time. With -1 mktime decides about daylight
    // saving itself, so the expected value fits whatever zone the test runs in.
    tm.tm_isdst = -1;
    EXPECT_EQ(info.nModifyTime, static_cast<std::uint32_t>(std::mktime(&tm)));
    // The upper 16 bits hold the Unix mode. The expected value is 0644 alone, as the mask removes
    // the file type bit 0100000.
    EXPECT_EQ(info.nExternalAttrib >> 16, 0100644u & 0777u);
}

TEST(UnzipFile, LocalExtraField) {
    CUnzipFile zip(Fixture("basic.zip").c_str());
    // The local header is reached through an open entry; being on a current one is not enough.
    EXPECT_EQ(zip.GetLocalExtrafield(nullptr, 0), -1);
    EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_PARAM);
    ASSERT_TRUE(zip.LocateFile("extra.txt"));
    ASSERT_TRUE(zip.OpenCurrentFile());
    // A null buffer asks how many bytes are still unread and consumes none of them.
    EXPECT_EQ(zip.GetLocalExtrafield(nullptr, 0), 8);
    char part[8] = {};
    // Each call continues where the last one stopped: 3 of the 8 bytes are taken here, so 5 remain
    // for the calls below.
    EXPECT_EQ(zip.GetLocalExtrafield(part, 3), 3);
    EXPECT_EQ(std::string(part, 3), "\x99\x99\x04");
    EXPECT_EQ(zip.GetLocalExtrafield(nullptr, 0), 5);
    EXPECT_EQ(zip.GetLocalExtrafield(part, sizeof(part)), 5);
    // The rest begins with the zero high byte of the length field, so both strings need an
    // explicit size; built from a plain literal the expected one would be empty.
    EXPECT_EQ(std::string(part, 5), std::string("\x00"
                                                "abcd",
                                                5));
    EXPECT_EQ(zip.GetLocalExtrafield(part, sizeof(part)), 0);
    char data[4];
    // The extra field has a position of its own: reading it to the end leaves the data at its
    // first byte. Four bytes are asked for and the entry has one.
    EXPECT_EQ(zip.ReadCurrentFile(data, sizeof(data)), 1);
    EXPECT_EQ(data[0], 'x');
}

TEST(UnzipFile, NoOpenEntry) {
    CUnzipFile zip(Fixture("basic.zip").c_str());
    char buffer[4];
    EXPECT_EQ(zip.ReadCurrentFile(buffer, sizeof(buffer)), -1);
    EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_PARAM);
    // Cleared after each check, since the same code is expected every time and an old one would
    // hide a call that sets nothing.
    zip.SetLastError(0);
    EXPECT_EQ(zip.Tell(), -1);
    EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_PARAM);
    zip.SetLastError(0);
    // Reports the end although nothing is open, so a loop that runs until Eof stops; the error
    // code tells this from a real end.
    EXPECT_TRUE(zip.Eof());
    EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_PARAM);
    zip.SetLastError(0);
    // Closing with nothing open returns false but, unlike the calls above, records no error.
    EXPECT_FALSE(zip.CloseCurrentFile());
    EXPECT_EQ(zip.GetLastError(), 0);
    // Works without LocateFile because opening the archive has made its first entry current.
    ASSERT_TRUE(zip.OpenCurrentFile());
    EXPECT_EQ(zip.ReadCurrentFile(nullptr, 4), 0);
    EXPECT_EQ(zip.ReadCurrentFile(buffer, 0), 0);
}

TEST(UnzipFile, WalkingTheDirectory) {
    CUnzipFile zip;
    EXPECT_TRUE(zip.IsClosed());
    EXPECT_FALSE(zip.GoToNextFile());
    EXPECT_FALSE(zip.LocateFile("readme.txt"));
    ASSERT_TRUE(zip.Open(Fixture("dup.zip").c_str()));
    // A reader that is already open refuses a second archive and keeps the first: the steps
    // counted below are those of dup.zip.
    EXPECT_FALSE(zip.Open(Fixture("basic.zip").c_str()));
    int steps = 0;
    while (zip.GoToNextFile()) ++steps;
    // dup.zip has four entries, two of them named a.txt. The reader starts on the first, so there
    // are three moves.
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(zip.GoToNextFile());
    zip.Close();
    EXPECT_TRUE(zip.IsClosed());
    EXPECT_FALSE(zip.OpenCurrentFile());
    EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_PARAM);
    // After Close the same object can take another archive.
    EXPECT_TRUE(zip.Open(Fixture("basic.zip").c_str()));
}

TEST(UnzipFile, LocateFileIsExactAndKeepsTheCurrentEntryOnFailure) {
    CUnzipFile zip(Fixture("basic.zip").c_str());
    ASSERT_TRUE(zip.LocateFile("data/sub/deep.txt"));
    // Case counts, and so does the whole name: "data/sub" is merely the start of an entry's path.
    EXPECT_FALSE(zip.LocateFile("README.TXT"));
    EXPECT_FALSE(zip.LocateFile("data/sub"));
    // A name that is not there is an ordinary answer and sets no error code.
    EXPECT_EQ(zip.GetLastError(), 0);
    // The entry found before is still current, data and all.
    UNZIP_FILE_INFO info{};
    char name[64];
    ASSERT_TRUE(zip.GetCurrentFileInfo(&info, name, sizeof(name), nullptr, 0, nullptr, 0));
    EXPECT_STREQ(name, "data/sub/deep.txt");
    int result;
    ASSERT_TRUE(zip.OpenCurrentFile());
    EXPECT_EQ(ziptest::ReadAll(zip, 512, result), ziptest::Deep());

    // 255 characters is the longest name accepted. With 256 the call fails as a bad parameter; one
    // character less makes it a valid search that finds nothing and leaves the code at 0.
    std::string longName(256, 'n');
    EXPECT_FALSE(zip.LocateFile(longName.c_str()));
    EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_PARAM);
    zip.SetLastError(0);
    longName.pop_back();
    EXPECT_FALSE(zip.LocateFile(longName.c_str()));
    EXPECT_EQ(zip.GetLastError(), 0);

    CUnzipFile dup(Fixture("dup.zip").c_str());
    ASSERT_TRUE(dup.LocateFile("a.txt"));
    // The first a.txt is already current, yet the search does not move on to the second: with
    // equal names the earliest entry wins.
    EXPECT_EQ(ReadEntry(dup, "a.txt", result), "first");
}

TEST(UnzipFile, UnknownMethodIsRefused) {
    CUnzipFile zip(Fixture("method12.zip").c_str());
    ASSERT_TRUE(zip.LocateFile("bz.txt"));
    // The method is checked when the entry is opened, not when it is located, and the refusal
    // leaves the reader usable for the entry read below.
    EXPECT_FALSE(zip.OpenCurrentFile());
    EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_BADZIP);
    int result;
    EXPECT_EQ(ReadEntry(zip, "plain.txt", result), ziptest::kReadme);
}

TEST(UnzipFile, WrongCrcDeliversEverythingThenFailsTheClose) {
    CUnzipFile zip(Fixture("badcrc.zip").c_str());
    for (const char* name : {"bad.txt", "bad2.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(zip.LocateFile(name));
        ASSERT_TRUE(zip.OpenCurrentFile());
        int result;
        std::string data = ziptest::ReadAll(zip, 4096, result);
        EXPECT_EQ(data, std::string(name) == "bad.txt" ? ziptest::kReadme : ziptest::Deep());
        // Makes sure the code checked below comes from the close and not from the reads.
        zip.SetLastError(0);
        EXPECT_FALSE(zip.CloseCurrentFile());
        EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_CRC);
    }
    // Closed before the end, the entry is not checked.
    ASSERT_TRUE(zip.LocateFile("bad.txt"));
    ASSERT_TRUE(zip.OpenCurrentFile());
    char part[5];
    EXPECT_EQ(zip.ReadCurrentFile(part, sizeof(part)), 5);
    zip.SetLastError(0);
    EXPECT_TRUE(zip.CloseCurrentFile());
    // Opening the next entry, or closing the reader, checks the one open.
    ASSERT_TRUE(zip.OpenCurrentFile());
    // 20 bytes is the full length of bad.txt, so this time the CRC is due although
    // CloseCurrentFile is not called.
    std::string whole(20, '\0');
    EXPECT_EQ(zip.ReadCurrentFile(whole.data(), 20), 20);
    // Close runs the check for the entry still open, and the error code outlives the archive.
    zip.Close();
    EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_CRC);
}

TEST(UnzipFile, EncryptedEntryIsRefused) {
    CUnzipFile zip(Fixture("encrypted.zip").c_str());
    EXPECT_FALSE(zip.OpenCurrentFile());
    EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_BADZIP);
}

TEST(UnzipFile, DataCutShortIsAnError) {
    CUnzipFile stored(Fixture("truncated_stored.zip").c_str());
    ASSERT_TRUE(stored.OpenCurrentFile());
    char buffer[4096];
    // The read returns the negative error code itself, not the count of bytes that were still
    // there.
    EXPECT_EQ(stored.ReadCurrentFile(buffer, sizeof(buffer)), UNZIP_ERR_BADZIP);
    EXPECT_EQ(stored.GetLastError(), UNZIP_ERR_BADZIP);

    CUnzipFile deflated(Fixture("truncated_deflated.zip").c_str());
    ASSERT_TRUE(deflated.OpenCurrentFile());
    int result;
    std::string data = ziptest::ReadAll(deflated, 4096, result);
    EXPECT_LT(result, 0);
    EXPECT_LT(data.size(), ziptest::kBig.size());
    // Bytes are still owed, so this is not the end. A loop that waits for Eof alone would not stop
    // on damaged data; it has to look at the read result as well.
    EXPECT_FALSE(deflated.Eof());
}

TEST(UnzipFile, EntriesShorterThanTheirHeadersFail) {
    kivtest::TempDir dir;
    const std::string path = dir.file("short.zip");
    kivtest::writeFile(path, ziptest::ShortArchive());
    CUnzipFile zip(path.c_str());
    ziptest::ExpectShortEntriesFail(zip);
}

TEST(UnzipFile, MismatchedLocalHeaderIsRefused) {
    ziptest::StoredZip writer;
    std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>("abc"), 3));
    writer.Add("a.txt", "abc", crc);
    std::string bytes = writer.Finish();
    // find returns the first match, which is the name in the local header; the copy in the central
    // directory stays "a.txt".
    bytes[bytes.find("a.txt")] = 'b';  // the local name differs; its length does not
    kivtest::TempDir dir;
    kivtest::writeFile(dir.file("ok.zip"), bytes);
    // Only the length of the local name is compared.
    CUnzipFile ok(dir.file("ok.zip").c_str());
    EXPECT_TRUE(ok.OpenCurrentFile());

    // The archive starts with the local header, so offset 26 is the low byte of its name length.
    // It goes from 5 to 4 while the central directory still says 5.
    bytes[26] = 4;  // local name length
    kivtest::writeFile(dir.file("bad.zip"), bytes);
    CUnzipFile bad(dir.file("bad.zip").c_str());
    EXPECT_FALSE(bad.OpenCurrentFile());
    EXPECT_EQ(bad.GetLastError(), UNZIP_ERR_BADZIP);
}

// The end record is searched for only in the last 65,535 bytes, so a
// comment or trailing bytes that push it further back hide the archive.
TEST(UnzipFile, EndRecordWithinTheLast65535Bytes) {
    std::string base = kivtest::readFile(Fixture("dup.zip"));
    // The record is 22 bytes long when it has no comment. Finding it exactly there shows that the
    // last two bytes of the file are the comment length, which the lambda below relies on.
    ASSERT_EQ(base.substr(base.size() - 22, 4), "PK\x05\x06");
    // Stores n in the comment length, low byte first, and appends n characters. For 65513, or
    // 0xFFE9, the bytes are E9 and FF; with the 22 bytes of the record this puts its start 65,535
    // bytes before the end.
    auto withComment = [&](std::size_t n) {
        std::string bytes = base;
        bytes[bytes.size() - 2] = static_cast<char>(n & 0xFF);
        bytes[bytes.size() - 1] = static_cast<char>(n >> 8);
        return bytes + std::string(n, 'c');
    };
    struct Case {
        const char* note;
        std::string bytes;
        bool opens;
    } cases[] = {
        {"record 65,535 bytes before the end", withComment(65513), true},
        {"record 65,536 bytes before the end", withComment(65514), false},
        {"70 KB behind the record", base + std::string(70000, 'x'), false},
        {"no record at all", std::string(1000, 'x'), false},
        {"empty file", std::string(), false},
    };
    kivtest::TempDir dir;
    for (const Case& c : cases) {
        kivtest::writeFile(dir.file("c.zip"), c.bytes);
        CUnzipFile zip;
        EXPECT_EQ(zip.Open(dir.file("c.zip").c_str()), c.opens) << c.note;
        // A failed Open leaves the reader closed.
        EXPECT_EQ(zip.IsClosed(), !c.opens) << c.note;
        if (!c.opens) {
            EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_BADZIP) << c.note;
        }
    }
    CUnzipFile zip;
    kivtest::writeFile(dir.file("c.zip"), withComment(65513));
    ASSERT_TRUE(zip.Open(dir.file("c.zip").c_str()));
    std::string comment(70000, '\0');
    // The length needs all 16 bits of its field; read as a signed number it would come out
    // negative.
    EXPECT_EQ(zip.GetGlobalComment(comment.data(), static_cast<int>(comment.size())), 65513);
    EXPECT_EQ(comment.substr(0, 65514), std::string(65513, 'c') + '\0');
    int result;
    EXPECT_EQ(ReadEntry(zip, "c.txt", result), "c");
}

TEST(UnzipFile, InconsistentEndRecordIsRefused) {
    std::string base = kivtest::readFile(Fixture("dup.zip"));
    std::size_t end = base.size() - 22;
    kivtest::TempDir dir;
    // These are the number of this disk, the disk where the directory starts, the entry count for
    // this disk and the directory offset. Adding 1 to the third, for example, makes it 5 while the
    // total behind it stays 4.
    for (std::size_t at : {end + 4, end + 6, end + 8, end + 16}) {
        std::string bytes = base;
        bytes[at] = static_cast<char>(bytes[at] + 1);
        kivtest::writeFile(dir.file("e.zip"), bytes);
        CUnzipFile zip;
        EXPECT_FALSE(zip.Open(dir.file("e.zip").c_str())) << at - end;
        EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_BADZIP) << at - end;
    }
    EXPECT_FALSE(CUnzipFile().Open(dir.file("missing.zip").c_str()));
}

TEST(UnzipFile, BadCentralHeaderSignature) {
    std::string bytes = kivtest::readFile(Fixture("dup.zip"));
    // Starts one byte past the first central header signature, so it finds that of the second
    // entry.
    std::size_t second = bytes.find("PK\x01\x02", bytes.find("PK\x01\x02") + 1);
    bytes[second + 3] = 9;
    kivtest::TempDir dir;
    kivtest::writeFile(dir.file("s.zip"), bytes);
    // Opening reads the first central header, which is intact, so the damage to the second goes
    // unnoticed until the walk gets there.
    CUnzipFile zip(dir.file("s.zip").c_str());
    ASSERT_FALSE(zip.IsClosed());
    EXPECT_TRUE(zip.GoToNextFile());  // moved on, but the header did not read
    EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_BADZIP);
    EXPECT_FALSE(zip.OpenCurrentFile());
    // The next header is found through the lengths in this one, so the walk cannot go past a
    // header that did not read.
    EXPECT_FALSE(zip.GoToNextFile());
}

TEST(UnzipFile, StreamClassReadsTheFile) {
    CUnzipFile::CStdInFile stream;
    EXPECT_TRUE(stream.IsClosed());
    char byte;
    // A closed stream gives zero bytes and zero length.
    EXPECT_EQ(stream.Read(&byte, 1), 0u);
    EXPECT_EQ(stream.GetLength(), 0u);
    EXPECT_FALSE(stream.Write("x", 1));
    ASSERT_TRUE(stream.Open(Fixture("dup.zip").c_str()));
    EXPECT_EQ(stream.GetLength(), 381u);
    EXPECT_STREQ(stream.GetPath(), Fixture("dup.zip").c_str());
    // Skips the letters "PK", leaving the last two bytes of a local header signature to be read.
    stream.Seek(2);
    char two[2];
    EXPECT_EQ(stream.Read(two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), std::string("\x03\x04", 2));
    EXPECT_FALSE(stream.Write("x", 1));  // opened for reading only
    stream.Close();
    EXPECT_TRUE(stream.IsClosed());
}

}  // namespace
