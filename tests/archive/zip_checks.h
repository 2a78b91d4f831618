// Checks that run the same way on both zip readers.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "archive/unzipbase.h"
#include "zip_fixtures.h"

namespace ziptest {

// Reads the open entry whole in pieces of nPiece bytes. Returns the bytes,
// and the first negative result in rResult (else the total).
inline std::string ReadAll(CUnzipBase& zip, unsigned nPiece, int& rResult) {
    std::string out;
    std::string piece(nPiece, '\0');
    rResult = 0;
    for (;;) {
        int n = zip.ReadCurrentFile(piece.data(), nPiece);
        if (n < 0) {
            rResult = n;
            return out;
        }
        if (n == 0) break;
        out.append(piece.data(), static_cast<std::size_t>(n));
    }
    rResult = static_cast<int>(out.size());
    return out;
}

// Walks the archive the reader has open and compares every entry with
// Python's listing; each entry Python could read must read whole here with
// its CRC, and each it could not must fail here with an error code.
inline void ExpectMatchesListing(CUnzipBase& zip, const std::string& fixture, const ListedArchive& listed) {
    UNZIP_GLOBAL_INFO global{};
    zip.GetGlobalInfo(global);
    EXPECT_EQ(global.nEntryCount, listed.entries.size()) << fixture;
    EXPECT_EQ(global.nCommentSize, listed.commentSize) << fixture;
    ASSERT_TRUE(zip.GoToFirstFile()) << fixture;
    std::size_t i = 0;
    do {
        ASSERT_LT(i, listed.entries.size()) << fixture;
        const ListedEntry& want = listed.entries[i];
        SCOPED_TRACE(fixture + ": " + want.name);
        UNZIP_FILE_INFO info{};
        char name[300];
        ASSERT_TRUE(zip.GetCurrentFileInfo(&info, name, sizeof(name), nullptr, 0, nullptr, 0));
        EXPECT_EQ(std::string(name), want.name);
        EXPECT_EQ(info.nMethod, want.method);
        EXPECT_EQ(info.nCrc, want.crc);
        EXPECT_EQ(info.nCompressedSize, want.compressed);
        EXPECT_EQ(info.nUncompressedSize, want.size);
        EXPECT_EQ(info.nFlag, want.flags);
        EXPECT_EQ(info.nNameLength, want.name.size());

        zip.SetLastError(0);
        bool supported = want.method == 0 || want.method == 8;
        bool opened = zip.OpenCurrentFile();
        if (want.readable && supported) {
            ASSERT_TRUE(opened);
            int result = 0;
            std::string data = ReadAll(zip, 4096, result);
            EXPECT_EQ(result, static_cast<int>(want.size));
            EXPECT_TRUE(zip.Eof());
            EXPECT_TRUE(zip.CloseCurrentFile());
            EXPECT_EQ(zip.GetLastError(), 0);
        } else if (opened) {
            int result = 0;
            ReadAll(zip, 4096, result);
            bool closed = zip.CloseCurrentFile();
            EXPECT_TRUE(result < 0 || !closed) << "an unreadable entry read as a good one";
            EXPECT_NE(zip.GetLastError() == 0 && result >= 0, true);
        } else {
            EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_BADZIP);
        }
        ++i;
    } while (zip.GoToNextFile());
    EXPECT_EQ(i, listed.entries.size()) << fixture;
}

// Raw deflate (no zlib header), as zip entries hold it.
inline std::string RawDeflate(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::uint32_t Crc(const std::string& data) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Entries whose headers state more bytes than their data holds, and one
// that is whole.
struct ShortEntry {
    const char* name;
    const char* note;
};
inline const ShortEntry kShortEntries[] = {
    {"stored.txt", "stored data shorter than its size"},
    {"deflated.txt", "a deflate stream that ends before its size"},
    {"empty.txt", "no data at all for a size of 5"},
};
inline std::string ShortArchive() {
    StoredZip writer;
    writer.Add("stored.txt", "abc", Crc("abc"), 0, 10);
    writer.Add("deflated.txt", RawDeflate("hello hello hello"), Crc("hello hello hello"), 8, 40);
    writer.Add("empty.txt", "", Crc(""), 0, 5);
    writer.Add("whole.txt", "whole", Crc("whole"));
    return writer.Finish();
}

// A short entry fails every read once its data has run out, and its close,
// whatever the piece size; the whole entry beside it reads and closes.
inline void ExpectShortEntriesFail(CUnzipBase& zip) {
    for (const ShortEntry& entry : kShortEntries) {
        for (unsigned piece : {4096u, 2u}) {
            SCOPED_TRACE(std::string(entry.note) + ", pieces of " + std::to_string(piece));
            ASSERT_TRUE(zip.LocateFile(entry.name));
            ASSERT_TRUE(zip.OpenCurrentFile());
            zip.SetLastError(0);
            int result = 0;
            ReadAll(zip, piece, result);
            EXPECT_EQ(result, UNZIP_ERR_BADZIP);
            EXPECT_FALSE(zip.Eof());
            char more[4];
            EXPECT_EQ(zip.ReadCurrentFile(more, sizeof more), UNZIP_ERR_BADZIP) << "and every read after";
            zip.SetLastError(0);
            EXPECT_FALSE(zip.CloseCurrentFile());
            EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_BADZIP);
        }
    }
    ASSERT_TRUE(zip.LocateFile("whole.txt"));
    ASSERT_TRUE(zip.OpenCurrentFile());
    zip.SetLastError(0);
    int result = 0;
    EXPECT_EQ(ReadAll(zip, 4096, result), "whole");
    EXPECT_TRUE(zip.CloseCurrentFile());
    EXPECT_EQ(zip.GetLastError(), 0);
}

}  // namespace ziptest
