// Company information (F10), news titles, files, block texts, seats, tips,
// ex-rights events and the price-level detail of the order book.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "market/Bytes.h"
#include "market/F10Texts.h"
#include "market/QuoteAnswers.h"
#include "market/Random.h"
#include "market/Records.h"
#include "security/md5.h"

namespace market {

namespace {

enum : std::uint64_t { kStreamNews = 501, kStreamSeats = 502, kStreamTips = 503 };

std::string InfoFmt(const char* pszFormat, double d) {
    char text[64];
    std::snprintf(text, sizeof text, pszFormat, d);
    return text;
}

// The generated files of the file store, by name.
std::string StoreFile(const CUniverse& u, const std::string& strName, bool* pFound) {
    *pFound = true;
    std::string text;
    if (strName == "hq/securities.txt") {
        for (const Security& s : u.All())
            text += std::to_string(s.m_nSetcode) + "," + s.m_strCode + "," + s.m_strName + "\r\n";
    } else if (strName == "hq/industries.txt") {
        for (const Industry& i : u.Industries()) {
            text += std::to_string(i.m_nNumber) + "," + i.m_strName + "," + u.At(i.m_nBlock).m_strCode + "\r\n";
        }
    } else if (strName == "hq/blocks.txt") {
        for (const Security& b : u.All()) {
            if (b.m_kind != Kind::kBlock) continue;
            text += b.m_strCode + "," + b.m_strName;
            for (int m : b.m_members) text += "," + u.At(m).m_strCode;
            text += "\r\n";
        }
    } else {
        *pFound = false;
    }
    return Gbk(text);
}

}  // namespace

// The chapter list: the count, then a record per chapter of the given size
// with the title, the path and the chapter's offset and length at the
// given places of the record.
static std::string ChapterList(const std::vector<F10Chapter>& chapters, const std::string& strPath, std::size_t nRecord,
                               std::size_t nTitle, std::size_t nPathAt, std::size_t nPathWidth, std::size_t nOffsetAt) {
    RecordWriter w(2);
    w.I16(0, static_cast<int>(chapters.size()));
    std::size_t nOffset = 0;
    for (std::size_t k = 0; k < chapters.size(); ++k) {
        const std::size_t at = 2 + nRecord * k;
        w.Text(at, chapters[k].m_strTitle, nTitle);
        w.Text(at + nPathAt, strPath, nPathWidth);
        w.I32(at + nOffsetAt, static_cast<std::int64_t>(nOffset));
        w.I32(at + nOffsetAt + 4, static_cast<std::int64_t>(chapters[k].m_strText.size()));
        nOffset += chapters[k].m_strText.size();
    }
    w.Resize(2 + nRecord * chapters.size());
    return w.Take();
}

Reply CQuoteAnswers::F10Titles4211(const std::string& body) {
    RecordReader r(body);
    if (body.size() < 9) return Reply::Error(kErrBadRequest, "请求长度错误");
    const Security* p = Find(r.I16(2), body.substr(4, body.size() - 8));
    if (!p) return Reply::Error(kErrNoSecurity, "证券代码不存在");
    return Reply::Answer(
        ChapterList(F10Chapters(m_data, *p, Now()), F10Path(m_data.Universe(), *p), 152, 64, 64, 80, 144));
}

// The chapter text at a path, offset and length of the virtual F10 file.
static Reply F10TextAnswer(CMarketData& data, const MarketTime& now, const std::string& strPath, int nOffset,
                           int nLength, std::size_t nTextAt, const std::string& strHead) {
    // The path names the security: F10/<setcode>/.../<code>.txt.
    const Security* p = F10PathSecurity(data.Universe(), strPath);
    if (!p) return Reply::Error(kErrNoSecurity, "文件不存在");
    std::string file;
    for (const auto& chapter : F10Chapters(data, *p, now)) file += chapter.m_strText;
    if (nOffset < 0 || static_cast<std::size_t>(nOffset) > file.size()) return Reply::Error(kErrBadRequest, "偏移错误");
    const std::string text =
        file.substr(static_cast<std::size_t>(nOffset), static_cast<std::size_t>(std::clamp(nLength, 0, 32767)));
    RecordWriter w(nTextAt);
    w.Bytes(0, strHead);
    w.I16(nTextAt - 2, static_cast<int>(text.size()));
    w.Append(text);
    w.Append(std::string(1, '\0'));
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::F10Text4212(const std::string& body) {
    // The code has no terminator: the path (which begins "F10/") follows it
    // after the two bytes of the chapter selector.
    const std::size_t nPath = body.find("F10/", 4);
    if (nPath == std::string::npos || nPath < 6) return Reply::Error(kErrBadRequest, "请求格式错误");
    // A path of 80 bytes or more comes unpadded: it ends after ".txt".
    const std::size_t nSuffix = body.find(".txt", nPath);
    const std::size_t nPathEnd = nSuffix == std::string::npos ? body.size() : nSuffix + 4;
    const std::size_t nFieldEnd = std::max<std::size_t>(nPath + 80, nPathEnd);
    RecordReader r(body);
    if (!r.Has(nFieldEnd, 8)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const std::string path = r.Text(nPath, nFieldEnd - nPath);
    return F10TextAnswer(m_data, Now(), path, r.I32(nFieldEnd), r.I32(nFieldEnd + 4), 12, std::string(10, '\0'));
}

Reply CQuoteAnswers::F10Config4611(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 12)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const Security* p = Find(r.I16(2), r.Text(4, 8));
    if (!p) return Reply::Error(kErrNoSecurity, "证券代码不存在");
    return Reply::Answer(
        ChapterList(F10Chapters(m_data, *p, Now()), F10Path(m_data.Universe(), *p), 100, 11, 12, 79, 92));
}

Reply CQuoteAnswers::F10Text4612(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 100)) return Reply::Error(kErrBadRequest, "请求长度错误");
    RecordWriter head(10);
    head.I16(0, r.I16(2));
    head.Text(2, r.Text(4, 8), 8);
    return F10TextAnswer(m_data, Now(), r.Text(12, 80), r.I32(92), r.I32(96), 12, head.Get());
}

Reply CQuoteAnswers::FileInfo4629(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 7)) return Reply::Error(kErrBadRequest, "请求长度错误");
    bool bFound = false;
    const std::string file = StoreFile(m_data.Universe(), r.Text(6, 100), &bFound);
    if (!bFound) return Reply::Answer(std::string(1, '\0'));
    char szDigest[33];
    MD5HexOfBuffer(reinterpret_cast<const unsigned char*>(file.data()), static_cast<int>(file.size()), szDigest);
    RecordWriter w(42);
    w.U8(0, 1);
    w.I32(4, static_cast<std::int64_t>(file.size()));
    w.Text(9, szDigest, 33);
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::File4631(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 15)) return Reply::Error(kErrBadRequest, "请求长度错误");
    bool bFound = false;
    const std::string file = StoreFile(m_data.Universe(), r.Text(14, 100), &bFound);
    if (!bFound) return Reply::Error(kErrBadRequest, "文件不存在");
    const std::size_t nOffset = static_cast<std::uint32_t>(r.I32(6));
    const std::size_t nWant = std::min<std::size_t>(static_cast<std::uint32_t>(r.I32(10)), 60000);
    const std::string chunk = nOffset < file.size() ? file.substr(nOffset, nWant) : std::string();
    RecordWriter w(8);
    w.I32(0, r.I32(2));
    w.I32(4, static_cast<std::int64_t>(chunk.size()));
    w.Append(chunk);
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::InfoTitles4630(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 45)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const int nFrom = std::max(0, static_cast<int>(r.I32(3)));
    const int nWant = std::clamp(static_cast<int>(r.U16(7)), 0, 100);
    const std::string code = r.Text(11, 22);
    const Security* p = code.empty() ? nullptr : Find(r.I16(9), code);
    const MarketTime now = Now();
    // Three items a trading day over the last thirty days, newest first.
    const char* const kTemplates[] = {"%s发布公告:关于召开股东大会的通知", "%s:机构调研纪要", "%s板块资金流向解读"};
    const int nTotal = 90;
    RecordWriter w(10);
    w.I32(0, nTotal);
    w.I32(4, nFrom);
    int n = 0;
    for (int i = nFrom; i < nTotal && n < nWant; ++i, ++n) {
        const int nDate = AddTradingDays(TradingDayOnOrBefore(now.m_nDate), -(i / 3));
        Rng rng(Key(m_data.Universe().Seed(), kStreamNews, static_cast<std::uint64_t>(nDate),
                    static_cast<std::uint64_t>(i % 3), p ? static_cast<std::uint64_t>(p->m_nIndex) : 0));
        const Security& subject = p ? *p : m_data.Universe().At(rng.Range(0, m_data.Universe().Size() - 1));
        char title[160];
        std::snprintf(title, sizeof title, kTemplates[i % 3], subject.m_strName.c_str());
        const std::size_t at = 10 + 372 * static_cast<std::size_t>(n);
        w.I32(at, nDate % 1000000 * 100 + i % 100);
        w.I32(at + 4, nDate);
        w.I32(at + 8, 90000 + rng.Range(0, 6) * 10000 + rng.Range(0, 59) * 100);
        w.Text(at + 12, Gbk(title), 120);
        w.U8(at + 137, 1);
        w.Text(at + 139, Gbk("本地行情资讯"), 30);
        w.Text(at + 171, "http://127.0.0.1/news/" + std::to_string(nDate) + "-" + std::to_string(i) + ".html", 200);
    }
    w.I16(8, n);
    w.Resize(10 + 372 * static_cast<std::size_t>(n));
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::XmlBlock4632(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 48)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const std::string id = r.Text(28, 20);
    const CUniverse& u = m_data.Universe();
    if (id == "Stock_GLHQ") return RelatedBlocks(r);
    const Security* pBlock = nullptr;
    for (const Security& s : u.All()) {
        if (s.m_kind == Kind::kBlock && s.m_strCode == id) pBlock = &s;
    }
    std::string xml;
    int nRows = 0;
    if (pBlock) {
        xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Block ID=\"" + pBlock->m_strCode + "\" Name=\"" +
              pBlock->m_strName + "\">\r\n";
        for (int m : pBlock->m_members) {
            const Security& s = u.At(m);
            xml += "<Stock SetCode=\"" + std::to_string(s.m_nSetcode) + "\" Code=\"" + s.m_strCode + "\" Name=\"" +
                   s.m_strName + "\"/>\r\n";
            ++nRows;
        }
        xml += "</Block>\r\n";
    }
    const std::string text = Gbk(xml);
    RecordWriter w(27);
    w.U8(0, r.U8(26));
    w.U8(1, r.U8(27));
    w.Text(2, id, 18);
    w.I16(21, nRows);
    w.I32(23, static_cast<std::int64_t>(text.size()));
    w.Append(text);
    return Reply::Answer(w.Take());
}

// The blocks of one security as a JSON array of [INDEX, SETCODE, CODE,
// NAME, NOW, CLOSE] rows, in GB18030.
Reply CQuoteAnswers::RelatedBlocks(const RecordReader& r) {
    const Security* p = Find(r.I16(2), r.Text(4, 22));
    if (!p) return Reply::Error(kErrNoSecurity, "证券代码不存在");
    const CUniverse& u = m_data.Universe();
    const MarketTime now = Now();
    std::string json = "[";
    int nRows = 0;
    for (int b : p->m_blocks) {
        const Security& block = u.At(b);
        const Quote q = m_data.QuoteAt(block, now, 0);
        char values[64];
        std::snprintf(values, sizeof values, "%.2f,%.2f", double(q.Price()), double(q.m_fPrevClose));
        if (nRows > 0) json += ",";
        json += '[' + std::to_string(nRows + 1) + "," + std::to_string(block.m_nSetcode) + ",\"" + block.m_strCode +
                "\",\"" + block.m_strName + "\"," + values + "]";
        ++nRows;
    }
    json += "]";
    const std::string text = Gbk(json);
    RecordWriter w(27);
    w.Text(2, "Stock_GLHQ", 18);
    w.I16(21, nRows);
    w.I32(23, static_cast<std::int64_t>(text.size()));
    w.Append(text);
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::ExRights4638(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 26)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const Security* p = Find(r.I16(2), r.Text(4, 22));
    if (!p) return Reply::Error(kErrNoSecurity, "证券代码不存在");
    const int nToday = Now().m_nDate;
    RecordWriter w(50);
    w.I16(0, p->m_nSetcode);
    w.Text(2, p->m_strCode, 36);
    int n = 0;
    for (const CapitalEvent& e : p->m_events) {
        if (e.m_nDate > nToday) break;
        RecordWriter one(29);
        one.I32(0, e.m_nDate);
        one.U8(4, 1);
        one.F32(5, e.m_fCash);
        one.F32(13, e.m_fBonus + e.m_fTransfer);
        w.Append(one.Get());
        ++n;
    }
    // A security without events gets an empty answer.
    if (n == 0) return Reply::Answer(std::string());
    w.I32(38, n);
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::Seats4640(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 26)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const Security* p = Find(r.I16(2), r.Text(4, 22));
    if (!p) return Reply::Error(kErrNoSecurity, "证券代码不存在");
    const char* const kBrokers[] = {"华信证券", "长江证券", "国泰证券", "东方证券", "安信证券",
                                    "银河证券", "中天证券", "广安证券", "兴业证券", "海川证券"};
    Rng rng(Key(m_data.Universe().Seed(), kStreamSeats, static_cast<std::uint64_t>(p->m_nIndex),
                static_cast<std::uint64_t>(Now().m_nDate)));
    RecordWriter w(1306);
    w.I16(0, p->m_nSetcode);
    w.Text(2, p->m_strCode, 22);
    const int nBuy = 5, nSell = 5;
    w.U8(24, nBuy);
    w.U8(25, nSell);
    for (int i = 0; i < nBuy + nSell; ++i) {
        w.Text(26 + 5 * static_cast<std::size_t>(i), std::to_string(rng.Range(1000, 9999)), 5);
        w.Text(426 + 11 * static_cast<std::size_t>(i), Gbk(kBrokers[rng.Range(0, 9)]), 10);
    }
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::Tips4668(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 27)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const Security* p = Find(r.I16(2), r.Text(4, 22));
    if (!p) return Reply::Error(kErrNoSecurity, "证券代码不存在");
    const Quote q = m_data.QuoteAt(*p, Now(), 0);
    const std::string text = p->m_strName + "今日" + (q.ChangePercent() >= 0 ? "上涨" : "下跌") +
                             InfoFmt("%.2f%%", std::fabs(q.ChangePercent())) + "，成交额" +
                             InfoFmt("%.2f", q.m_dAmount / 1e8) + "亿元，换手率" + InfoFmt("%.2f%%", q.m_fTurnover) +
                             "。";
    RecordWriter w(27);
    w.I16(0, p->m_nSetcode);
    w.Text(2, p->m_strCode, 22);
    w.U8(24, r.U8(26));
    w.I16(25, static_cast<int>(text.size()));
    w.Append(text);
    w.Append(std::string(1, '\0'));
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::PriceLevels4672(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 28)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const Security* p = Find(r.I16(2), r.Text(4, 22));
    if (!p) return Reply::Error(kErrNoSecurity, "证券代码不存在");
    const int nLevels = std::clamp(static_cast<int>(r.U16(26)), 1, 10);
    const Quote q = m_data.QuoteAt(*p, Now(), nLevels);
    std::vector<std::string> buys, sells;
    for (const BookLevel& l : q.m_levels) {
        if (l.m_fBuyPrice > 0) {
            RecordWriter one(11);
            one.F32(0, l.m_fBuyPrice);
            one.I32(4, l.m_nBuyVolume);
            one.U8(8, l.m_nBuyVolume > 2000 ? 1 : 0);
            one.I16(9, std::min(l.m_nBuySeats, 32767));
            buys.push_back(one.Take());
        }
        if (l.m_fSellPrice > 0) {
            RecordWriter one(11);
            one.F32(0, l.m_fSellPrice);
            one.I32(4, l.m_nSellVolume);
            one.U8(8, l.m_nSellVolume > 2000 ? 1 : 0);
            one.I16(9, std::min(l.m_nSellSeats, 32767));
            sells.push_back(one.Take());
        }
    }
    RecordWriter w(36);
    w.I16(0, p->m_nSetcode);
    w.Text(2, p->m_strCode, 22);
    w.I32(24, q.m_nDeals * 3 + 1);
    w.I32(28, q.m_nDeals * 3 + 2);
    w.I16(32, static_cast<int>(buys.size()));
    w.I16(34, static_cast<int>(sells.size()));
    for (const std::string& b : buys) w.Append(b);
    for (const std::string& s : sells) w.Append(s);
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::LevelQueue4673(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 31)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const Security* p = Find(r.I16(2), r.Text(4, 22));
    if (!p) return Reply::Error(kErrNoSecurity, "证券代码不存在");
    const bool bBuy = r.U8(26) != 0;
    const float fPrice = r.F32(27);
    const Quote q = m_data.QuoteAt(*p, Now(), 10);
    int nVolume = 0, nOrders = 0;
    for (const BookLevel& l : q.m_levels) {
        const float fLevel = bBuy ? l.m_fBuyPrice : l.m_fSellPrice;
        if (std::fabs(fLevel - fPrice) < p->m_dTick / 2) {
            nVolume = bBuy ? l.m_nBuyVolume : l.m_nSellVolume;
            nOrders = bBuy ? l.m_nBuySeats : l.m_nSellSeats;
        }
    }
    RecordWriter w(30);
    w.I16(0, p->m_nSetcode);
    w.Text(2, p->m_strCode, 22);
    w.I32(24, q.m_nDeals);
    const int n = nVolume > 0 ? std::clamp(nOrders, 1, 200) : 0;
    w.I16(28, n);
    for (int i = 0; i < n; ++i) {
        const int v = i + 1 == n ? nVolume - (nVolume / n) * (n - 1) : nVolume / n;
        w.I16(30 + 2 * static_cast<std::size_t>(i), std::min(v, 32767));
    }
    w.Resize(30 + 2 * static_cast<std::size_t>(n));
    return Reply::Answer(w.Take());
}

}  // namespace market
