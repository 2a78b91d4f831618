/*
 * Checks UnzipToFolder by extracting into temporary folders and comparing the whole resulting
 * tree, so that a stray file shows up as well as a missing one. Two kinds of failure are kept
 * apart. An archive with a symbolic link, a name leading out of the folder or a path that is too
 * long is refused before anything is written, while a damaged entry fails the call but leaves the
 * intact entries in place. Small archives made on the spot supply names and modes the fixtures do
 * not cover.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/unzipfile.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"
#include "zip_checks.h"
#include "zip_fixtures.h"

namespace {

namespace fs = std::filesystem;
using ziptest::Fixture;

// Every path below the folder, relative and sorted, folders with a '/'.
std::vector<std::string> Tree(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string rel = fs::relative(entry.path(), folder).string();
        // The slash tells a folder from an empty file of the same name.
        out.push_back(entry.is_directory() ? rel + "/" : rel);
    }
    // Directory iteration has no fixed order. Strings compare by unsigned byte, so the Chinese
    // names come after the ASCII ones in the expected lists.
    std::sort(out.begin(), out.end());
    return out;
}

// StoredZip takes the CRC from its caller, so an entry that should extract needs the right one.
std::uint32_t Crc(const std::string& s) {
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

TEST(UnzipToFolder, ExtractsEntriesAndTheirFolders) {
    for (const char* fixture : {"basic.zip", "sfx.zip"}) {
        SCOPED_TRACE(fixture);
        kivtest::TempDir dir;
        ASSERT_TRUE(UnzipToFolder(Fixture(fixture).c_str(), (dir.path() + "/").c_str()));
        // Ten paths from seven entries: in basic.zip only dir/ has an entry of its own, and the
        // other three folders are made from the paths of the files in them.
        EXPECT_EQ(Tree(dir.path()), (std::vector<std::string>{"data/", "data/big.bin", "data/sub/", "data/sub/deep.txt",
                                                              "dir/", "empty.txt", "extra.txt", "readme.txt",
                                                              "\xe4\xb8\xad\xe6\x96\x87/", ziptest::kChineseName}));
        EXPECT_EQ(kivtest::readFile(dir.file("readme.txt")), ziptest::kReadme);
        EXPECT_EQ(kivtest::readFile(dir.file("data/big.bin")), ziptest::kBig);
        EXPECT_EQ(kivtest::readFile(dir.file("data/sub/deep.txt")), ziptest::Deep());
        EXPECT_EQ(kivtest::readFile(dir.file(ziptest::kChineseName)), ziptest::kChineseText);
        // This overload of file_size throws when the file is missing, so it also proves that an
        // empty entry produces a file.
        EXPECT_EQ(fs::file_size(dir.file("empty.txt")), 0u);
    }
}

TEST(UnzipToFolder, FolderWithoutTrailingSeparatorAndOverwriting) {
    kivtest::TempDir dir;
    // Longer than its replacement, so overwriting without cutting the file first would leave the
    // old tail behind.
    kivtest::writeFile(dir.file("readme.txt"), "old text that is longer than the new one");
    ASSERT_TRUE(UnzipToFolder(Fixture("stream.zip").c_str(), dir.path().c_str()));
    // stream.zip has no readme.txt, and the file already there is left alone.
    EXPECT_EQ(Tree(dir.path()), (std::vector<std::string>{"a.txt", "b.bin", "readme.txt"}));
    EXPECT_EQ(kivtest::readFile(dir.file("a.txt")), ziptest::kReadme);
    EXPECT_EQ(kivtest::readFile(dir.file("b.bin")), ziptest::kBig.substr(0, 5000));

    ASSERT_TRUE(UnzipToFolder(Fixture("basic.zip").c_str(), dir.path().c_str()));
    EXPECT_EQ(kivtest::readFile(dir.file("readme.txt")), ziptest::kReadme);
    // Nothing landed beside the folder under a name with a separator in it.
    for (const auto& entry : fs::directory_iterator(fs::path(dir.path()).parent_path())) {
        EXPECT_EQ(entry.path().string().find(dir.path() + "\\"), std::string::npos) << entry.path();
    }
}

TEST(UnzipToFolder, MissingArchiveOrFolder) {
    kivtest::TempDir dir;
    // The target folder has to exist; it is not created, as the next check shows.
    EXPECT_FALSE(UnzipToFolder(Fixture("basic.zip").c_str(), dir.file("missing/").c_str()));
    EXPECT_FALSE(fs::exists(dir.file("missing")));
    EXPECT_FALSE(UnzipToFolder(dir.file("missing.zip").c_str(), (dir.path() + "/").c_str()));
    EXPECT_FALSE(UnzipToFolder(nullptr, (dir.path() + "/").c_str()));
    EXPECT_FALSE(UnzipToFolder(Fixture("basic.zip").c_str(), nullptr));
    EXPECT_FALSE(UnzipToFolder(Fixture("basic.zip").c_str(), ""));
    kivtest::writeFile(dir.file("not.zip"), "not a zip archive");
    EXPECT_FALSE(UnzipToFolder(dir.file("not.zip").c_str(), (dir.path() + "/").c_str()));
    // One look at the end covers the failed calls above: none of them left anything in the folder.
    EXPECT_EQ(Tree(dir.path()), std::vector<std::string>{"not.zip"});
}

// A link entry could point anywhere, and the next entry would be written
// through it: an archive holding one is refused before anything is written.
TEST(UnzipToFolder, SymbolicLinkEntriesRefuseTheArchive) {
    kivtest::TempDir dir;
    const std::string plain = dir.file("plain.zip");
    const std::string linked = dir.file("linked.zip");
    ASSERT_TRUE(kivtest::MakeZipWithModes(plain, {{"a.txt", "alpha", 0100644}, {"d/b.txt", "beta", 0100600}}));
    // In the mode 0120777 the part 0120000 marks a link, where 0100000 marks a regular file. The
    // good a.txt comes first, so an empty folder afterwards shows that the modes were checked
    // before the first write.
    ASSERT_TRUE(kivtest::MakeZipWithModes(
        linked, {{"a.txt", "alpha", 0100644}, {"etc", "/etc", 0120777}, {"etc/passwd", "root::0:0", 0100644}}));
    fs::create_directories(dir.file("out"));
    // The control case: ordinary modes pass, so the refusal below is due to the link.
    EXPECT_TRUE(UnzipToFolder(plain.c_str(), dir.file("out").c_str()));
    EXPECT_EQ(Tree(dir.file("out")), (std::vector<std::string>{"a.txt", "d/", "d/b.txt"}));
    fs::create_directories(dir.file("refused"));
    EXPECT_FALSE(UnzipToFolder(linked.c_str(), dir.file("refused").c_str()));
    EXPECT_TRUE(Tree(dir.file("refused")).empty());
}

// Names that would lead out of the folder refuse the whole archive: nothing
// is written, inside or outside, not even the good entries before them.
TEST(UnzipToFolder, NamesLeavingTheFolderAreRefused) {
    const char* fixtures[] = {"evil_dotdot.zip", "evil_inner.zip", "evil_abs.zip", "evil_backslash.zip"};
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        kivtest::TempDir outer;
        // Two levels deep, so that a file climbing one or two folders up still lands inside outer,
        // where Tree sees it.
        std::string folder = outer.file("a/b/");
        fs::create_directories(folder);
        EXPECT_FALSE(UnzipToFolder(Fixture(fixture).c_str(), folder.c_str()));
        EXPECT_EQ(Tree(outer.path()), (std::vector<std::string>{"a/", "a/b/"}));
        // An absolute name would land outside outer, so it needs a check of its own.
        EXPECT_FALSE(fs::exists("/tmp/kiv-evil-absolute.txt"));
    }
}

TEST(UnzipToFolder, NamesThatStayInsideAreAccepted) {
    ziptest::StoredZip writer;
    // Only a whole component ".." leads upwards. "a..b", "..c" and "..." merely contain dots,
    // while "./f" and "g//h" come down to f and g/h. Each name is also the content, which shows
    // which entry a file came from.
    for (const char* name : {"a..b", "..c", "d/.../e", "./f", "g//h"}) writer.Add(name, name, Crc(name));
    kivtest::TempDir dir;
    kivtest::writeFile(dir.file("in.zip"), writer.Finish());
    fs::create_directory(dir.file("out"));
    ASSERT_TRUE(UnzipToFolder(dir.file("in.zip").c_str(), dir.file("out/").c_str()));
    EXPECT_EQ(Tree(dir.file("out")),
              (std::vector<std::string>{"..c", "a..b", "d/", "d/.../", "d/.../e", "f", "g/", "g/h"}));
    EXPECT_EQ(kivtest::readFile(dir.file("out/g/h")), "g//h");
}

TEST(UnzipToFolder, NamesTooLongForAPathAreRefused) {
    kivtest::TempDir dir;
    std::string folder = dir.file("out/");
    fs::create_directory(folder);
    // The longest name that fits with the folder and a terminating zero. If MAX_PATH were 260 and
    // the folder 20 characters long, this would be 239, as 20 + 239 + 1 = 260.
    std::size_t room = MAX_PATH - 1 - folder.size();
    for (std::size_t length : {room, room + 1}) {
        ziptest::StoredZip writer;
        writer.Add("first.txt", "1", Crc("1"));
        writer.Add(std::string(length, 'n'), "x", Crc("x"));
        kivtest::writeFile(dir.file("long.zip"), writer.Finish());
        // Emptied for each length, so files from the round that fits are not counted in the round
        // that does not.
        fs::remove_all(folder);
        fs::create_directory(folder);
        bool fits = length == room;
        EXPECT_EQ(UnzipToFolder(dir.file("long.zip").c_str(), folder.c_str()), fits) << length;
        // One character too many refuses the archive as a whole: first.txt, which fits, is not
        // written either.
        EXPECT_EQ(Tree(folder).size(), fits ? 2u : 0u) << length;
    }
}

TEST(UnzipToFolder, DamagedEntriesFailAndLeaveNoOutput) {
    // The failing entry must leave no file behind, while kept lists the intact entries that are
    // still extracted.
    struct Case {
        const char* fixture;
        const char* failing;
        std::vector<std::string> kept;
    } cases[] = {
        {"badcrc.zip", "bad.txt", {"good.txt"}},   {"encrypted.zip", "secret.txt", {}},
        {"method12.zip", "bz.txt", {"plain.txt"}}, {"truncated_stored.zip", "t.txt", {}},
        {"truncated_deflated.zip", "t.bin", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        kivtest::TempDir dir;
        EXPECT_FALSE(UnzipToFolder(Fixture(c.fixture).c_str(), (dir.path() + "/").c_str()));
        EXPECT_EQ(Tree(dir.path()), c.kept);
        // A wrong CRC is known only once the data has been read, so output already written for
        // that entry has to be gone again.
        EXPECT_FALSE(fs::exists(dir.file(c.failing)));
    }
}

TEST(UnzipToFolder, AnEntryShorterThanItsHeaderFails) {
    // The archive gets a folder of its own, apart from the output.
    kivtest::TempDir source;
    const std::string archive = source.file("short.zip");
    kivtest::writeFile(archive, ziptest::ShortArchive());
    kivtest::TempDir dir;
    EXPECT_FALSE(UnzipToFolder(archive.c_str(), (dir.path() + "/").c_str()));
    EXPECT_FALSE(fs::exists(dir.file("stored.txt")));
}

TEST(UnzipToFolder, OutputThatCannotBeWritten) {
    kivtest::TempDir dir;
    // A folder where the file should go.
    fs::create_directories(dir.file("readme.txt/x"));
    EXPECT_FALSE(UnzipToFolder(Fixture("basic.zip").c_str(), (dir.path() + "/").c_str()));
}

}  // namespace
