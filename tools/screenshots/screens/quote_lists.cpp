// The quote lists in both skins: a market list sorted by change, the block
// screen with the members of its first block, the related blocks of a
// security, the new issues, the recently viewed securities and a
// header-less observation list. The answers are fixed samples in the wire
// forms of the local market; columns and colours are the shipped home
// folder's.
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "quote/lists/KivListBridge.h"
#include "quote/lists/ListRecords.h"
#include "quote/lists/widgets/KivMultiStockBlockViewController.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "quote/lists/widgets/KivStockConnectViewController.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotSkin.h"

namespace quote_lists_shots {
namespace {

// QuoteRows() wraps around this list, but BlockAnswer() indexes it directly, so it must hold at
// least as many names as there are blocks.
const char* const kNames[] = {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创环保", "上海电力", "华能国际",
                              "皖通高速", "华夏银行", "民生银行", "日照港",   "上港集团", "宝钢股份", "中原高速",
                              "上海机场", "包钢股份", "华能水电", "招商银行", "中国石化", "南方航空"};

// Builds a table whose first entry is the list of column names and whose n following entries are
// rows in that same order. Readers must skip entry 0, and a new column needs its value at the same
// place in each row.
QVariantList QuoteRows(int first, int n, bool descending) {
    // The explicit QVariant keeps the inner list as one element; otherwise its items could end up
    // directly in the outer list.
    QVariantList data{
        QVariant(QVariantList{"ZQSETCODE", "ZQCODE", "ZQNAME", "CLOSE",  "NOW",  "MAX",  "MIN",        "OPEN",
                              "XSFLAG",    "FLAG",   "VOL",    "AMOUNT", "HSL",  "LB",   "ClearPrice", "ACTIVECAPITAL",
                              "ZSZ",       "SYL",    "NOWVOL", "ZGB",    "MGSY", "MGJZC"})};
    for (int i = 0; i < n; ++i) {
        // k is the place in the whole list and i the place in this answer. Codes and names follow
        // k, so a later page continues the list: k = 0 gives 600010 and k = 20 gives 600150, whose
        // name is again the first.
        const int k = first + i;
        // A spread of closes from 8.0 to 16.9 without random numbers, so the pictures repeat: k =
        // 3 gives 111 % 90 = 21 and thus 10.1.
        const double close = 8.0 + (k * 37 % 90) / 10.0;
        // The rows are made in sorted order; nothing sorts them afterwards. Descending starts at
        // 9.95% and first drops below zero at i = 12, ascending starts at -5% and rises above zero
        // at i = 5. Since this uses i and not k, each answer starts again from the same value.
        const double pct = descending ? 0.0995 - 0.0083 * i : -0.05 + 0.011 * i;
        const double now = close * (1 + pct);
        // High and low lie 1% outside both the close and the current price, so the open, 0.2%
        // above the close, stays between them. Only the row with k = 3 has a flag set.
        data.append(QVariant(QVariantList{1,
                                          QString::asprintf("60%04d", 10 + k * 7),
                                          QString::fromUtf8(kNames[k % std::size(kNames)]),
                                          close,
                                          now,
                                          std::max(now, close) * 1.01,
                                          std::min(now, close) * 0.99,
                                          close * 1.002,
                                          2,
                                          k == 3 ? 0x800 : 0,
                                          1234567 + k * 98765,
                                          987654321.0 + k * 12345678.0,
                                          1.5 + k * 0.1,
                                          0.8 + k * 0.05,
                                          0.12 - 0.03 * (k % 7),
                                          45000.0 + k * 1000,
                                          8.5e10 + k * 1e9,
                                          12.5 + k,
                                          3200 + k * 10,
                                          52000.0,
                                          0.56,
                                          6.2}));
    }
    return data;
}

// Writes a head of four bytes with the record count at offset 2, then fixed-size records. Each
// record holds a block (market, code, name, three numbers) and then a share of it. The last field
// ends at 104 + 44 = 148, so the record size must not be smaller than that.
QByteArray BlockAnswer() {
    const char* const blocks[] = {"银行",     "证券", "保险",     "白酒", "半导体",   "光伏设备", "汽车整车",
                                  "医疗器械", "电力", "煤炭开采", "钢铁", "有色金属", "化学制药", "软件开发"};
    const int n = int(std::size(blocks));
    LEWriter out(4 + kiv::lists::kBlockRecordSize * n);
    out.I16(0, 1);
    out.I16(2, qint16(n));
    for (int i = 0; i < n; ++i) {
        const qsizetype at = 4 + kiv::lists::kBlockRecordSize * i;
        out.I16(at, 1);
        out.Text(at + 2, QByteArray::number(880301 + i), 22);
        // Field widths count bytes, not characters, and a Chinese character takes two bytes in
        // GBK: 医疗器械 fills 8 of the 44.
        out.Text(at + 24, UTF8ToGBK(QString::fromUtf8(blocks[i])), 44);
        // The value starts at 1031 and falls by 4.9 per block, passing below the 1000 written at
        // offset 76 with the eighth block (996.7), so the list shows both rises and falls.
        out.F32(at + 68, 1000.0f * (1.0f + 0.031f - 0.0049f * float(i)));
        out.F32(at + 72, 0.35f - 0.06f * float(i));
        out.F32(at + 76, 1000.0f);
        out.I16(at + 80, 1);
        // The same formula and name list as in QuoteRows(), so the share named beside a block also
        // appears in the quote rows: i = 1 gives 600017 白云机场 in both.
        out.Text(at + 82, QByteArray::number(600010 + i * 7), 22);
        out.Text(at + 104, UTF8ToGBK(QString::fromUtf8(kNames[i])), 44);
    }
    return out.Take();
}

// The head is only the two-byte count; the fields of a record then run up to offset 56. Even
// entries are in market 1 with 787… codes, odd ones in market 0 with 301… codes, and the code is
// written again as a number at offset 44.
QByteArray NewIssueAnswer() {
    const char* const names[] = {"国瑞科技", "华辰装备", "天德钰", "中科蓝讯", "新锐股份"};
    const int n = int(std::size(names));
    LEWriter out(2 + kiv::lists::kNewIssueRecordSize * n);
    out.I16(0, qint16(n));
    for (int i = 0; i < n; ++i) {
        const qsizetype at = 2 + kiv::lists::kNewIssueRecordSize * i;
        out.I16(at, i % 2 ? 0 : 1);
        out.Text(at + 2, QByteArray::number(i % 2 ? 301210 + i : 787120 + i), 11);
        out.Text(at + 13, UTF8ToGBK(QString::fromUtf8(names[i])), 11);
        out.I32(at + 24, 20261214 + i);
        out.F32(at + 28, 18.5f + 3.2f * float(i));
        out.F32(at + 32, 22.1f + float(i));
        out.I32(at + 36, 20261216 + i);
        // Only the first two issues have a value here and at offset 52; the others hold 0, so the
        // list shows filled and open entries together.
        out.F32(at + 40, i < 2 ? 0.0352f + 0.01f * float(i) : 0.0f);
        out.I32(at + 44, i % 2 ? 301210 + i : 787120 + i);
        out.F32(at + 48, 1.2f + 0.5f * float(i));
        out.I32(at + 52, i < 2 ? 20261225 + i : 0);
    }
    return out.Take();
}

// A binary head followed by JSON text in GBK. The 4 at offset 21 is the number of blocks in the
// JSON and must change with it.
QByteArray RelatedAnswer() {
    const QString json =
        QStringLiteral(R"([[1,1,"880305","银行",1031.20,1000.00],[2,1,"880507","破净股",998.10,1000.00],)"
                       R"([3,1,"880512","上海板块",1004.56,1000.00],[4,1,"880521","沪股通",1000.00,1000.00]])");
    const QByteArray text = UTF8ToGBK(json);
    LEWriter head(kiv::lists::kRelatedBlocksHeadSize);
    head.Text(2, "Stock_GLHQ", 19);
    head.I16(21, 4);
    // The length is that of the converted text in bytes. The length of json would be too short,
    // because each Chinese character becomes two bytes.
    head.U32(23, quint32(text.size()));
    return head.Take() + text;
}

// Answers every list request at once with the samples.
class SampleBridge : public KivListBridge {
public:
    qint64 GetMultiHQ(const QVariantMap& request, quint64, quint64, int, const SessionCallParam& cb) override {
        // A missing or non-positive WantNum gives 20 rows. SortType 2 asks for ascending order;
        // anything else, a missing value included, gives descending.
        const int want = request.value("WantNum").toInt();
        return Answer(cb, QuoteRows(request.value("Startxh").toInt(), want > 0 ? want : 20,
                                    request.value("SortType").toInt() != 2));
    }
    // Makes as many rows as securities were asked for and writes the requested market and code
    // over the invented ones, so the caller can match them. Names and prices stay those of the
    // sample.
    qint64 GetCombHQ(const QVariantMap& request, quint64, quint64, int, const SessionCallParam& cb) override {
        QVariantList rows = QuoteRows(0, int(request.value("Secu").toList().size()), true);
        // Starts at 1 because entry 0 holds the column names; row i thus belongs to security i -
        // 1. toList() gives a copy, which is why the changed row is stored back.
        for (qsizetype i = 1; i < rows.size(); ++i) {
            QVariantList row = rows[i].toList();
            const QVariantMap secu = request.value("Secu").toList().value(i - 1).toMap();
            row[0] = secu.value("ZQSETCODE").toInt();
            row[1] = secu.value("ZQCODE");
            rows[i] = row;
        }
        return Answer(cb, rows);
    }
    qint64 CallRedirectJob(quint32 nReqNo, quint32, quint32, const QByteArray&, int,
                           const SessionCallParam& cb) override {
        // Only the block list is told apart by its number; every other request through this
        // overload gets the related blocks.
        return Answer(cb, nReqNo == kiv::lists::kBlockListFunc ? BlockAnswer() : RelatedAnswer());
    }
    qint64 CallRedirectJob(quint32, quint32, quint32, const QByteArray&, const HQCacheReqParam&, bool, int,
                           const SessionCallParam& cb) override {
        // The overload with cache parameters serves the new issues alone, so the request number is
        // not looked at.
        return Answer(cb, NewIssueAnswer());
    }
    void OnCombHQRecive(QVariantMap, const QVariant&) override {}

private:
    static qint64 Answer(const SessionCallParam& cb, const QVariant& data) {
        // A request without a receiver is skipped but still returns 1, like an answered one. The
        // payload, a table or raw bytes, travels under KEY_DATA beside an error code of 0.
        if (cb.Answers()) cb.Sel(QVariantMap{{"ERR_CODE", 0}, {"KEY_DATA", data}}, cb.Param);
        return 1;
    }
};

// A screen of one skin: the page switches to it before the screen is
// made, and the skin stays while the screen is shown and drawn.
class SkinPage : public QWidget {
public:
    explicit SkinPage(std::uint64_t scheme) {
        kivshots::UseSkin(scheme);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    void host(std::unique_ptr<KivMacBaseViewController> screen) {
        // The view goes into the layout while the page still keeps the controller behind it, which
        // must live as long as its view is shown.
        layout()->addWidget(screen->view());
        m_screen = std::move(screen);
    }
    // Declared before m_screen so that it is destroyed after it; the screens hold this object's
    // address.
    SampleBridge bridge;

private:
    std::unique_ptr<KivMacBaseViewController> m_screen;
};

// New issues and history use column "0" with sort type "0", everything else column "14" with "1".
// The type is derived from the column, so the column must be set first.
KivStockSectionCell Section(const QString& name, const QString& showNum) {
    KivStockSectionCell cell;
    cell.name = name;
    cell.domain = "6";
    cell.sortColID = name == "KIV_XGSG_STOCK" || name == "KIV_HISTORY_STOCK" ? "0" : "14";
    cell.sortType = cell.sortColID == "0" ? "0" : "1";
    cell.showNum = showNum;
    cell.blockType = "1";
    return cell;
}

std::unique_ptr<QWidget> List(std::uint64_t scheme, const QString& name, bool observe = false) {
    auto page = std::make_unique<SkinPage>(scheme);
    auto screen =
        std::make_unique<KivMultiStockViewController>(nullptr, Section(name, observe ? "10" : "30"), &page->bridge);
    // The longest possible interval, so no timed refresh falls due while the picture is made. The
    // other builders do the same on their right-hand view.
    screen->setRefreshSeconds(std::numeric_limits<quint64>::max());
    if (name == "KIV_HISTORY_STOCK") {
        screen->m_bzjllflag = true;
        // The history comes from this source, not from the bridge: three securities of three
        // different markets. The lambda captures nothing, so it may outlive this function.
        screen->multiStockItems().setHistorySource([] {
            return QVariantList{QVariantMap{{"ZQCODE", "600036"}, {"ZQSETCODE", "1"}},
                                QVariantMap{{"ZQCODE", "000001"}, {"ZQSETCODE", "0"}},
                                QVariantMap{{"ZQCODE", "00700"}, {"ZQSETCODE", "31"}}};
        });
    }
    if (observe) {
        screen->m_bobservflag = true;
        screen->disableScroll();
        screen->hideHeader();
    }
    // Called once all options are set, so the view is built with them. Options added later belong
    // above this line.
    screen->view();
    page->host(std::move(screen));
    return page;
}

std::unique_ptr<QWidget> Blocks(std::uint64_t scheme) {
    auto page = std::make_unique<SkinPage>(scheme);
    KivStockSectionCell cell = Section("KivBKZS2", "40");
    auto screen = std::make_unique<KivMultiStockBlockViewController>(nullptr, cell, &page->bridge);
    // The interval is set on the inner list before the view is built.
    screen->rightView().setRefreshSeconds(std::numeric_limits<quint64>::max());
    screen->view();
    page->host(std::move(screen));
    return page;
}

std::unique_ptr<QWidget> Related(std::uint64_t scheme) {
    auto page = std::make_unique<SkinPage>(scheme);
    auto screen = std::make_unique<KivStockConnectViewController>(nullptr, nullptr, std::nullopt);
    // This controller does not take the bridge in its constructor, so it is handed over here,
    // before the view is built and before the message below can cause a request.
    screen->setListBridge(&page->bridge);
    screen->rightView().setRefreshSeconds(std::numeric_limits<quint64>::max());
    screen->view();
    // The security arrives as a pushed message, and only after the view exists to show the result.
    screen->OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}}});
    page->host(std::move(screen));
    return page;
}

}  // namespace

KIV_SCREENSHOT(list_market_black, "list-market-black", QSize(1200, 640)) { return List(0, "HQ_STOCK"); }
KIV_SCREENSHOT(list_market_white, "list-market-white", QSize(1200, 640)) { return List(1, "HQ_STOCK"); }
KIV_SCREENSHOT(list_blocks_black, "list-blocks-black", QSize(1200, 560)) { return Blocks(0); }
KIV_SCREENSHOT(list_blocks_white, "list-blocks-white", QSize(1200, 560)) { return Blocks(1); }
KIV_SCREENSHOT(list_related_black, "list-related-black", QSize(1000, 360)) { return Related(0); }
KIV_SCREENSHOT(list_related_white, "list-related-white", QSize(1000, 360)) { return Related(1); }
KIV_SCREENSHOT(list_newissues_black, "list-newissues-black", QSize(1000, 240)) { return List(0, "KIV_XGSG_STOCK"); }
KIV_SCREENSHOT(list_newissues_white, "list-newissues-white", QSize(1000, 240)) { return List(1, "KIV_XGSG_STOCK"); }
KIV_SCREENSHOT(list_history_black, "list-history-black", QSize(800, 200)) { return List(0, "KIV_HISTORY_STOCK"); }
KIV_SCREENSHOT(list_history_white, "list-history-white", QSize(800, 200)) { return List(1, "KIV_HISTORY_STOCK"); }
// The last argument turns on the observation form: 10 rows in place of 30, no header and no
// scrolling, which suits the small picture.
KIV_SCREENSHOT(list_observe_black, "list-observe-black", QSize(400, 240)) { return List(0, "HQ_OBSERVE", true); }
KIV_SCREENSHOT(list_observe_white, "list-observe-white", QSize(400, 240)) { return List(1, "HQ_OBSERVE", true); }

}  // namespace quote_lists_shots
