// Seeds of the zip reader: archives written as the tests write packages,
// deflated and stored, with Unix file modes, and one whose headers state
// more bytes than the entry holds.
#include <string>

#include "seeds/seed_writer.h"
#include "support/zip_maker.h"

namespace fuzzseeds {
namespace {

std::vector<Seed> Archives() {
    const kivtest::ZipEntries entries = {
        {"home/", ""},
        {"home/config/user.ini", "[User]\r\nName=100200\r\n"},
        {"home/\xD7\xD4\xD1\xA1/blocknew.cfg", std::string(120, 'b') + "600000\r\n000001\r\n"},
        {"home/empty.dat", ""},
    };
    return {
        {"written-deflated", ZipBytes([&](const std::string& path) { return kivtest::MakeZip(path, entries); })},
        {"written-stored", ZipBytes([&](const std::string& path) { return kivtest::MakeZip(path, entries, false); })},
        {"written-with-unix-modes", ZipBytes([](const std::string& path) {
             return kivtest::MakeZipWithModes(
                 path, {{"bin/start.sh", "#!/bin/sh\nexit 0\n", 0100755}, {"bin/link", "start.sh", 0120777}});
         })},
        {"written-stating-more-bytes", ZipBytes([](const std::string& path) {
             return kivtest::MakeZipStatingSize(path, "short.txt", "only these bytes", 4096);
         })},
    };
}

}  // namespace

std::vector<TargetSeeds> ZipSeeds() { return {{"archive", "unzip_fuzz", &Archives}}; }

}  // namespace fuzzseeds
