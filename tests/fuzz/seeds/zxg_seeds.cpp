// Seeds of the watch-list files: group files of lines as the watch-list
// service writes them, group lists ("blocknew.cfg") of its records, and
// both as downloads, packed by the synchronisation packer or plain.
#include <cstdlib>
#include <string>

#include "SessionManager/DataService_FW/SyncPacking.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "seeds/seed_writer.h"

namespace fuzzseeds {
namespace {

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string GroupFile() {
    const struct {
        const char* code;
        int setcode;
    } items[] = {{"600000", 1}, {"000001", 0}, {"00700", 31}, {"IF2612", 47}, {"", 1}};
    std::string file;
    for (const auto& item : items) file += MakeZxgLine(item.code, item.setcode);
    return file;
}

std::string GroupList() {
    // "自选股" in GBK, and a name longer than its field.
    return MakeBlockRecord("\xD7\xD4\xD1\xA1\xB9\xC9", "ZXG") + MakeBlockRecord("Banks", "BANK") +
           MakeBlockRecord(std::string(60, 'n').c_str(), "LONGNAME");
}

std::vector<Seed> GroupFiles() {
    const std::string file = GroupFile();
    return {
        {"written-group", ToBytes(file)},
        {"written-group-last-line-cut", ToBytes(file + MakeZxgLine("600519", 1).substr(0, 5))},
    };
}

std::vector<Seed> GroupLists() {
    const std::string list = GroupList();
    return {
        {"written-three-groups", ToBytes(list)},
        {"written-groups-and-a-cut-record", ToBytes(list + MakeBlockRecord("Cut", "CUT").substr(0, 70))},
    };
}

std::string Packed(const std::string& bytes) {
    std::string text;
    if (!ZipBase64(bytes, text)) std::abort();
    return text;
}

// zxg_download_fuzz's selector: the kind (byte % 3: group file, group list,
// formula file), the server's mark ((byte >> 2) % 3 - 1) and the 1 MiB room
// (0x10).
Seed ZxgSeedsDownload(const char* name, int kind, int mark, bool bigRoom, const std::string& item) {
    const std::uint8_t selector = FirstByte(
        [&](int byte) { return byte % 3 == kind && (byte >> 2) % 3 - 1 == mark && ((byte & 0x10) != 0) == bigRoom; });
    return {name, Join({selector}, item)};
}

std::vector<Seed> Downloads() {
    const std::string formulas = "MA5:MA(CLOSE,5);\r\nMA10:MA(CLOSE,10);\r\n" + std::string(300, ' ') + "VOL;\r\n";
    return {
        ZxgSeedsDownload("packed-group-marked", 0, 1, false, Packed(GroupFile())),
        ZxgSeedsDownload("plain-group", 0, 0, false, GroupFile()),
        ZxgSeedsDownload("packed-group-list", 1, -1, false, Packed(GroupList())),
        ZxgSeedsDownload("packed-formula-file", 2, 0, true, Packed(formulas)),
    };
}

}  // namespace

std::vector<TargetSeeds> ZxgSeeds() {
    return {{"SessionManager", "zxg_lines_fuzz", &GroupFiles},
            {"SessionManager", "block_list_fuzz", &GroupLists},
            {"SessionManager", "zxg_download_fuzz", &Downloads}};
}

}  // namespace fuzzseeds
