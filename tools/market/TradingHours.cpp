/*
 * Turns a comma-separated table of trading times into sessions per market, and works out where a
 * minute or second of the day lies within them. Load fills the rows that For searches; until then,
 * and for a market without rows, the default pair of sessions answers. The arithmetic is in
 * minutes since midnight, with the close excluded, and relies on spans in ascending order.
 */
#include "market/TradingHours.h"

#include <cstdlib>
#include <fstream>

#include "market/Universe.h"

namespace market {

namespace {

// HHMM to minutes: 930 gives 9 * 60 + 30 = 570, and 2430 gives 1470, beyond the 1440 of midnight.
// Text without a leading number counts as 0.
int MinutesOf(const std::string& strHhmm) {
    const int n = std::atoi(strHhmm.c_str());
    return n / 100 * 60 + n % 100;
}

std::string TrimHours(const std::string& text) {
    const char* const kSpace = " \t\r\n";
    const std::size_t b = text.find_first_not_of(kSpace);
    if (b == std::string::npos) return std::string();
    return text.substr(b, text.find_last_not_of(kSpace) - b + 1);
}

}  // namespace

int Sessions::Minutes() const {
    int n = 0;
    for (const auto& span : m_spans) n += span.second - span.first;
    return n;
}

int Sessions::StartOf(int k) const {
    for (const auto& span : m_spans) {
        // Each span passed takes its length off k: with the default sessions, k = 120 uses up the
        // morning's 120 minutes and returns 780.
        if (k < span.second - span.first) return span.first + k;
        k -= span.second - span.first;
    }
    return LastClose();
}

int Sessions::CountAt(int m) const {
    int nBefore = 0;
    for (const auto& span : m_spans) {
        // In a break the count stands still: with the default sessions, minute 700 gives 120 and
        // minute 780 gives 121.
        if (m < span.first) return nBefore == 0 ? 1 : nBefore;
        if (m < span.second) return nBefore + (m - span.first) + 1;
        nBefore += span.second - span.first;
    }
    return nBefore;
}

int Sessions::Extend(int nSeconds) const {
    // With a last close of 1470, second 600 (00:10) becomes 87000.
    if (LastClose() > 1440 && nSeconds < FirstOpen() * 60) return nSeconds + 86400;
    return nSeconds;
}

CTradingHours::CTradingHours() { m_default.m_spans = {{570, 690}, {780, 900}}; }

bool CTradingHours::Load(const std::string& strPath, std::string* pstrError) {
    std::ifstream in(strPath, std::ios::binary);
    if (!in) {
        if (pstrError) *pstrError = "cannot read " + strPath;
        return false;
    }
    // Cleared only once the file is open, so a failed open keeps the earlier rows.
    m_rows.clear();
    std::string line;
    while (std::getline(in, line)) {
        line = TrimHours(line);
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::size_t nStart = 0;
        for (;;) {
            const std::size_t nComma = line.find(',', nStart);
            fields.push_back(
                TrimHours(line.substr(nStart, nComma == std::string::npos ? std::string::npos : nComma - nStart)));
            if (nComma == std::string::npos) break;
            nStart = nComma + 1;
        }
        if (fields.size() < 4) continue;
        Row row;
        row.m_strMarket = fields[0];
        if (row.m_strMarket.size() >= 2 && row.m_strMarket.front() == '\'' && row.m_strMarket.back() == '\'') {
            row.m_strMarket = row.m_strMarket.substr(1, row.m_strMarket.size() - 2);
        }
        row.m_strPrefix = fields[1].substr(0, fields[1].find('?'));
        row.m_sessions.m_spans.emplace_back(MinutesOf(fields[2]), MinutesOf(fields[3]));
        // Fields 4 and 5 are the skipped ones; a last open without its close is dropped.
        for (std::size_t i = 6; i + 1 < fields.size(); i += 2) {
            row.m_sessions.m_spans.emplace_back(MinutesOf(fields[i]), MinutesOf(fields[i + 1]));
        }
        m_rows.push_back(std::move(row));
    }
    return true;
}

const char* CTradingHours::MarketName(int nSetcode) {
    switch (nSetcode) {
        case kSZ: return "SZ";
        case kSH: return "SH";
        case kFX: return "FE";
        case kWorldIndex: return "WI";
        case kHKIndex: return "FH";
        case kZhengzhou: return "QZ";
        case kDalian: return "QD";
        case kShanghaiFutures: return "QS";
        case kHK: return "KH";
        case kFinancialFutures: return "CZ";
        case kUS: return "US";
        default: return "NONE";
    }
}

const Sessions& CTradingHours::For(const Security& s) const {
    const std::string market = MarketName(s.m_nSetcode);
    const Sessions* pFound = nullptr;
    for (const Row& row : m_rows) {
        if (row.m_strMarket != market) continue;
        if (!row.m_strPrefix.empty() && s.m_strCode.find(row.m_strPrefix) != std::string::npos) return row.m_sessions;
        // Later rows overwrite this, which makes the market's last row the fallback. A row with an
        // empty prefix can be chosen only this way.
        pFound = &row.m_sessions;
    }
    return pFound ? *pFound : m_default;
}

}  // namespace market
