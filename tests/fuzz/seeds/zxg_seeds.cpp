// Seeds of the watch-list files: group files of lines as the watch-list
// service writes them, and group lists ("blocknew.cfg") of its records.
#include <string>

#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "seeds/seed_writer.h"

namespace fuzzseeds {
namespace {

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::vector<Seed> GroupFiles() {
    const struct {
        const char* code;
        int setcode;
    } items[] = {{"600000", 1}, {"000001", 0}, {"00700", 31}, {"IF2612", 47}, {"", 1}};
    std::string file;
    for (const auto& item : items) file += MakeZxgLine(item.code, item.setcode);
    return {
        {"written-group", ToBytes(file)},
        {"written-group-last-line-cut", ToBytes(file + MakeZxgLine("600519", 1).substr(0, 5))},
    };
}

std::vector<Seed> GroupLists() {
    // "自选股" in GBK, and a name of 49 bytes that fills its field.
    const std::string list = MakeBlockRecord("\xD7\xD4\xD1\xA1\xB9\xC9", "ZXG") + MakeBlockRecord("Banks", "BANK") +
                             MakeBlockRecord(std::string(60, 'n').c_str(), "LONGNAME");
    return {
        {"written-three-groups", ToBytes(list)},
        {"written-groups-and-a-cut-record", ToBytes(list + MakeBlockRecord("Cut", "CUT").substr(0, 70))},
    };
}

}  // namespace

std::vector<TargetSeeds> ZxgSeeds() {
    return {{"SessionManager", "zxg_lines_fuzz", &GroupFiles}, {"SessionManager", "block_list_fuzz", &GroupLists}};
}

}  // namespace fuzzseeds
