#include "SessionManager/DataService_FW/ZxgMerge.h"

#include <set>
#include <vector>

namespace {

// The non-empty lines of a text without their line ends; a last line
// without CR LF is a line too.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t nStart = 0;
    while (nStart < text.size()) {
        std::size_t nEnd = text.find("\r\n", nStart);
        const std::size_t nNext = nEnd == std::string_view::npos ? text.size() : nEnd + 2;
        if (nEnd == std::string_view::npos) nEnd = text.size();
        std::string_view line = text.substr(nStart, nEnd - nStart);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        if (!line.empty()) lines.push_back(line);
        nStart = nNext;
    }
    return lines;
}

std::set<std::string_view> LineSet(std::string_view text) {
    const std::vector<std::string_view> lines = Lines(text);
    return std::set<std::string_view>(lines.begin(), lines.end());
}

// The lines of the text that pass the test, each once, with CR LF.
template <class Keep>
std::string Filtered(std::string_view text, Keep keep, std::set<std::string_view>& seen) {
    std::string out;
    for (std::string_view line : Lines(text)) {
        if (!keep(line) || !seen.insert(line).second) continue;
        out.append(line).append("\r\n");
    }
    return out;
}

}  // namespace

std::string MergeOntoServerList(std::string_view server, std::string_view local, std::string_view removed) {
    const std::set<std::string_view> onServer = LineSet(server);
    const std::set<std::string_view> gone = LineSet(removed);
    std::set<std::string_view> seen;
    std::string merged = Filtered(
        local, [&](std::string_view line) { return !onServer.count(line); }, seen);
    merged += Filtered(
        server, [&](std::string_view line) { return !gone.count(line); }, seen);
    return merged;
}

std::string LinesNotIn(std::string_view text, std::string_view other) {
    const std::set<std::string_view> others = LineSet(other);
    std::set<std::string_view> seen;
    return Filtered(
        text, [&](std::string_view line) { return !others.count(line); }, seen);
}

std::string LinesAlsoIn(std::string_view text, std::string_view other) {
    const std::set<std::string_view> others = LineSet(other);
    std::set<std::string_view> seen;
    return Filtered(
        text, [&](std::string_view line) { return others.count(line) != 0; }, seen);
}

bool SameLines(std::string_view a, std::string_view b) { return Lines(a) == Lines(b); }
