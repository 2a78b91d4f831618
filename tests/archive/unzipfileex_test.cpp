/*
 * Checks what CUnzipFileEx adds to the plain reader: a cache of entry names for LocateFile and an
 * optional copy of the archive in memory. A search asks the cache first, then scans on from the
 * resume point, caching each name it passes, so what a lookup finds can depend on the lookups
 * before it. The tests watch this through a subclass that exposes the counters. To tell the memory
 * copy from the file they overwrite the file after opening and look at which bytes come back.
 */
#include "archive/unzipfileex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "zip_checks.h"
#include "zip_fixtures.h"

namespace {

using ziptest::Fixture;

// Shows the name caches and the resume point to the tests.
class CachedUnzip : public CUnzipFileEx {
public:
    using CUnzipFileEx::CUnzipFileEx;
    // Counts different names, not entries: two entries with one name count once.
    int CachedNames() const { return m_positionCache.m_nCount; }
    bool NamesComplete() const { return m_bNamesComplete; }
    // Number of the entry, counted from 0, from which the next scan goes on.
    std::uint64_t ResumeNumber() const { return m_nResumeNumber; }
    std::uint64_t CachedNumber(const char* name) const {
        // A number no entry has, so that a name missing from the cache is not taken for entry 0.
        std::uint64_t number = ~0ull;
        m_numberCache.Lookup(name, number);
        return number;
    }
    std::string CurrentName() {
        char name[300];
        return GetCurrentFileInfo(nullptr, name, sizeof(name), nullptr, 0, nullptr, 0) ? name : "<none>";
    }
    // The resource reader's way: find, size the buffer, read, close.
    std::string ReadResource(const char* name) {
        if (!LocateFile(name) || !OpenCurrentFile()) return "<missing>";
        // The size comes from the entry's header, so one read has to deliver the whole entry; a
        // shorter result counts as a failure below.
        std::string data(static_cast<std::size_t>(GetCurrentFileSize()), '\0');
        int n = ReadCurrentFile(data.data(), static_cast<unsigned>(data.size()));
        // Closes before the count is judged, so a bad read does not leave the entry open for the
        // next call.
        bool closed = CloseCurrentFile();
        if (n != static_cast<int>(data.size()) || !closed) return "<bad read>";
        return data;
    }
};

// Overwrites the file in place (same inode), as a package replaced under a
// reader that keeps it open would be.
void Scribble(const std::string& path) {
    // "r+b" keeps the file and its length; "wb" would cut it to nothing first. A fatal assertion
    // needs a function returning void and ends only this helper, not the test that called it.
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::string zeros(kivtest::readFile(path).size(), '\0');
    std::fwrite(zeros.data(), 1, zeros.size(), f);
    std::fclose(f);
}

TEST(UnzipFileEx, EveryFixtureListsAndReadsAsPythonSaysInBothModes) {
    auto listing = ziptest::PythonListing();
    for (bool inMemory : {false, true}) {
        for (const auto& [fixture, listed] : listing) {
            CUnzipFileEx zip;
            bool opened = zip.Open(Fixture(fixture).c_str(), inMemory);
            ASSERT_EQ(opened, listed.opens) << fixture << (inMemory ? " in memory" : "");
            if (opened) ziptest::ExpectMatchesListing(zip, fixture, listed);
        }
    }
}

TEST(UnzipFileEx, LastThenFirstIsAnsweredFromTheCache) {
    CachedUnzip zip(Fixture("basic.zip").c_str());
    ASSERT_FALSE(zip.IsClosed());
    EXPECT_EQ(zip.CachedNames(), 0);
    EXPECT_EQ(zip.ReadResource("extra.txt"), "x");
    // extra.txt is the last of seven entries, number 6, and the scan cached the names it passed as
    // well as the match.
    EXPECT_EQ(zip.CachedNames(), 7);
    EXPECT_EQ(zip.ResumeNumber(), 6u);
    // The scan stopped at its match and did not run past the end, so the cache does not yet count
    // as complete, although it holds every name.
    EXPECT_FALSE(zip.NamesComplete());
    EXPECT_EQ(zip.CachedNumber("readme.txt"), 0u);
    EXPECT_EQ(zip.CachedNumber("data/big.bin"), 3u);

    // A scan from the resume point could not find it: this is the cache.
    EXPECT_EQ(zip.ReadResource("readme.txt"), ziptest::kReadme);
    // An answer from the cache moves the current entry but not the resume point.
    EXPECT_EQ(zip.ResumeNumber(), 6u);
    EXPECT_FALSE(zip.NamesComplete());
    EXPECT_EQ(zip.ReadResource("data/big.bin"), ziptest::kBig);
    EXPECT_EQ(zip.GetCurrentFileSize(), 40000u);
}

TEST(UnzipFileEx, ScansResumeWhereTheLastOneEnded) {
    CachedUnzip zip(Fixture("basic.zip").c_str());
    ASSERT_TRUE(zip.LocateFile("dir/"));
    // dir/ is entry 2, so the scan passed numbers 0, 1 and 2.
    EXPECT_EQ(zip.CachedNames(), 3);
    EXPECT_EQ(zip.ResumeNumber(), 2u);
    ASSERT_TRUE(zip.LocateFile("data/sub/deep.txt"));
    // Going on from entry 2 adds just entries 3 and 4, which makes five names.
    EXPECT_EQ(zip.CachedNames(), 5);
    EXPECT_EQ(zip.ResumeNumber(), 4u);
    // Entries before the resume point that were never passed are not found
    // by a scan once the end is reached; here all of them had been passed.
    EXPECT_TRUE(zip.LocateFile("empty.txt"));
    EXPECT_EQ(zip.CurrentName(), "empty.txt");
}

TEST(UnzipFileEx, MissingNameScansOnceThenFailsFromTheCache) {
    CachedUnzip zip(Fixture("basic.zip").c_str());
    ASSERT_TRUE(zip.LocateFile("data/big.bin"));
    // No match, so the scan runs to the end of the directory, which is what marks the names as
    // complete.
    EXPECT_FALSE(zip.LocateFile("nothing.txt"));
    EXPECT_TRUE(zip.NamesComplete());
    EXPECT_EQ(zip.CachedNames(), 7);
    // The entry current before the search is current again.
    EXPECT_EQ(zip.CurrentName(), "data/big.bin");
    EXPECT_EQ(zip.GetCurrentFileSize(), 40000u);
    // With the names complete, absence from the cache is proof enough; the current entry must
    // survive this path too.
    EXPECT_FALSE(zip.LocateFile("nothing.txt"));
    EXPECT_EQ(zip.CurrentName(), "data/big.bin");
    EXPECT_EQ(zip.GetLastError(), 0);
    EXPECT_EQ(zip.ReadResource("empty.txt"), "");

    std::string longName(256, 'n');
    EXPECT_FALSE(zip.LocateFile(longName.c_str()));
    EXPECT_EQ(zip.GetLastError(), UNZIP_ERR_PARAM);
}

TEST(UnzipFileEx, SameNameTwice) {
    CachedUnzip zip(Fixture("dup.zip").c_str());
    // The cache is empty, so the scan starts at entry 0 and stops there, before it meets the
    // second a.txt.
    EXPECT_EQ(zip.ReadResource("a.txt"), "first");
    EXPECT_EQ(zip.CachedNumber("a.txt"), 0u);
    EXPECT_EQ(zip.ReadResource("c.txt"), "c");
    // On its way to c.txt the scan passed entry 2, also named a.txt, and its number replaced the 0
    // in the cache. The same lookup therefore gives "second" from here on, where CUnzipFile keeps
    // to the first.
    EXPECT_EQ(zip.CachedNumber("a.txt"), 2u);
    EXPECT_EQ(zip.ReadResource("a.txt"), "second");
}

TEST(UnzipFileEx, CacheAllNamesKeepsTheCurrentEntry) {
    CachedUnzip zip(Fixture("dup.zip").c_str());
    ASSERT_TRUE(zip.GoToNextFile());
    zip.CacheAllNames();
    // Four entries, but a.txt occurs twice, so three names.
    EXPECT_EQ(zip.CachedNames(), 3);
    EXPECT_EQ(zip.CachedNumber("c.txt"), 3u);
    EXPECT_EQ(zip.CurrentName(), "b.txt");
    // Caching everything is no search: neither the current entry nor the resume point moves.
    EXPECT_EQ(zip.ResumeNumber(), 0u);
    // The later of two equal names wins even on the first lookup, as the whole directory was
    // cached beforehand.
    EXPECT_EQ(zip.ReadResource("a.txt"), "second");
}

TEST(UnzipFileEx, GoToFirstFileResetsTheResumePoint) {
    CachedUnzip zip(Fixture("basic.zip").c_str());
    ASSERT_TRUE(zip.LocateFile("data/big.bin"));
    EXPECT_EQ(zip.ResumeNumber(), 3u);
    ASSERT_TRUE(zip.GoToFirstFile());
    EXPECT_EQ(zip.ResumeNumber(), 0u);
    EXPECT_EQ(zip.CurrentName(), "readme.txt");
}

TEST(UnzipFileEx, MemoryModeNoLongerReadsTheFile) {
    kivtest::TempDir dir;
    std::string path = dir.file("basic.zip");
    // Works on a copy, because the file is about to be overwritten and the fixture is shared.
    kivtest::writeFile(path, kivtest::readFile(Fixture("basic.zip")));
    CachedUnzip inMemory;
    ASSERT_TRUE(inMemory.Open(path.c_str(), true));
    CachedUnzip fromFile;
    ASSERT_TRUE(fromFile.Open(path.c_str(), false));
    Scribble(path);
    EXPECT_EQ(inMemory.ReadResource("data/big.bin"), ziptest::kBig);
    EXPECT_EQ(inMemory.ReadResource(ziptest::kChineseName.c_str()), ziptest::kChineseText);
    // The names after the first entry are still to be read from the directory, which is now zeros,
    // so the search finds nothing.
    EXPECT_EQ(fromFile.ReadResource("data/big.bin"), "<missing>");
}

// A stream whose first read of the file comes up short.
class ShortFirstRead : public CUnzipFileEx::CStdInFile {
public:
    // Halves only the first request, so loading the archive into memory comes up short while later
    // reads behave normally.
    std::size_t Read(void* lpBuffer, std::size_t nCount) override {
        if (m_bFirst) {
            m_bFirst = false;
            return CStdInFile::Read(lpBuffer, nCount / 2);
        }
        return CStdInFile::Read(lpBuffer, nCount);
    }

private:
    bool m_bFirst = true;
};

TEST(UnzipFileEx, IncompleteMemoryCopyFallsBackToTheFile) {
    kivtest::TempDir dir;
    std::string path = dir.file("basic.zip");
    std::string original = kivtest::readFile(Fixture("basic.zip"));
    // The tail is what half a copy would lack, so it shows where the bytes come from.
    std::uint64_t tail = original.size() - 2;  // the comment ends "nt"
    char bytes[2];

    kivtest::writeFile(path, original);
    ShortFirstRead stream;
    ASSERT_TRUE(stream.Open(path.c_str(), true));
    // A failed copy does not fail the opening; the stream goes on with the file.
    EXPECT_FALSE(stream.IsClosed());
    EXPECT_EQ(stream.GetLength(), original.size());
    Scribble(path);
    stream.Seek(tail);
    EXPECT_EQ(stream.Read(bytes, 2), 2u);
    EXPECT_EQ(std::string(bytes, 2), std::string(2, '\0'));  // what the file holds now

    // Puts the content back after the zeros, for the same steps with a stream whose copy succeeds.
    kivtest::writeFile(path, original);
    CUnzipFileEx::CStdInFile whole;
    ASSERT_TRUE(whole.Open(path.c_str(), true));
    Scribble(path);
    whole.Seek(tail);
    EXPECT_EQ(whole.Read(bytes, 2), 2u);
    EXPECT_EQ(std::string(bytes, 2), "nt");  // the copy taken at opening
}

TEST(UnzipFileEx, MemoryStreamBounds) {
    CUnzipFileEx::CStdInFile stream;
    ASSERT_TRUE(stream.Open(Fixture("dup.zip").c_str(), true));
    EXPECT_EQ(stream.GetLength(), 381u);
    // Two bytes before the end of 381: a read of eight is cut to those two, and the next gives
    // none.
    stream.Seek(379);
    char buffer[8];
    EXPECT_EQ(stream.Read(buffer, sizeof(buffer)), 2u);
    EXPECT_EQ(stream.Read(buffer, sizeof(buffer)), 0u);
    stream.Seek(1000);
    EXPECT_EQ(stream.Read(buffer, sizeof(buffer)), 0u);
    EXPECT_FALSE(stream.Write("abc", 3));
    stream.Seek(379);
    // Memory mode accepts writes, but not past the end: three bytes do not fit into two and
    // nothing is taken. The position stays at 379, or the two-byte write that follows without a
    // Seek would not fit.
    EXPECT_FALSE(stream.Write("abc", 3));
    EXPECT_TRUE(stream.Write("ab", 2));
    stream.Seek(379);
    EXPECT_EQ(stream.Read(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    stream.Close();
    EXPECT_TRUE(stream.IsClosed());
    // Closing drops the copy along with its length.
    EXPECT_EQ(stream.GetLength(), 0u);
    EXPECT_EQ(stream.Read(buffer, 2), 0u);
}

TEST(UnzipFileEx, EntriesShorterThanTheirHeadersFailInBothModes) {
    kivtest::TempDir dir;
    const std::string path = dir.file("short.zip");
    kivtest::writeFile(path, ziptest::ShortArchive());
    for (bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "memory" : "file");
        CUnzipFileEx zip;
        ASSERT_TRUE(zip.Open(path.c_str(), inMemory));
        ziptest::ExpectShortEntriesFail(zip);
    }
}

TEST(UnzipFileEx, OpenedOnce) {
    CUnzipFileEx zip;
    ASSERT_TRUE(zip.Open(Fixture("dup.zip").c_str(), true));
    // Refused although the mode differs: an open reader has to be closed first.
    EXPECT_FALSE(zip.Open(Fixture("basic.zip").c_str(), false));
    zip.Close();
    EXPECT_TRUE(zip.IsClosed());
    EXPECT_FALSE(CUnzipFileEx().Open(Fixture("missing.zip").c_str(), true));
    // A constructor cannot return failure, so IsClosed and the error code tell of it.
    CUnzipFileEx notZip(Fixture("python_list.txt").c_str());
    EXPECT_TRUE(notZip.IsClosed());
    EXPECT_EQ(notZip.GetLastError(), UNZIP_ERR_BADZIP);
}

}  // namespace
