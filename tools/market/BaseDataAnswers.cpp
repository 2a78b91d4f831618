#include "market/BaseDataAnswers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "market/AuxService.h"
#include "market/Bytes.h"
#include "market/Calendar.h"
#include "market/MarketClock.h"
#include "market/Universe.h"
#include "security/md5.h"

namespace market {

namespace {

constexpr char kTimeCfgName[] = "timecfg.ini";

// A GBK text cut to at most n bytes without splitting a character (two
// bytes, or four for GB18030's extension).
std::string CutGbk(const std::string& gbk, std::size_t n) {
    std::size_t at = 0;
    while (at < gbk.size()) {
        std::size_t width = 1;
        if (static_cast<unsigned char>(gbk[at]) >= 0x81) {
            const bool bFour = at + 1 < gbk.size() && gbk[at + 1] >= '0' && gbk[at + 1] <= '9';
            width = bFour ? 4 : 2;
        }
        if (at + width > n || at + width > gbk.size()) break;
        at += width;
    }
    return gbk.substr(0, at);
}

bool Standard(const Security& s) { return s.IsAShareMarket(); }

// The securities of one side of the code tables, in universe order.
std::vector<const Security*> Pick(const CUniverse& universe, bool bStandard, int nSetcode) {
    std::vector<const Security*> out;
    for (const Security& s : universe.All()) {
        if (Standard(s) != bStandard) continue;
        if (bStandard && s.m_nSetcode != nSetcode) continue;
        out.push_back(&s);
    }
    return out;
}

// The page of a table from a position, at most the asked count and a page.
std::pair<std::size_t, std::size_t> Page(std::size_t nTotal, std::int64_t nFirst, std::int64_t nAsked) {
    if (nFirst < 0 || static_cast<std::size_t>(nFirst) >= nTotal || nAsked <= 0) return {0, 0};
    const std::size_t n = std::min<std::size_t>(
        {nTotal - static_cast<std::size_t>(nFirst), static_cast<std::size_t>(nAsked), kBaseDataPage});
    return {static_cast<std::size_t>(nFirst), n};
}

// The host's date and time, the "yesterday" flag and the code counts.
struct HostState {
    int m_nDate = 0;
    int m_nTime = 0;
    int m_nYesterday = 0;
    std::size_t m_nShenzhen = 0;
    std::size_t m_nShanghai = 0;
};

// The extended markets' big-market numbers.
int BigMarketOf(const Security& s) {
    switch (s.m_kind) {
        case Kind::kFuture:
        case Kind::kFutureIndex: return 3;
        case Kind::kCurrency: return 4;
        case Kind::kOption: return 5;
        default: return s.m_nSetcode == kHK || s.m_nSetcode == kHKIndex ? 2 : 6;
    }
}

class CBaseData {
public:
    CBaseData(const CUniverse& universe, const CMarketClock& clock, std::string strTimeCfg, HostVersion version)
        : m_clock(clock),
          m_shenzhen(Pick(universe, true, kSZ)),
          m_shanghai(Pick(universe, true, kSH)),
          m_extended(Pick(universe, false, 0)),
          m_strTimeCfg(std::move(strTimeCfg)),
          m_version(version) {}

    std::string Base4200(const std::string&) const {
        const HostState host = State();
        RecordWriter w(67);
        w.I32(5, host.m_nDate);
        w.I32(9, host.m_nTime);
        w.U8(45, static_cast<unsigned>(host.m_nYesterday));
        w.I16(63, static_cast<int>(host.m_nShenzhen));
        w.I16(65, static_cast<int>(host.m_nShanghai));
        return w.Take();
    }

    // The standard host's answer carries the code counts; a short request
    // is refused with error 1.
    std::string Extended4623(const std::string& body) const {
        RecordWriter w;
        if (body.size() < 70) {
            w.U8(0, 0);
            w.I32(1, 1);
            return w.Take();
        }
        const HostState host = State();
        w.U8(0, 1);
        w.I16(5, m_version.m_nMajor);
        w.I16(7, m_version.m_nMinor);
        w.U8(9, m_version.m_bQuit ? 1 : 0);
        w.I32(22, host.m_nDate);
        w.I32(26, host.m_nTime);
        w.U8(62, static_cast<unsigned>(host.m_nYesterday));
        w.I32(79, static_cast<std::int64_t>(host.m_nShenzhen));
        w.I32(83, static_cast<std::int64_t>(host.m_nShanghai));
        return w.Take();
    }

    std::string Codes4210(const std::string& body) const {
        const RecordReader r(body);
        const auto [first, n] = Page(Side(r.U16(2)).size(), r.U16(4), r.U16(6));
        RecordWriter w(2 + 30 * n);
        w.I16(0, static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const Security& s = *Side(r.U16(2))[first + i];
            const std::size_t at = 2 + 30 * i;
            w.I16(at, s.m_nSetcode);
            w.Text(at + 2, s.m_strCode, 6);
            w.Text(at + 10, CutGbk(s.m_strNameGbk, 8), 8);
            w.Text(at + 26, GbkInitials(s.m_strNameGbk), 4);
        }
        return w.Take();
    }

    std::string Codes4682(const std::string& body) const {
        const RecordReader r(body);
        const auto& side = Side(r.U8(2));
        const auto [first, n] =
            Page(side.size(), static_cast<std::uint32_t>(r.I32(3)), static_cast<std::uint32_t>(r.I32(7)));
        RecordWriter w(8 + 35 * n);
        w.I32(0, static_cast<std::int64_t>(side.size()));
        w.I32(4, static_cast<std::int64_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const Security& s = *side[first + i];
            const std::size_t at = 8 + 35 * i;
            w.U8(at, static_cast<unsigned>(s.m_nSetcode));
            w.Text(at + 1, s.m_strCode, 6);
            w.Text(at + 7, CutGbk(s.m_strNameGbk, 16), 16);
            w.Text(at + 23, GbkInitials(s.m_strNameGbk), 8);
        }
        return w.Take();
    }

    std::string Extended9205(const std::string& body) const {
        const RecordReader r(body);
        const auto [first, n] = Page(m_extended.size(), static_cast<std::uint32_t>(r.I32(2)), r.U16(6));
        RecordWriter w(6 + 64 * n);
        w.I32(0, static_cast<std::int64_t>(m_extended.size()));
        w.I16(4, static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const Security& s = *m_extended[first + i];
            const std::size_t at = 6 + 64 * i;
            const bool bFuture = s.m_kind == Kind::kFuture || s.m_kind == Kind::kFutureIndex;
            w.U8(at, static_cast<unsigned>(BigMarketOf(s)));
            w.U8(at + 1, static_cast<unsigned>(s.m_nSetcode));
            w.U8(at + 2, static_cast<unsigned>(s.m_nDecimals));
            w.I16(at + 3, static_cast<int>(s.m_kind));
            w.Text(at + 5, s.m_strCode, 8);
            w.Text(at + 14, CutGbk(s.m_strNameGbk, 16), 16);
            w.Text(at + 31, GbkInitials(s.m_strNameGbk).substr(0, 8), 8);
            w.F32(at + 40, s.m_dTick);
            w.F32(at + 44, s.m_dMultiplier);
            w.U8(at + 48, bFuture ? 1 : 0);
            if (!bFuture) continue;
            w.I32(at + 56, std::llround(s.m_dMultiplier));
            w.I16(at + 60, static_cast<int>(std::lround(s.m_dTick * std::pow(10.0, s.m_nDecimals))));
            w.U8(at + 62, s.m_bLimited ? static_cast<unsigned>(std::lround(s.m_dLimitRate * 100)) : 0u);
        }
        return w.Take();
    }

    std::string Version4622(const std::string&) const {
        RecordWriter w(21);
        w.I16(16, m_version.m_nMajor);
        w.I16(18, m_version.m_nMinor);
        w.U8(20, m_version.m_bQuit ? 1 : 0);
        return w.Take();
    }

    // Length 0 for another name or a file that cannot be read.
    std::string FileLength4629(const std::string& body) const {
        RecordWriter w(8);
        const std::string file = File(RecordReader(body).Text(6, 100));
        if (file.empty()) return w.Take();
        w.I32(4, static_cast<std::int64_t>(file.size()));
        char md5[33] = {};
        MD5HexOfBuffer(file.data(), static_cast<int>(file.size()), md5);
        w.U8(8, 1);
        w.Text(9, std::string(md5, 32), 33);
        return w.Take();
    }

    // The part from the asked position; failure (0) past the end or for
    // another name.
    std::string FilePart4631(const std::string& body) const {
        const RecordReader r(body);
        const std::string file = File(r.Text(14, 100));
        const auto position = static_cast<std::uint32_t>(r.I32(6));
        const auto wanted = std::min<std::uint32_t>(static_cast<std::uint32_t>(r.I32(10)), kBaseDataFilePart);
        RecordWriter w(8);
        if (position >= file.size() || wanted == 0) return w.Take();
        const std::string part = file.substr(position, wanted);
        w.I32(0, 1);
        w.I32(4, static_cast<std::int64_t>(part.size()));
        w.Append(part);
        return w.Take();
    }

private:
    const std::vector<const Security*>& Side(unsigned nMarket) const {
        static const std::vector<const Security*> kNone;
        if (nMarket == kSZ) return m_shenzhen;
        return nMarket == kSH ? m_shanghai : kNone;
    }
    // The host's own clock, and "yesterday" while the market still shows
    // an earlier session (before the day's open on the real calendar).
    HostState State() const {
        const MarketTime real = MarketTimeOfEpochMs(m_clock.RealEpochMs());
        const bool bYesterday = !m_clock.IsLive() && m_clock.Now().m_nDate < real.m_nDate;
        return {real.m_nDate, real.Hhmmss(), bYesterday ? 1 : 0, m_shenzhen.size(), m_shanghai.size()};
    }
    // Only the trading-time file is served, whatever path the name spells.
    std::string File(const std::string& strName) const {
        if (strName != kTimeCfgName) return std::string();
        std::ifstream in(m_strTimeCfg, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    const CMarketClock& m_clock;
    std::vector<const Security*> m_shenzhen;
    std::vector<const Security*> m_shanghai;
    std::vector<const Security*> m_extended;
    std::string m_strTimeCfg;
    HostVersion m_version;
};

}  // namespace

HostVersion VersionOfText(const std::string& strVersion) {
    const double value = std::strtod(strVersion.c_str(), nullptr);
    const long hundredths = std::lround(value * 100);
    return {static_cast<int>(hundredths / 100), static_cast<int>(hundredths % 100), false};
}

HostVersion ProgramVersion() { return VersionOfText(KIV_PROGRAM_VERSION); }

void AddBaseDataFunctions(CAuxService& aux, const CUniverse& universe, const CMarketClock& clock,
                          std::string strTimeCfg, HostVersion version) {
    const auto data = std::make_shared<const CBaseData>(universe, clock, std::move(strTimeCfg), version);
    const auto row = [&aux, data](int nFunc, std::string (CBaseData::*answer)(const std::string&) const) {
        aux.AddFunction(nFunc, [data, answer](const std::string& body) { return (*data.*answer)(body); });
    };
    row(4600, &CBaseData::Base4200);
    row(4200, &CBaseData::Base4200);
    row(4623, &CBaseData::Extended4623);
    row(4210, &CBaseData::Codes4210);
    row(4682, &CBaseData::Codes4682);
    row(9205, &CBaseData::Extended9205);
    row(4622, &CBaseData::Version4622);
    row(4629, &CBaseData::FileLength4629);
    row(4631, &CBaseData::FilePart4631);
}

}  // namespace market
