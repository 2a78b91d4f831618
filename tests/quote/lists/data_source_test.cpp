// The list data source: which request each list sends, and how each answer
// becomes rows; against a recording bridge.
#include <gtest/gtest.h>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "quote/lists/KivMultiStockDataSource.h"
#include "quote/lists/ListRecords.h"
#include "recording_list_bridge.h"
#include "support/ui/TempHome.h"
#include "ui/common/HqResultData.h"

using liststest::RecordingListBridge;

namespace {

// The two sets differ in column 46: KivBKZS has it, KivBKZS2 does not. Later tests rely on this,
// since a set without the column must neither ask for the rise speed nor keep it in the rows.
// Adding 46 to KivBKZS2 would break them.
const char kColumns[] = R"(<Nodes>
  <NodesCol ID="KivBKZS2"><Node Name="名称" ColID="1"/><Node Name="涨幅" ColID="14"/><Node Name="领涨" ColID="1003"/></NodesCol>
  <NodesCol ID="KivBKZS"><Node Name="名称" ColID="1"/><Node Name="涨速" ColID="46"/></NodesCol>
</Nodes>)";

// The numbers are held as text. The defaults reappear in the expected requests: domain 6, sort
// column 14, sort type 1, and a page of 20 rows when no other count is set.
KivStockSectionCell Section(const QString& name, const QString& showNum = "20") {
    KivStockSectionCell cell;
    cell.name = name;
    cell.domain = "6";
    cell.hostType = "1";
    cell.sortColID = "14";
    cell.sortType = "1";
    cell.showNum = showNum;
    cell.blockType = "2";
    return cell;
}

// Each test gets a fresh fixture, so recorded calls, history and the completion count start empty.
// A test creates a source, calls Fetch, which leaves the request in bridge.calls, and then passes
// that call to Answer to play the server. Sources keep a pointer to the fixture's bridge, so they
// must not outlive the test body.
class MultiStockData : public ::testing::Test {
protected:
    // The column sets are on disk before the first source is created.
    MultiStockData() { home.write("config/domaincol2.xml", kColumns); }
    // The history lambda reads the member when it is called, not when it is installed, so a test
    // may replace the history between fetches.
    std::unique_ptr<KivMultiStockDataSource> Source(const std::optional<KivStockSectionCell>& cell) {
        auto source = std::make_unique<KivMultiStockDataSource>(&bridge, cell);
        source->setHistorySource([this] { return history; });
        return source;
    }
    // The callback only counts. A test can therefore tell a fetch that has not finished (0) from
    // one that finished once or was reported twice.
    void Fetch(KivMultiStockDataSource& source) {
        source.FetchInfo([this] { ++completions; });
    }

    kivtest::TempHome home;
    RecordingListBridge bridge;
    QVariantList history;
    // Shared by the sources of one test, so tests that loop over several sources set it back to 0
    // on each pass.
    int completions = 0;
};

// An empty op in the table means that no call is expected. The other entries give the bridge
// operation and the function number the kind must use.
TEST_F(MultiStockData, TheFirstRecordFixesTheKind) {
    const struct {
        const char* name;
        KivMultiStockDataSource::Kind kind;
        const char* op;
        quint32 func;
    } cases[] = {
        {"KivBKZS2", KivMultiStockDataSource::BlockList, "CallRedirectJob", 4657},
        {"KivBKZS", KivMultiStockDataSource::BlockList, "CallRedirectJob", 4657},
        {"KIV_XGSG_STOCK", KivMultiStockDataSource::NewIssueList, "CallRedirectJobCache", 4658},
        {"KIV_HISTORY_STOCK", KivMultiStockDataSource::HistoryList, "", 0},
        {"SHAG", KivMultiStockDataSource::DomainList, "GetMultiHQ", 4652},
    };
    for (const auto& c : cases) {
        // The calls of the previous case are dropped, so that calls[0] belongs to this one.
        bridge.calls.clear();
        auto source = Source(Section(c.name));
        EXPECT_EQ(source->nStockType(), c.kind) << c.name;
        Fetch(*source);
        if (*c.op == '\0') {
            EXPECT_TRUE(bridge.calls.empty()) << "no recently viewed entries: nothing sent";
            continue;
        }
        // ASSERT rather than EXPECT: the lines below index calls[0], which must exist.
        ASSERT_EQ(bridge.calls.size(), 1u) << c.name;
        EXPECT_EQ(bridge.calls[0].op, c.op) << c.name;
        EXPECT_EQ(bridge.calls[0].func, c.func) << c.name;
        // Later records change the list, not the kind.
        source->setCellData(Section("SZAG"));
        EXPECT_EQ(source->nStockType(), c.kind) << c.name;
    }
    // Without a record the source reports DomainList, but that kind is provisional: the first
    // setCellData still decides it, here turning it into NewIssueList.
    auto none = Source(std::nullopt);
    EXPECT_EQ(none->nStockType(), KivMultiStockDataSource::DomainList);
    none->setCellData(Section("KIV_XGSG_STOCK"));
    EXPECT_EQ(none->nStockType(), KivMultiStockDataSource::NewIssueList);
}

TEST_F(MultiStockData, TheDomainRequestCarriesThePageAndSort) {
    auto source = Source(Section("SHAG"));
    source->setStartIndex(40);
    // A set m_nwantnum wins over the section: 50 gives 50. With -1 the page size falls back to
    // showNum, "20".
    for (const auto& [want, expected] : std::vector<std::pair<int, int>>{{50, 50}, {-1, 20}}) {
        bridge.calls.clear();
        source->m_nwantnum = want;
        EXPECT_EQ(source->GetPageSie(), expected);
        Fetch(*source);
        ASSERT_EQ(bridge.calls.size(), 1u);
        const RecordingListBridge::Call& call = bridge.calls[0];
        EXPECT_EQ(call.target, 1u);
        // The section holds "6", "14" and "1" as text; the request is compared with integers.
        EXPECT_EQ(call.request.value("SetDomain"), QVariant(6));
        EXPECT_EQ(call.request.value("ColType"), QVariant(14));
        // The start is a row offset and is sent as set: it stays 40 for a page of 50 as well as
        // for a page of 20, so it is not multiplied by the page size.
        EXPECT_EQ(call.request.value("Startxh").toLongLong(), 40);
        EXPECT_EQ(call.request.value("WantNum"), QVariant(expected));
        EXPECT_EQ(call.request.value("SortType"), QVariant(1));
        // The column list is pinned by its length and first name only, while WantCol2 is compared
        // in full and in order.
        EXPECT_EQ(call.request.value("WantCol").toStringList().size(), 19);
        EXPECT_EQ(call.request.value("WantCol").toStringList().first(), "MAX");
        EXPECT_EQ(call.request.value("WantCol2").toStringList(),
                  (QStringList{"ZTPRICE", "DTPRICE", "DELAYMIN", "PREVOL", "YIELD", "ZANGSU"}));
        EXPECT_FALSE(call.request.contains("SubCode"));
    }
}

// The other three kinds ignore setStartIndex and stay at 0, so their requests cannot start in the
// middle of a list.
TEST_F(MultiStockData, OnlyTheDomainListPages) {
    for (const char* name : {"KivBKZS2", "KIV_HISTORY_STOCK", "KIV_XGSG_STOCK"}) {
        auto source = Source(Section(name));
        source->setStartIndex(20);
        EXPECT_EQ(source->startIndex(), 0) << name;
    }
    auto domain = Source(Section("SHAG"));
    domain->setStartIndex(20);
    EXPECT_EQ(domain->startIndex(), 20);
}

// Builds a block answer: a 4-byte header with head and count, both 16-bit little endian, then one
// fixed-size record per pair. Record i starts at 4 + i * kBlockRecordSize. A head of 1 is
// accepted; 0 and -1 serve as bad headers in a later test.
QByteArray Blocks(const std::vector<std::pair<QString, QString>>& nameAndLeader, qint16 head = 1) {
    // The size is fixed up front because the fields are written at absolute offsets instead of
    // being appended.
    LEWriter out(4 + kiv::lists::kBlockRecordSize * qsizetype(nameAndLeader.size()));
    out.I16(0, head);
    out.I16(2, qint16(nameAndLeader.size()));
    for (std::size_t i = 0; i < nameAndLeader.size(); ++i) {
        const qsizetype at = 4 + kiv::lists::kBlockRecordSize * qsizetype(i);
        out.I16(at, 2);
        // Text fields have fixed widths: 22 bytes for a code, 44 for a name. Even the code of
        // block 85, "8800085", fits.
        out.Text(at + 2, "88000" + QByteArray::number(int(i)), 22);
        // Names travel as GBK, two bytes per Chinese character, so 银行 takes 4 of the 44 bytes.
        out.Text(at + 24, UTF8ToGBK(nameAndLeader[i].first), 44);
        // The three floats are the price, the rise speed and the previous close. The change is
        // derived from the first and the last: (10.5 - 10) / 10 = 0.05, which the row test expects
        // as ZDF.
        out.F32(at + 68, 10.5f);
        out.F32(at + 72, 0.25f);
        out.F32(at + 76, 10);
        out.I16(at + 80, 1);
        out.Text(at + 82, "600000", 22);
        out.Text(at + 104, UTF8ToGBK(nameAndLeader[i].second), 44);
    }
    return out.Take();
}

// The first request can only ask for the section's page, because the total is not known yet. Once
// an answer has given the total, the next request asks for that many rows.
TEST_F(MultiStockData, TheBlockRequestAsksOnePageThenTheWholeList) {
    auto source = Source(Section("KivBKZS2", "40"));
    Fetch(*source);
    ASSERT_EQ(bridge.calls.size(), 1u);
    // 40 rows from row 0, descending, by change, no rise speed (no column 46).
    EXPECT_EQ(bridge.calls[0].data, QByteArray::fromHex("3112"
                                                        "2800"
                                                        "02"
                                                        "00"
                                                        "00"
                                                        "00"
                                                        "0000"
                                                        "01"
                                                        "000000000000000000"));
    // The answer holds 86 blocks although 40 were asked for; the rows are not cut to the page
    // size.
    std::vector<std::pair<QString, QString>> blocks(86, {QStringLiteral("银行"), QStringLiteral("招商银行")});
    RecordingListBridge::Answer(bridge.calls[0], {{"ERR_CODE", 0}, {"KEY_DATA", Blocks(blocks)}});
    EXPECT_EQ(source->totalNum(), 86);
    EXPECT_EQ(source->array().size(), 86);
    Fetch(*source);
    // Bytes 2 and 3 are the row count: 56 00 is 0x0056 = 86, the total from the answer. The start
    // in bytes 8 and 9 remains 0, so the refresh covers the list from its top.
    EXPECT_EQ(bridge.calls[1].data.mid(2, 2), QByteArray::fromHex("5600"));
    EXPECT_EQ(bridge.calls[1].data.mid(8, 2), QByteArray::fromHex("0000"));

    // Sorting by rise speed on a set with the speed column, ascending.
    auto speed = Source(Section("KivBKZS"));
    speed->setSortColID(46);
    speed->setSortType(2);
    Fetch(*speed);
    // Compared with the first request, bytes 5 to 7 go from 00 to 01: ascending order, sorting by
    // column 46, and a set that contains the speed column.
    EXPECT_EQ(bridge.calls.back().data.mid(4, 4), QByteArray::fromHex("02010101"));
}

TEST_F(MultiStockData, TheNewIssueRequestGoesToTargetZero) {
    auto source = Source(Section("KIV_XGSG_STOCK"));
    // array() gives access to the source's own rows, so a test can seed them and see what a
    // request or an answer does to them.
    source->array().append(QStringList{"old"});
    Fetch(*source);
    ASSERT_EQ(bridge.calls.size(), 1u);
    EXPECT_EQ(bridge.calls[0].target, 0u);
    EXPECT_EQ(bridge.calls[0].data, kiv::lists::NewIssueRequest());
    EXPECT_TRUE(source->array().isEmpty()) << "the request empties the rows";
}

// Markets 0 and 1 belong to target 0 and market 31 to target 1, so three entries become two
// requests. The market may be text or a number: "0" and 1 land in the same group.
TEST_F(MultiStockData, RecentlyViewedGroupsByTarget) {
    history = {QVariantMap{{"ZQCODE", "000001"}, {"ZQSETCODE", "0"}},
               QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}},
               QVariantMap{{"ZQCODE", "00700"}, {"ZQSETCODE", "31"}}};
    auto source = Source(Section("KIV_HISTORY_STOCK"));
    Fetch(*source);
    ASSERT_EQ(bridge.calls.size(), 2u);
    // Counts the groups still waiting for an answer. It must return to 0 before the list can fetch
    // again.
    EXPECT_EQ(source->m_nhisnum, 2);
    EXPECT_EQ(bridge.calls[0].target, 0u);
    // The target number travels as text in the callback parameter, which tells the answers of the
    // two groups apart.
    EXPECT_EQ(bridge.calls[0].callBack.Param, QVariant("0"));
    EXPECT_EQ(bridge.calls[0].request.value("Secu").toList().size(), 2);
    EXPECT_EQ(bridge.calls[1].target, 1u);
    EXPECT_EQ(bridge.calls[1].callBack.Param, QVariant("1"));
    EXPECT_EQ(bridge.calls[1].request.value("Secu").toList(),
              (QVariantList{QVariantMap{{"ZQCODE", "00700"}, {"ZQSETCODE", "31"}}}));
    // The rows are there before an answer arrives, in history order, each marked with the target
    // it was sent to.
    ASSERT_EQ(source->array().size(), 3);
    EXPECT_EQ(source->array()[0].toMap().value("TARGET"), QVariant(0));
    EXPECT_EQ(source->array()[1].toMap().value("TARGET"), QVariant(0));
    EXPECT_EQ(source->array()[2].toMap().value("TARGET"), QVariant(1));
    EXPECT_EQ(source->totalNum(), 3);
    // Waiting: a second fetch sends nothing.
    Fetch(*source);
    EXPECT_EQ(bridge.calls.size(), 2u);
    // One group is still open after this answer, even though it succeeded, so completion must
    // wait.
    RecordingListBridge::Answer(bridge.calls[0], {{"ERR_CODE", 0}, {"KEY_DATA", QVariantList()}});
    EXPECT_EQ(completions, 0);
    // An error also closes its group. If it did not, one failing target would leave the list
    // waiting and block later fetches.
    RecordingListBridge::Answer(bridge.calls[1], {{"ERR_CODE", 5}});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(source->m_nhisnum, 0);
}

TEST_F(MultiStockData, RefusedRequestsCompleteAtOnceWithTheRowsUnchanged) {
    // With answer 0 the bridge refuses the request, so no callback will follow and the source has
    // to report completion itself.
    bridge.answer = 0;
    for (const char* name : {"SHAG", "KivBKZS2", "KIV_XGSG_STOCK"}) {
        completions = 0;
        auto source = Source(Section(name));
        Fetch(*source);
        EXPECT_EQ(completions, 1) << name;
    }
    history = {QVariantMap{{"ZQCODE", "000001"}, {"ZQSETCODE", 0}},
               QVariantMap{{"ZQCODE", "00700"}, {"ZQSETCODE", 31}}};
    completions = 0;
    auto source = Source(Section("KIV_HISTORY_STOCK"));
    Fetch(*source);
    // Two groups are refused, yet the fetch completes once, not once per group.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(source->m_nhisnum, 0);
    // The list fetches again.
    bridge.answer = 1;
    // Counted as a difference, since the bridge may already hold calls from the refused attempts.
    const std::size_t before = bridge.calls.size();
    Fetch(*source);
    EXPECT_EQ(bridge.calls.size(), before + 2);
}

// The first row of a quote answer names the columns and the rows after it are read by position.
// The row literals in the tests below must keep this order of 12 values.
QVariantList Header() {
    return {"ZQSETCODE", "ZQCODE", "ZQNAME", "CLOSE",         "NOW",   "MAX",
            "MIN",       "XSFLAG", "FLAG",   "ACTIVECAPITAL", "MGJZC", "VOL"};
}

TEST_F(MultiStockData, AHeaderOnlyAnswerKeepsTheRowsAndMarksTheTail) {
    auto source = Source(Section("SHAG"));
    source->array() = {QVariantMap{{"ZQCODE", "600000"}}};
    Fetch(*source);
    // The explicit QVariant keeps the header nested as one element. A braced list holding a single
    // QVariantList could otherwise be taken as a copy of it.
    RecordingListBridge::Answer(bridge.calls[0], {{"ERR_CODE", 0}, {"KEY_DATA", QVariantList{QVariant(Header())}}});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(source->m_btailflag, 1);
    // The total drops to 0 while the old row stays, so in this state totalNum and the row count
    // differ.
    EXPECT_EQ(source->totalNum(), 0);
    EXPECT_EQ(source->array().size(), 1);
}

// Close 10, price 11, high 11.2, low 9.9, book value 2 and capital 50000 give: ZD 1, ZDF 0.1 (a
// fraction), ZF 1.3 * 100 / 10 = 13 (a percentage), SJING 11 / 2 = 5.5 and LTSZ 11 * 50000 / 10000
// = 55. A price of 0 is replaced by the close with the derived values at 0; a close of 0 leaves
// ZD, ZDF and ZF at 0.
TEST_F(MultiStockData, DerivedValuesInSinglePrecision) {
    const struct {
        float close, now, high, low, mgjzc, capital;
        float price, zd, zdf, zf, sjing, ltsz;
    } cases[] = {
        {10.5f, 0, 0, 0, 0, 0, 10.5f, 0, 0, 0, 0, 0},
        {10, 11, 11.2f, 9.9f, 2, 50000, 11, 1, 0.1f, (11.2f - 9.9f) * 100.0f / 10, 5.5f, 55},
        {0, 3, 3, 3, 1, 100, 3, 0, 0, 0, 3, 0.03f},
    };
    auto source = Source(Section("SHAG"));
    for (const auto& c : cases) {
        Fetch(*source);
        const QVariantList row{
            1, "600000", QStringLiteral("浦发银行"), c.close, c.now, c.high, c.low, 2, 0, c.capital, c.mgjzc, 1000};
        // The same source serves all cases, so each answer must replace the previous row; the size
        // check below would catch an append.
        RecordingListBridge::Answer(bridge.calls.back(), {{"ERR_CODE", 0}, {"KEY_DATA", QVariantList{Header(), row}}});
        ASSERT_EQ(source->array().size(), 1);
        const QVariantMap got = source->array()[0].toMap();
        EXPECT_EQ(got.value("NOW").toFloat(), c.price);
        EXPECT_EQ(got.value("ZD").toFloat(), c.zd);
        EXPECT_EQ(got.value("ZDF").toFloat(), c.zdf);
        // Exact comparison of floats: the expected value is computed in single precision and in
        // the same order of operations. Doing the sum in double could change the last bit.
        EXPECT_EQ(got.value("ZF").toFloat(), c.zf);
        EXPECT_EQ(got.value("SJING").toFloat(), c.sjing);
        EXPECT_EQ(got.value("LTSZ").toFloat(), c.ltsz);
        EXPECT_EQ(source->totalNum(), 1);
    }
    const QVariantMap row = source->array()[0].toMap();
    // The row of the last case: price 3 with an XSFLAG of 2 is shown with two decimals.
    EXPECT_EQ(source->getValueForeColID(6, row)->Text, "3.00");
}

TEST_F(MultiStockData, AMissingColumnReadsAsZeroAndDecimalsAsTwo) {
    const QVariantMap row =
        KivMultiStockDataSource::QuoteRow({"ZQSETCODE", "ZQCODE", "ZQNAME", "NOW"}, {0, "000001", "", 9.87});
    // An empty name is left out of the row rather than stored as empty text.
    EXPECT_FALSE(row.contains("ZQNAME"));
    EXPECT_EQ(row.value("XSFLAG"), QVariant(2));
    EXPECT_EQ(row.value("ZQFLAG").toLongLong(), 0);
    EXPECT_EQ(row.value("CLOSE").toDouble(), 0.0);
    // The price is 9.87 but the close is missing and reads as 0, so no change is derived;
    // otherwise the whole price would appear as a rise.
    EXPECT_EQ(row.value("ZD").toDouble(), 0.0);
}

TEST_F(MultiStockData, BlockRowsFillTheirPlaceByIndex) {
    auto source = Source(Section("KivBKZS"));
    Fetch(*source);
    RecordingListBridge::Answer(bridge.calls[0],
                                {{"ERR_CODE", 0},
                                 {"KEY_DATA", Blocks({{QStringLiteral("银行"), QStringLiteral("招商银行")},
                                                      {QStringLiteral("券商"), QString()}})}});
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(source->array().size(), 2);
    const QVariantMap first = source->array()[0].toMap();
    EXPECT_EQ(first.value("ZQNAME"), QVariant(QStringLiteral("银行")));
    EXPECT_EQ(first.value("LINGZHANGGU"), QVariant(QStringLiteral("招商银行")));
    EXPECT_FLOAT_EQ(first.value("ZDF").toFloat(), 0.05f);
    EXPECT_FLOAT_EQ(first.value("ZHANGSU").toFloat(), 0.25f) << "the set has the speed column";
    // The skipped block keeps its index, so the rows after it would not move up.
    EXPECT_TRUE(source->array()[1].toMap().isEmpty()) << "a leader without a name leaves the placeholder";

    // Without the speed column the rise speed is dropped.
    auto plain = Source(Section("KivBKZS2"));
    Fetch(*plain);
    RecordingListBridge::Answer(
        bridge.calls.back(),
        {{"ERR_CODE", 0}, {"KEY_DATA", Blocks({{QStringLiteral("银行"), QStringLiteral("招行")}})}});
    // The record carries 0.25 here as well; the column set decides whether it is kept.
    EXPECT_EQ(plain->array()[0].toMap().value("ZHANGSU").toDouble(), 0.0);
}

TEST_F(MultiStockData, ABlockCountBeyondTheRecordsPresentIsCutToThem) {
    // 32,767 blocks announced, one present: one row, and the refresh asks
    // for one block, not 32,767.
    auto source = Source(Section("KivBKZS2"));
    Fetch(*source);
    QByteArray data = Blocks({{QStringLiteral("银行"), QStringLiteral("招商银行")}});
    // Bytes 2 and 3 are the count, low byte first: FF 7F reads as 0x7FFF.
    data[2] = char(0xFF);
    data[3] = char(0x7F);
    RecordingListBridge::Answer(bridge.calls.back(), {{"ERR_CODE", 0}, {"KEY_DATA", data}});
    ASSERT_EQ(source->array().size(), 1);
    EXPECT_EQ(source->array()[0].toMap().value("ZQNAME"), QVariant(QStringLiteral("银行")));
    Fetch(*source);
    const QByteArray request = bridge.calls.back().data;
    ASSERT_GE(request.size(), 4);
    // The casts to quint8 stop a negative char from being sign-extended into the high byte when
    // the count is put together.
    EXPECT_EQ(qint16(quint8(request[2]) | quint8(request[3]) << 8), 1);
}

TEST_F(MultiStockData, ABlockAnswerWithABadHeaderCompletesUnchanged) {
    // The record itself is well formed, so the head value alone makes the answer unusable.
    for (qint16 head : {0, -1}) {
        completions = 0;
        auto source = Source(Section("KivBKZS2"));
        // Seeded before the fetch: unlike the new issue list, a block request leaves the present
        // rows in place.
        source->array() = {QVariantMap{{"ZQCODE", "kept"}}};
        Fetch(*source);
        RecordingListBridge::Answer(bridge.calls.back(),
                                    {{"ERR_CODE", 0}, {"KEY_DATA", Blocks({{QStringLiteral("银行"), "x"}}, head)}});
        EXPECT_EQ(completions, 1) << head;
        EXPECT_EQ(source->array().size(), 1);
        EXPECT_EQ(source->array()[0].toMap().value("ZQCODE"), QVariant("kept"));
    }
}

TEST_F(MultiStockData, RecentlyViewedRowsAreMatchedByCodeMarketAndTarget) {
    // Trailing null characters in a stored code must not prevent a match with the answer's plain
    // "600000".
    history = {QVariantMap{{"ZQCODE", QString("600000") + QChar(0) + QChar(0)}, {"ZQSETCODE", 1}},
               QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 0}}};
    auto source = Source(Section("KIV_HISTORY_STOCK"));
    Fetch(*source);
    ASSERT_EQ(bridge.calls.size(), 1u);
    const QVariantList row{1, "600000", QStringLiteral("浦发银行"), 10, 11, 11, 10, 2, 0, 0, 0, 5};
    const QVariantList stranger{1, "999999", QStringLiteral("无"), 10, 11, 11, 10, 2, 0, 0, 0, 5};
    // The stranger comes first, so matching by position would give its quote to the first entry. A
    // security that is not in the history adds no row.
    RecordingListBridge::Answer(bridge.calls[0],
                                {{"ERR_CODE", 0}, {"KEY_DATA", QVariantList{Header(), stranger, row}}});
    EXPECT_EQ(completions, 1);
    // The entry of another market is not the answer's 600000: the answer
    // names no security for it, so it has no quote and is not listed.
    ASSERT_EQ(source->array().size(), 1);
    EXPECT_EQ(source->totalNum(), 1);
    EXPECT_EQ(source->array()[0].toMap().value("ZQNAME"), QVariant(QStringLiteral("浦发银行")));
    EXPECT_EQ(source->array()[0].toMap().value("ZQSETCODE").toInt(), 1);
    EXPECT_FLOAT_EQ(source->array()[0].toMap().value("NOW").toFloat(), 11);
}

TEST_F(MultiStockData, RecentlyViewedEntriesAnErrorLeftUnansweredStay) {
    // The first and third entries go to target 0, the second to target 1. This separates an entry
    // that a good answer leaves out, which is removed, from one whose group failed, which is kept.
    history = {QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}, QVariantMap{{"ZQCODE", "00700"}, {"ZQSETCODE", 31}},
               QVariantMap{{"ZQCODE", "787123"}, {"ZQSETCODE", 1}}};
    auto source = Source(Section("KIV_HISTORY_STOCK"));
    Fetch(*source);
    ASSERT_EQ(bridge.calls.size(), 2u);
    const QVariantList row{1, "600000", QStringLiteral("浦发银行"), 10, 11, 11, 10, 2, 0, 0, 0, 5};
    // Target 0 answers without the subscription code 787123; target 1 fails.
    RecordingListBridge::Answer(bridge.calls[0], {{"ERR_CODE", 0}, {"KEY_DATA", QVariantList{Header(), row}}});
    RecordingListBridge::Answer(bridge.calls[1], {{"ERR_CODE", 5}});
    ASSERT_EQ(completions, 1);
    QStringList codes;
    for (const QVariant& entry : source->array()) codes.append(entry.toMap().value("ZQCODE").toString());
    EXPECT_EQ(codes, (QStringList{"600000", "00700"})) << "the failed group's entry waits for the next answer";
}

TEST_F(MultiStockData, NewIssueRowsAndErrors) {
    auto source = Source(Section("KIV_XGSG_STOCK"));
    Fetch(*source);
    // A 16-bit count followed by one 56-byte record. The name sits 13 bytes into the record, in a
    // field of 11 bytes, and becomes item 2 of the row.
    LEWriter out(2 + 56);
    out.I16(0, 1);
    out.Text(2 + 13, UTF8ToGBK(QStringLiteral("新股")), 11);
    RecordingListBridge::Answer(bridge.calls[0], {{"ERR_CODE", 0}, {"KEY_DATA", out.Bytes()}});
    ASSERT_EQ(source->array().size(), 1);
    // New issue rows are string lists, not maps as in the other lists. value(2) gives empty text
    // for a short row, where indexing would be out of range.
    EXPECT_EQ(source->array()[0].toStringList().value(2), QStringLiteral("新股"));
    Fetch(*source);
    RecordingListBridge::Answer(bridge.calls[1], {{"ERR_CODE", -3}});
    EXPECT_EQ(completions, 2);
    // The request had already emptied the rows, so an error leaves an empty list and not the
    // earlier one.
    EXPECT_TRUE(source->array().isEmpty());
}

TEST_F(MultiStockData, AuxiliaryAnswersReachTheirHandler) {
    history = {QVariantMap{{"ZQCODE", "00700"}, {"ZQSETCODE", 31}}};
    auto source = Source(Section("KIV_HISTORY_STOCK"));
    Fetch(*source);
    // The rows the bridge will hand back when asked to decode; the raw bytes passed in below are
    // not parsed by the test.
    bridge.decodedRows =
        QVariantList{Header(), QVariantList{31, "00700", QStringLiteral("腾讯"), 300, 310, 311, 299, 2, 0, 0, 0, 9}};
    HqResultData result;
    result.setResultStat(1);
    result.setResultData("raw");
    // This route bypasses the fetch callback: the source passes the raw data to the bridge for
    // decoding and then treats the rows as the answer of target 1, which also ends the waiting
    // fetch.
    source->OnReceiveData(4651, 10003, result);
    ASSERT_EQ(bridge.decoded.size(), 1u);
    EXPECT_EQ(bridge.decoded[0].value("KEY_DATA").toByteArray(), "raw");
    EXPECT_EQ(source->array()[0].toMap().value("ZQNAME"), QVariant(QStringLiteral("腾讯"))) << "option \"1\": target 1";
    EXPECT_EQ(completions, 1);
    // No answer, or a function the lists do not ask: nothing.
    result.setResultStat(0);
    source->OnReceiveData(4651, 10003, result);
    result.setResultStat(1);
    source->OnReceiveData(4650, 0, result);
    // The decode count is unchanged, so both results were dropped before decoding.
    EXPECT_EQ(bridge.decoded.size(), 1u);
}

}  // namespace
