/*
 * Writes the Chinese information chapters of a security and maps each security to the path of its
 * text and back. F10Chapters gathers the quote, share counts and per-share figures into a Context,
 * then calls one builder per chapter, chosen by the kind of security. The builders mix those
 * figures with draws from one shared generator, so the order of the calls decides what each
 * chapter says. Text is laid out in UTF-8 and turned into GBK at the very end. F10PathSecurity
 * reads back the setcode and code that F10Path put in a path.
 */
#include "market/F10Texts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "market/Random.h"
#include "market/Records.h"

namespace market {

namespace {

enum : std::uint64_t { kStreamF10 = 611 };

// The format must take exactly one double. Output past 63 characters is cut rather than overrun.
std::string Fmt(const char* pszFormat, double d) {
    char text[64];
    std::snprintf(text, sizeof text, pszFormat, d);
    return text;
}

// The date nDays after (or before) a yyyymmdd date, as yyyy-mm-dd.
std::string DateText(int nDate, int nDays = 0) {
    using namespace std::chrono;
    // A missing date, such as a listing date of 0, is shown as a dash.
    if (nDate / 100 % 100 < 1 || nDate / 100 % 100 > 12 || nDate % 100 < 1) return "-";
    // The shift is made on a count of days, so it crosses months and leap days properly: 20240301
    // less 7 days is 2024-02-23. A day past the end of its month rolls into the next.
    const year_month_day day{sys_days{year{nDate / 10000} / month{static_cast<unsigned>(nDate / 100 % 100)} /
                                      std::chrono::day{static_cast<unsigned>(nDate % 100)}} +
                             days{nDays}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

// Display width of UTF-8 text: ASCII one column, everything else two.
int Columns(const std::string& s) {
    int n = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length of the character, so the text must be valid UTF-8. "A股"
        // is one byte and three bytes, counted as 1 + 2 = 3 columns.
        const std::size_t step = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        n += c < 0x80 ? 1 : 2;
        i += step;
    }
    return n;
}

std::string Pad(const std::string& s, int width) {
    // Text already wider than the column is returned whole, not cut.
    return s + std::string(static_cast<std::size_t>(std::max(0, width - Columns(s))), ' ');
}

std::string Line(const std::vector<int>& widths, const char* left, const char* mid, const char* right) {
    std::string out = left;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // The dash is not ASCII and counts as two columns, so half as many are drawn as the width
        // says. This needs even widths, which Table provides.
        for (int k = 0; k < widths[i] / 2; ++k) out += "─";
        out += i + 1 < widths.size() ? mid : right;
    }
    return out + "\r\n";
}

// A table drawn with box-drawing characters; column widths fit the cells.
std::string Table(const std::vector<std::string>& head, const std::vector<std::vector<std::string>>& rows) {
    std::vector<int> widths(head.size(), 0);
    auto widen = [&](const std::vector<std::string>& row) {
        // Two columns more than the text: the blank that each cell starts with, and one after it.
        // Cells beyond the head are ignored.
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], Columns(row[i]) + 2);
    };
    widen(head);
    for (const auto& row : rows) widen(row);
    // Rounds odd widths up to even, so that the rules made by Line meet the cell borders.
    for (int& w : widths) w += w % 2;
    auto cells = [&](const std::vector<std::string>& row) {
        std::string out = "│";
        // A row shorter than the head is filled with blank cells.
        for (std::size_t i = 0; i < widths.size(); ++i)
            out += Pad(" " + (i < row.size() ? row[i] : ""), widths[i]) + "│";
        return out + "\r\n";
    };
    std::string out = Line(widths, "┌", "┬", "┐") + cells(head);
    // Each row brings the rule above it, so the head and the rows are all separated and the bottom
    // border closes the last one.
    for (const auto& row : rows) out += Line(widths, "├", "┼", "┤") + cells(row);
    return out + Line(widths, "└", "┴", "┘");
}

// A row of label and value pairs separated by full-width bars.
std::string Bars(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    // Twelve columns hold a label of six Chinese characters; a longer one would push its value out
    // of line.
    for (const auto& [label, value] : pairs) out += "｜" + Pad(label, 12) + "｜" + value + "\r\n";
    return out;
}

template <std::size_t N>
const char* PickText(Rng& rng, const char* const (&pool)[N]) {
    // Takes one draw and reads the pool's size from its type, so a pool can grow without a change
    // here. Its new length can change what existing draws pick.
    return pool[static_cast<std::size_t>(rng.Range(0, static_cast<int>(N) - 1))];
}

// Managers joins one entry from each of these two pools, which allows 14 × 12 = 168 names.
const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙", "马", "朱"};
const char* const kGiven[] = {"建国", "志强", "海涛", "丽华", "晓东", "明辉",
                              "雪梅", "振华", "国平", "文静", "永刚", "春燕"};
// Holders lists ten entries in a row from these twelve, so no holder appears twice in a table.
// Fewer than ten would bring repeats.
const char* const kHolders[] = {"中央汇金资产管理有限责任公司",
                                "香港中央结算有限公司",
                                "全国社保基金一一八组合",
                                "中国证券金融股份有限公司",
                                "基本养老保险基金八零二组合",
                                "某某控股集团有限公司",
                                "某某投资发展有限公司",
                                "某某人寿保险股份有限公司-分红",
                                "某某证券投资基金",
                                "某某国有资本运营有限公司",
                                "某某资产管理计划",
                                "员工持股计划"};
const char* const kInstitutions[] = {"中信证券", "华泰证券", "国泰君安", "招商证券", "海通证券",
                                     "广发证券", "申万宏源", "中金公司", "兴业证券", "东方证券"};
const char* const kRatings[] = {"买入", "增持", "推荐", "中性", "谨慎推荐"};
const char* const kNotices[] = {"关于召开年度股东大会的通知",
                                "董事会决议公告",
                                "监事会决议公告",
                                "关于回购股份的进展公告",
                                "年度报告摘要",
                                "关于股东减持计划的预披露公告",
                                "关于获得政府补助的公告",
                                "关于对外投资设立子公司的公告",
                                "关于募集资金使用情况的专项报告",
                                "关于为子公司提供担保的公告",
                                "投资者关系活动记录表",
                                "关于会计政策变更的公告"};
// Managers makes one row for each title, in this order.
const char* const kTitles[] = {"董事长",     "总经理",   "副总经理",   "财务总监",
                               "董事会秘书", "独立董事", "监事会主席", "董事"};
const char* const kEducation[] = {"博士", "硕士", "本科", "EMBA"};
const char* const kSeats[] = {"机构专用",
                              "沪股通专用",
                              "深股通专用",
                              "某某证券上海溧阳路营业部",
                              "某某证券深圳益田路营业部",
                              "某某证券杭州庆春路营业部",
                              "某某证券成都南一环路营业部"};
// Segments uses up to six of these by index, so the list must not get shorter than that.
const char* const kSegments[] = {"主营产品", "技术服务", "工程施工", "贸易业务", "其他业务", "海外业务"};

// What the chapter builders share. Shares are in units of ten thousand (万股), eps and bvps in yuan
// per share, and year is the one before the quote's. F10Chapters fills it by position, so the
// order of the fields matters. The two references must outlive it.
struct Context {
    const CUniverse& u;
    const Security& s;
    Quote q;
    std::string industry;
    double total = 0, floating = 0, eps = 0, bvps = 0;
    int year = 0;
};

std::string Head(const char* title) { return std::string("【") + title + "】\r\n"; }

std::string Tips(const Context& c, Rng& rng) {
    const double price = c.q.Price();
    std::string out = Head("最新提示") + c.s.m_strName + "(" + c.s.m_strCode + ")  " + DateText(c.q.m_nDate) + "\r\n";
    // The amount is in yuan and is divided by 1e4 to show 万元.
    std::vector<std::vector<std::string>> rows = {{"最新价", Fmt("%.2f", price)},
                                                  {"涨跌幅", Fmt("%.2f%%", c.q.ChangePercent())},
                                                  {"成交额(万元)", Fmt("%.0f", c.q.m_dAmount / 1e4)}};
    // Valuation belongs to shares only.
    if (c.s.m_kind == Kind::kStock) {
        rows.push_back({"换手率", Fmt("%.2f%%", c.q.m_fTurnover)});
        // A price-earnings ratio has no meaning without a profit, so zero or negative earnings are
        // shown as a loss.
        rows.push_back({"市盈率(动)", c.eps > 0 ? Fmt("%.2f", price / c.eps) : "亏损"});
        rows.push_back({"市净率", c.bvps > 0 ? Fmt("%.2f", price / c.bvps) : "-"});
        // Yuan times 万股 gives 万元, and dividing by 1e4 gives 亿元: a price of 10 and 50000万股 make
        // 50.00.
        rows.push_back({"总市值(亿元)", Fmt("%.2f", price * c.total / 1e4)});
    }
    out += Table({"项目", "数值"}, rows);
    out += "\r\n★最新动态\r\n";
    // Five notices a week apart, from the quote's date backward.
    for (int i = 0; i < 5; ++i) out += "  " + DateText(c.q.m_nDate, -i * 7) + "  " + PickText(rng, kNotices) + "\r\n";
    return out;
}

std::string Profile(const Context& c) {
    // Takes no draws, so changes here leave the random text of the other chapters as it is.
    std::string out = Head("公司概况");
    out += Bars({{"公司名称", c.s.m_strName + "股份有限公司"},
                 {"证券代码", c.s.m_strCode},
                 {"所属行业", c.industry},
                 {"上市日期", DateText(c.s.m_nListDate)},
                 {"注册地区", "地区" + std::to_string(c.s.m_nRegion)},
                 {"总股本", Fmt("%.2f", c.total) + "万股"},
                 {"流通股本", Fmt("%.2f", c.floating) + "万股"}});
    out += "\r\n经营范围: 从事" + c.industry +
           "相关产品的研发、生产与销售; 技术开发、技术咨询、技术服务; "
           "货物及技术进出口业务; 依法须经批准的项目, 经相关部门批准后方可开展经营活动。\r\n";
    return out;
}

std::string Finance(const Context& c, Rng& rng) {
    std::vector<std::vector<std::string>> rows;
    for (int k = 0; k < 4; ++k) {
        // The annual figures the quotes' static P/E divides by.
        const double eps = c.u.AnnualEps(c.s, c.year - k, c.q.m_nDate);
        // Revenue is five to eight times the profit: 0.5 yuan on 10000万股 is a profit of 5000万 and
        // a revenue of 25000 to 40000万. In a year of loss it is held at 1 instead of going
        // negative.
        const double revenue = std::max(1.0, eps * c.total * (5 + rng.Uniform() * 3));
        // Book value per share is stepped down by 5% of the current figure for each year back:
        // 100%, 95%, 90% and 85%.
        rows.push_back({std::to_string(c.year - k) + "-12-31", Fmt("%.3f", eps), Fmt("%.3f", c.bvps * (1 - 0.05 * k)),
                        Fmt("%.0f", revenue), Fmt("%.0f", eps * c.total),
                        Fmt("%.2f%%", c.bvps > 0 ? 100 * eps / c.bvps : 0)});
    }
    return Head("财务分析") +
           Table({"报告期", "每股收益", "每股净资产", "营业收入(万)", "净利润(万)", "净资产收益率"}, rows);
}

std::string Holders(const Context& c, Rng& rng) {
    std::vector<std::vector<std::string>> rows;
    // The largest holder has 25% to 45%, and each next one 35% to 75% of the one before, so the
    // ranks come out in falling order without a sort.
    double share = 25 + rng.Uniform() * 20;
    for (int k = 0; k < 10; ++k) {
        // The security's index sets where the list of holders starts, so neighbouring securities
        // show different leading holders.
        rows.push_back({std::to_string(k + 1),
                        kHolders[(static_cast<std::size_t>(k) + c.s.m_nIndex) % std::size(kHolders)],
                        Fmt("%.2f", c.total * share / 100), Fmt("%.2f%%", share)});
        share *= 0.35 + rng.Uniform() * 0.4;
    }
    return Head("股东研究") + "截至" + std::to_string(c.year) + "-12-31 十大股东\r\n" +
           Table({"名次", "股东名称", "持股数(万股)", "占总股本"}, rows);
}

std::string Capital(const Context& c) {
    // Restricted shares are what is left of the total after the floating ones, held at zero if the
    // floating count is larger.
    std::vector<std::vector<std::string>> rows = {{"总股本", Fmt("%.2f", c.total)},
                                                  {"流通A股", Fmt("%.2f", c.floating)},
                                                  {"限售股份", Fmt("%.2f", std::max(0.0, c.total - c.floating))}};
    std::string out = Head("股本结构") + Table({"股份类别", "数量(万股)"}, rows) + "\r\n股本变动:\r\n";
    for (const CapitalEvent& e : c.s.m_events) {
        // Events after the quote's date have not happened yet. Stopping at the first of them
        // relies on the events being in date order.
        if (e.m_nDate > c.q.m_nDate) break;
        // Events that bring cash alone do not change the share count and are left out here;
        // Dividends lists them.
        if (e.m_fBonus + e.m_fTransfer > 0)
            out += "  " + DateText(e.m_nDate) + "  送转股上市, 10送" + Fmt("%.0f", e.m_fBonus) + "转" +
                   Fmt("%.0f", e.m_fTransfer) + "\r\n";
    }
    return out;
}

std::string Dividends(const Context& c) {
    std::vector<std::vector<std::string>> rows;
    for (const CapitalEvent& e : c.s.m_events) {
        if (e.m_nDate > c.q.m_nDate) break;
        rows.push_back(
            {DateText(e.m_nDate), Fmt("%.0f", e.m_fBonus), Fmt("%.0f", e.m_fTransfer), Fmt("%.2f", e.m_fCash)});
    }
    // Without any event up to the quote's date a sentence takes the place of an empty table.
    if (rows.empty()) return Head("分红融资") + "上市以来暂无分红送转记录。\r\n";
    return Head("分红融资") + Table({"除权除息日", "每10股送", "每10股转", "每10股派(元)"}, rows);
}

std::string Segments(const Context& c, Rng& rng) {
    std::vector<std::vector<std::string>> rows;
    double left = 100;
    const int n = rng.Range(3, 6);
    for (int k = 0; k < n; ++k) {
        // Each product takes 40% to 70% of what is left and the last one takes the remainder, so
        // the shares add up to 100 before rounding. With three products and draws of 50% and 60%:
        // 50, 30 and 20.
        const double part = k + 1 == n ? left : left * (0.4 + rng.Uniform() * 0.3);
        left -= part;
        rows.push_back({kSegments[k], Fmt("%.2f%%", part), Fmt("%.2f%%", 15 + rng.Uniform() * 30)});
    }
    return Head("主营构成") + "按产品分类(" + std::to_string(c.year) + "年度)\r\n" +
           Table({"项目", "收入占比", "毛利率"}, rows);
}

std::string Peers(const Context& c) {
    std::vector<std::vector<std::string>> rows;
    for (const Security& other : c.u.All()) {
        // Keeps A-share stocks of the same industry. The security itself is not left out, so it
        // can appear among its peers.
        if (other.m_kind != Kind::kStock || other.m_nIndustry != c.s.m_nIndustry || !other.IsAShareMarket()) continue;
        // At most 24 rows, taken in the universe's order.
        if (rows.size() >= 24) break;
        rows.push_back({other.m_strCode, other.m_strName, Fmt("%.2f", other.m_dEps), Fmt("%.2f", other.m_dBvps)});
    }
    return Head("行业分析") + "所属行业: " + c.industry + "\r\n" +
           Table({"代码", "名称", "每股收益", "每股净资产"}, rows);
}

std::string Managers(Rng& rng) {
    std::vector<std::vector<std::string>> rows;
    // Everything in these rows but the title is drawn, so nothing here depends on the security
    // except through the generator.
    for (const char* title : kTitles) {
        rows.push_back({std::string(PickText(rng, kSurnames)) + PickText(rng, kGiven), title,
                        std::to_string(rng.Range(38, 66)), PickText(rng, kEducation)});
    }
    return Head("高管介绍") + Table({"姓名", "职务", "年龄", "学历"}, rows);
}

std::string CapitalOps(const Context& c, Rng& rng) {
    std::string out = Head("资本运作");
    for (int k = 0; k < 4; ++k) {
        // The planned sum lies between 5000 and 55000万元, and the part already spent is drawn
        // separately.
        out += std::to_string(k + 1) + ". " + c.industry + "项目" + std::to_string(k + 1) + "期: 计划投资" +
               Fmt("%.0f", 5000 + rng.Uniform() * 50000) + "万元, 已投入" + Fmt("%.1f%%", rng.Uniform() * 100) + "\r\n";
    }
    return out;
}

std::string Notices(const Context& c, Rng& rng) {
    std::string out = Head("公司公告");
    for (int k = 0; k < 40; ++k) {
        // Forty notices nine days apart reach 351 days back, nearly a year.
        out += DateText(c.q.m_nDate, -k * 9) + "  " + c.s.m_strName + ": " + PickText(rng, kNotices) + "\r\n";
    }
    return out;
}

std::string Operations(const Context& c, Rng& rng) {
    // Revenue growth is drawn from -10% to 30% and profit growth from -15% to 35%, and the format
    // prints the plus sign too. Cash flow is 0.6 to 1.6 times the profit, so it is negative in a
    // year of loss.
    return Head("经营分析") + "报告期内, 公司围绕" + c.industry + "主业, 持续推进产品升级与渠道建设。营业收入同比" +
           Fmt("%+.2f%%", rng.Uniform() * 40 - 10) + ", 归属于上市公司股东的净利润同比" +
           Fmt("%+.2f%%", rng.Uniform() * 50 - 15) + "。\r\n公司研发投入占营业收入的" +
           Fmt("%.2f%%", 2 + rng.Uniform() * 8) + ", 经营活动产生的现金流量净额" +
           Fmt("%.0f", c.eps * c.total * (0.6 + rng.Uniform())) + "万元。\r\n";
}

std::string Seats(const Context& c, Rng& rng) {
    std::vector<std::vector<std::string>> rows;
    for (int k = 0; k < 10; ++k) {
        // The first five rows are the buying side and the other five the selling side.
        rows.push_back({k < 5 ? "买入" : "卖出", PickText(rng, kSeats), Fmt("%.2f", rng.Uniform() * 9000),
                        Fmt("%.2f", rng.Uniform() * 3000)});
    }
    return Head("龙虎榜单") + DateText(c.q.m_nDate) + " 日涨幅偏离值达7%\r\n" +
           Table({"方向", "营业部名称", "买入(万元)", "卖出(万元)"}, rows);
}

std::string Reports(const Context& c, Rng& rng) {
    std::vector<std::vector<std::string>> rows;
    for (int k = 0; k < 8; ++k) {
        // Target prices lie 5% to 45% above the current one, so they move with the quote while the
        // draws stay the same. The oldest report is 91 days back.
        rows.push_back({DateText(c.q.m_nDate, -k * 13), PickText(rng, kInstitutions), PickText(rng, kRatings),
                        Fmt("%.2f", c.q.Price() * (1.05 + rng.Uniform() * 0.4))});
    }
    return Head("研究报告") + Table({"日期", "机构", "评级", "目标价"}, rows);
}

std::string Related(const Context& c) {
    std::string out = Head("关联个股");
    // A security's blocks are indexes into the universe, and so are a block's members.
    for (int b : c.s.m_blocks) {
        const Security& block = c.u.At(b);
        out += "◆" + block.m_strName + ": ";
        int n = 0;
        for (int m : block.m_members) {
            // Leaves out the security itself and names at most eight others for each block.
            if (m == c.s.m_nIndex || n >= 8) continue;
            out += c.u.At(m).m_strName + "(" + c.u.At(m).m_strCode + ") ";
            ++n;
        }
        out += "\r\n";
    }
    return out;
}

std::string Events(const Context& c, Rng& rng) {
    std::string out = Head("大事提醒");
    for (int k = 1; k <= 5; ++k) {
        // These dates lie ahead of the quote's, 3 to 15 calendar days on.
        out += DateText(c.q.m_nDate, k * 3) + "  " + PickText(rng, kNotices) + "\r\n";
    }
    return out;
}

std::string Extra(const char* title, const Context& c, Rng& rng) {
    // A filler table used under several titles. The title does not affect the draws, so tables
    // differ by their place in the call order.
    std::vector<std::vector<std::string>> rows;
    for (int k = 0; k < 6; ++k) {
        rows.push_back({std::to_string(c.year) + "-Q" + std::to_string(4 - k % 4), Fmt("%.2f", rng.Uniform() * 30),
                        Fmt("%.2f%%", rng.Uniform() * 10)});
    }
    return Head(title) + Table({"期间", "数值", "占比"}, rows);
}

}  // namespace

std::vector<F10Chapter> F10Chapters(CMarketData& data, const Security& s, const MarketTime& now) {
    std::vector<F10Chapter> out;
    // Indexes and the like have no chapters, and the caller gets an empty list.
    if (s.IsIndexLike()) return out;
    const CUniverse& u = data.Universe();
    Context c{u, s, data.QuoteAt(s, now, 0), {}, 0, 0, 0, 0, 0};
    // Industry numbers start at 1 and 0 means none, hence the shift by one into the list.
    c.industry = s.m_nIndustry > 0 ? u.Industries()[static_cast<std::size_t>(s.m_nIndustry - 1)].m_strName : "无";
    c.total = s.TotalSharesOn(c.q.m_nDate);
    c.floating = s.FloatSharesOn(c.q.m_nDate);
    // How far capital events have multiplied the share count. From 10000 to 12000 the scale is
    // 1.2, and a book value of 6 yuan per share becomes 5. A security without a share count keeps
    // a scale of 1.
    const double scale = s.m_dTotalShares > 0 ? c.total / s.m_dTotalShares : 1;
    c.eps = s.EpsOn(c.q.m_nDate);
    c.bvps = s.m_dBvps / scale;
    // The last full calendar year: a quote of 20240305 gives 2023.
    c.year = c.q.m_nDate / 10000 - 1;
    // The date is not part of the key, so the draws repeat from day to day while the dates and
    // prices in the text move on.
    Rng rng(Key(u.Seed(), kStreamF10, static_cast<std::uint64_t>(s.m_nIndex)));

    auto add = [&](const char* title, std::string text) { out.push_back({title, std::move(text)}); };
    if (s.m_kind == Kind::kStock && s.IsAShareMarket()) {
        // The builders share the generator, so adding, removing or moving one that draws changes
        // the random text of the chapters after it.
        add("最新提示", Tips(c, rng));
        add("公司概况", Profile(c));
        add("财务分析", Finance(c, rng));
        add("股东研究", Holders(c, rng));
        add("股本结构", Capital(c));
        add("分红融资", Dividends(c));
        add("主营构成", Segments(c, rng));
        add("行业分析", Peers(c));
        add("高管介绍", Managers(rng));
        add("资本运作", CapitalOps(c, rng));
        add("公司公告", Notices(c, rng));
        add("经营分析", Operations(c, rng));
        add("龙虎榜单", Seats(c, rng));
        add("研究报告", Reports(c, rng));
        add("关联个股", Related(c));
        add("大事提醒", Events(c, rng));
        // A few securities carry the longer edition.
        if (s.m_nIndex % 5 == 0) {
            // These come last, so the longer edition does not shift the draws of the chapters
            // before it.
            for (const char* title : {"机构持股", "融资融券", "估值分析", "历史沿革"}) add(title, Extra(title, c, rng));
        }
    } else if (s.m_kind == Kind::kStock) {
        // Stocks of other markets get three chapters.
        add("最新提示", Tips(c, rng));
        add("公司概况", Profile(c));
        add("财务分析", Finance(c, rng));
    } else if (s.m_kind == Kind::kFund) {
        add("最新提示", Tips(c, rng));
        // The value table is joined to the fund's profile, so it makes no chapter of its own.
        add("基金概况", Bars({{"基金简称", s.m_strName},
                              {"基金代码", s.m_strCode},
                              {"上市日期", DateText(s.m_nListDate)},
                              {"基金份额", Fmt("%.2f", c.total) + "万份"}}) +
                            Extra("净值表现", c, rng));
        add("分红拆分", Dividends(c));
    } else {
        // Whatever is not index-like, a stock or a fund is written up as a bond.
        add("最新提示", Tips(c, rng));
        add("债券概况", Bars({{"债券简称", s.m_strName},
                              {"债券代码", s.m_strCode},
                              {"上市日期", DateText(s.m_nListDate)},
                              {"发行规模", Fmt("%.2f", c.total) + "万元"}}));
        add("付息信息", Extra("付息信息", c, rng));
    }
    for (F10Chapter& chapter : out) {
        // The conversion has to wait until here because Columns measures UTF-8 and would miscount
        // GBK bytes.
        chapter.m_strTitle = Gbk(chapter.m_strTitle);
        chapter.m_strText = Gbk(chapter.m_strText);
    }
    return out;
}

std::string F10Path(const CUniverse& universe, const Security& s) {
    std::string path = "F10/" + std::to_string(s.m_nSetcode) + "/" + s.m_strCode + ".txt";
    // The fixture of a path that fills the chapter record's 80-byte field
    // exactly, so it travels without a terminator and is sent back
    // unpadded: the last Shanghai A-share.
    const Security* last = nullptr;
    for (const Security& other : universe.All()) {
        if (other.m_kind == Kind::kStock && other.m_nSetcode == kSH) last = &other;
    }
    // Compares addresses, so the security must be the universe's own element; a copy would get the
    // plain path.
    if (last == &s) {
        const std::string head = "F10/" + std::to_string(s.m_nSetcode) + "/archive/company-information";
        const std::string tail = "/" + s.m_strCode + ".txt";
        // A one-digit setcode makes the head 33 bytes, and a six-character code the tail 11, so 36
        // dashes fill up to 80. The inner minimum keeps the unsigned subtraction from wrapping
        // when head and tail are already longer.
        path = head + std::string(80 - std::min<std::size_t>(80, head.size() + tail.size()), '-') + tail;
    }
    return path;
}

const Security* F10PathSecurity(const CUniverse& universe, const std::string& strPath) {
    int nSetcode = 0;
    // A path that does not begin with F10/ and a number belongs to no security.
    if (std::sscanf(strPath.c_str(), "F10/%d/", &nSetcode) != 1) return nullptr;
    // The code is read between the last slash and the last ".txt", so folders between do not
    // matter and the 80-byte form reads like the short one: F10/1/600000.txt gives setcode 1 and
    // code 600000.
    const std::size_t nSlash = strPath.rfind('/');
    const std::size_t nDot = strPath.rfind(".txt");
    if (nSlash == std::string::npos || nDot == std::string::npos || nDot <= nSlash) return nullptr;
    return universe.Find(nSetcode, strPath.substr(nSlash + 1, nDot - nSlash - 1));
}

}  // namespace market
