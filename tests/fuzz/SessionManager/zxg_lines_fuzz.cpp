// Fuzz target of the group-file line reader: every CR LF-terminated line of
// the input, read as the watch-list service reads it. Besides "no crash" it
// checks that a line is read back whole: its first 64 characters are the set
// code, the '#' when the line has one, and the code.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::string_view line : SplitZxgLines(text)) {
        ZxgItem item;
        if (!ParseZxgLine(line, item)) {
            if (!line.empty()) std::abort();
            continue;
        }
        std::string_view head = line.substr(0, 64);
        bool bHash = head.find('#') != std::string_view::npos;
        if (item.setcode + (bHash ? "#" : "") + item.code != head) std::abort();
        std::string made = MakeZxgLine(item.code.c_str(), std::atoi(item.setcode.c_str()));
        if (!CSelfStockDS::ContainsItem(made, made)) std::abort();
    }
    return 0;
}
