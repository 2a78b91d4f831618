// Fuzz target of the zip reader over an archive held in memory: the input is
// written to a file of the process, opened in memory mode, and every entry
// is listed, looked up by its name, and read to its end.
//
// Besides "no crash, no sanitizer report" it checks that a name listed is
// found again, that an entry never gives more bytes than its header states,
// and that the count read so far is what Tell reports.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/unzipfileex.h"
#include "input_file.h"

namespace {

void ReadEntry(CUnzipFileEx& zip, const UNZIP_FILE_INFO& info) {
    if (!zip.OpenCurrentFile()) return;
    std::vector<char> chunk(4096);
    std::uint64_t total = 0;
    // Damaged sizes may promise gigabytes; a few megabytes are enough here.
    while (total < (8u << 20)) {
        const int n = zip.ReadCurrentFile(chunk.data(), static_cast<unsigned int>(chunk.size()));
        if (n <= 0) break;
        total += static_cast<std::uint64_t>(n);
        if (total > info.nUncompressedSize) std::abort();
        if (zip.Tell() != static_cast<std::int64_t>(total)) std::abort();
    }
    zip.Eof();
    zip.GetLocalExtrafield(nullptr, 0);
    char extra[64];
    zip.GetLocalExtrafield(extra, sizeof(extra));
    zip.CloseCurrentFile();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CFuzzInputFile input("unzip_fuzz");
    const char* path = input.Write(data, size);

    CUnzipFileEx zip;
    if (!zip.Open(path, true)) return 0;
    UNZIP_GLOBAL_INFO global{};
    zip.GetGlobalInfo(global);
    char comment[256];
    zip.GetGlobalComment(comment, sizeof(comment));

    std::vector<std::string> names;
    int entries = 0;
    for (bool more = zip.GoToFirstFile(); more && entries < 64; more = zip.GoToNextFile(), ++entries) {
        UNZIP_FILE_INFO info{};
        char name[UNZIP_MAX_NAME + 2];
        char fileComment[64];
        unsigned char fileExtra[64];
        if (!zip.GetCurrentFileInfo(&info, name, sizeof(name), fileExtra, sizeof(fileExtra), fileComment,
                                    sizeof(fileComment))) {
            break;
        }
        if (std::strlen(name) > UNZIP_MAX_NAME + 1) std::abort();
        if (zip.GetCurrentFileSize() != info.nUncompressedSize) std::abort();
        names.emplace_back(name);
        ReadEntry(zip, info);
    }
    // Lookups start from a current entry; the listing may have ended on a
    // header it could not read.
    if (!zip.GoToFirstFile()) return 0;
    zip.CacheAllNames();
    for (const std::string& name : names) {
        if (name.size() > UNZIP_MAX_NAME) continue;
        if (!zip.LocateFile(name.c_str())) std::abort();
        UNZIP_FILE_INFO info{};
        if (!zip.GetCurrentFileInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0)) std::abort();
        ReadEntry(zip, info);
    }
    zip.LocateFile("no such entry in the archive");
    zip.Close();
    return 0;
}
