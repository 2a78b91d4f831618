// Checks that run the same way on both zip readers.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace ziptest
