// The watch-list data source over the real watch-list service in a
// temporary home folder, its quote requests recorded by a fake bridge.
#include <fstream>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/lists/NSZXGArrayDataSource.h"
#include "quote/lists/recording_list_bridge.h"
#include "quote/lists/widgets/list_host.h"
#include "support/ui/TempHome.h"
#include "ui/config/ZQNameCache.h"

using namespace kiv::mobile;
using liststest::RecordingListBridge;

namespace {

using Security = std::pair<int, QString>;

// The names stand in the same order as the values Quote() lists, so a field added to one has to be
// added to the other at the same place.
QVariantList ZxgDataSourceHeader() { return {"ZQSETCODE", "ZQCODE", "ZQNAME", "NOW", "CLOSE", "MAX", "MIN", "XSFLAG"}; }

QVariantMap Answer(const QVariantList& rows, int error = 0) {
    // The header is wrapped in a QVariant so that it becomes one nested element, row 0 of
    // KEY_DATA. The quotes are then appended one by one, so Answer({}) is a well-formed answer
    // with a header and no quotes.
    QVariantList data{QVariant(ZxgDataSourceHeader())};
    data.append(rows);
    return {{"ERR_CODE", error}, {"KEY_DATA", data}};
}

// The high and low are derived from the close: a close of 10 gives a MAX of 11 and a MIN of 9.
// Tests therefore choose just the price and the close, and a change of +10% is a price of 11 on a
// close of 10.
QVariant Quote(int setcode, const QString& code, const QString& name, double now, double close) {
    return QVariantList{setcode, code, name, now, close, close * 1.1, close * 0.9, 2};
}

QStringList ZxgDataSourceCodes(const QVariantList& rows) {
    QStringList codes;
    for (const QVariant& row : rows) codes.append(row.toMap().value("ZQCODE").toString());
    return codes;
}

// Keeps the order of the request, so the chunks of a fetch can be joined and compared with the
// stored order.
QStringList SecuCodes(const QVariantMap& request) {
    QStringList codes;
    for (const QVariant& secu : request.value("Secu").toList()) codes.append(secu.toMap().value("ZQCODE").toString());
    return codes;
}

// Members are destroyed in reverse order, so the host goes before the bridge whose address it
// holds, and the home folder goes last. A source made in a test body is a local there and is gone
// before TearDown() shuts the session down.
class ZXGDataSource : public ::testing::Test {
protected:
    void SetUp() override {
        // The column configuration is copied from the source tree and the core factory set before
        // Init() runs. If Init() fails, the fatal assertion skips the test body, while TearDown()
        // still runs.
        std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/config/domaincol2.xml", std::ios::binary);
        home.write("config/domaincol2.xml", std::string(std::istreambuf_iterator<char>(in), {}));
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    // The session manager is one instance for the whole process. Putting the default factory back
    // keeps this fixture's core out of the tests that run after it.
    void TearDown() override {
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }
    // Replaces the whole group, so one test can store several groups in turn under the same name.
    // An empty list leaves the group empty.
    void Store(const std::vector<Security>& securities, const QString& group = "zxg") {
        QVariantList secuarr;
        // Each pair is wrapped in a QVariant to stay a nested list; appended bare, its two values
        // would be spliced into the outer list.
        for (const auto& [setcode, code] : securities) secuarr.append(QVariant(QVariantList{setcode, code}));
        bridge.OperateZXG({{"MSGTYPE", "SetAllZXG"}, {"GroupName", group}, {"SECUARR", secuarr}});
    }
    // Call it after Store(): a new source shows the stored rows before any fetch. The source gets
    // plain pointers to the host and the recording bridge, both owned by the fixture.
    std::unique_ptr<NSZXGArrayDataSource> Source(const QString& group = "zxg") {
        return std::make_unique<NSZXGArrayDataSource>(&host, group, &quotes);
    }
    // Reads the group back through the service and not through a source, so it shows what was
    // really saved. The set codes come back as text, such as "47".
    QVariantList Stored(const QString& group = "zxg") {
        return bridge.OperateZXG({{"MSGTYPE", "GetAllZXG"}, {"GroupName", group}}).toList();
    }

    kivtest::TempHome home;
    SessionMgrBridge bridge;
    liststest::ListHost host{&bridge};
    RecordingListBridge quotes;
};

TEST_F(ZXGDataSource, ReadsTheColumnsAndTheStoredRows) {
    Store({{1, "600000"}, {47, "IFL8"}, {0, "000001"}});
    auto source = Source();
    ASSERT_FALSE(source->columnArray().isEmpty());
    EXPECT_EQ(source->columnArray().first().colid, 1);
    // Column 14, the change in percent, is the sort column of a source that nobody has configured.
    EXPECT_EQ(source->getSortColID(), 14u);
    EXPECT_EQ(ZxgDataSourceCodes(source->originArray()), (QStringList{"600000", "IFL8", "000001"}));
    // The target decides which request a security goes into. Set code 47 gets target 1, while set
    // code 1 gets target 0.
    const QVariantMap futures = source->array()[1].toMap();
    EXPECT_EQ(futures.value("TARGET").toInt(), 1);
    EXPECT_EQ(futures.value("ZQSETCODE").toInt(), 47);
    EXPECT_EQ(source->array()[0].toMap().value("TARGET").toInt(), 0);
}

// Securities are grouped by target and not by runs in the list: 000001, IFL8, 600000 gives two
// requests, though the future stands between the two stocks.
TEST_F(ZXGDataSource, OneRequestPerTargetAndNoneForAnEmptyGroup) {
    struct Case {
        std::vector<Security> group;
        std::vector<quint64> targets;
    };
    const Case cases[] = {
        {{}, {}},
        {{{0, "000001"}, {1, "600000"}}, {0}},
        {{{0, "000001"}, {47, "IFL8"}, {1, "600000"}}, {0, 1}},
        {{{31, "00700"}}, {1}},
    };
    for (const Case& c : cases) {
        Store(c.group);
        // Clearing the record for each case leaves just the calls of the fetch that follows.
        quotes.calls.clear();
        auto source = Source();
        int completed = 0;
        source->FetchInfo([&] { ++completed; });
        std::vector<quint64> targets;
        for (const auto& call : quotes.calls) {
            EXPECT_EQ(call.op, "GetCombHQ");
            // The target travels in the callback parameter as decimal text; OnGetCombHQ() receives
            // the same text with the answer.
            EXPECT_EQ(call.callBack.Param.toString(), QString::number(call.target));
            EXPECT_EQ(call.request.value("WantCol").toStringList().size(), 19);
            EXPECT_EQ(call.request.value("WantCol2").toStringList().size(), 6);
            targets.push_back(call.target);
        }
        EXPECT_EQ(targets, c.targets) << c.group.size();
        // With nothing to ask, FetchInfo() completes before it returns. In the other cases the
        // requests are recorded but unanswered, so the completion is still pending.
        EXPECT_EQ(completed, c.group.empty() ? 1 : 0);
        // The counter holds the requests still waiting for an answer, not the number of
        // securities.
        EXPECT_EQ(source->m_nzxgnum(), qint32(c.targets.size()));
    }
}

// Chunks are cut for each target separately. The 170 securities of target 0 make 80 + 80 + 10, and
// the single one of target 1 gets a request of its own, four in all.
TEST_F(ZXGDataSource, ManySecuritiesGoInChunksOfEighty) {
    std::vector<Security> group;
    for (int i = 0; i < 170; ++i) group.push_back({1, QString::number(600000 + i)});
    group.push_back({31, "00700"});
    Store(group);
    auto source = Source();
    int completed = 0;
    source->FetchInfo([&] { ++completed; });
    ASSERT_EQ(quotes.calls.size(), 4u);
    EXPECT_EQ(source->m_nzxgnum(), 4);
    QStringList asked;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(quotes.calls[i].target, 0u);
        EXPECT_EQ(quotes.calls[i].callBack.Param.toString(), "0");
        asked += SecuCodes(quotes.calls[i].request);
    }
    EXPECT_EQ(SecuCodes(quotes.calls[0].request).size(), 80);
    EXPECT_EQ(SecuCodes(quotes.calls[1].request).size(), 80);
    EXPECT_EQ(SecuCodes(quotes.calls[2].request).size(), 10);
    // The joined chunks must give the first 170 stored codes in order, with no gap or repeat at
    // the chunk borders. The last stored row belongs to the other target and is left out.
    EXPECT_EQ(asked, ZxgDataSourceCodes(source->originArray()).mid(0, 170));
    EXPECT_EQ(SecuCodes(quotes.calls[3].request), QStringList{"00700"});
    for (const auto& call : quotes.calls) {
        // Checked before each answer, so after three of the four the fetch must still be open. An
        // answer without quotes counts like any other.
        EXPECT_EQ(completed, 0);
        RecordingListBridge::Answer(call, Answer({}));
    }
    EXPECT_EQ(completed, 1);
}

TEST_F(ZXGDataSource, RefusedChunksAndFailedAnswersStillComplete) {
    Store({{0, "000001"}, {47, "IFL8"}});
    auto source = Source();
    int completed = 0;
    // With 0 the fake bridge refuses every request. No answer will come, so FetchInfo() must take
    // the refused ones off the count and complete by itself, or the caller would wait forever.
    quotes.answer = 0;
    source->FetchInfo([&] { ++completed; });
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(source->m_nzxgnum(), 0);

    quotes.answer = 1;
    // Needed so that indexes 0 and 1 below are the calls of the second fetch.
    quotes.calls.clear();
    source->FetchInfo([&] { ++completed; });
    RecordingListBridge::Answer(quotes.calls[0], Answer({Quote(0, "000001", "平安银行", 11, 10)}));
    // An error code of -1 discards the quotes, so row 1 gets no NOW, but the answer still counts
    // as received. The counter of completions goes from 1 to 2, one for each fetch.
    RecordingListBridge::Answer(quotes.calls[1], Answer({Quote(47, "IFL8", "沪深主连", 1, 1)}, -1));
    EXPECT_EQ(completed, 2);
    EXPECT_DOUBLE_EQ(source->originArray()[0].toMap().value("NOW").toDouble(), 11.0);
    EXPECT_FALSE(source->originArray()[1].toMap().contains("NOW"));
}

TEST_F(ZXGDataSource, MergesAnswersIntoTheirRows) {
    // The name must be in the cache before the source is made, since the row is expected to show
    // it without a fetch.
    ZQNameCache::sharedInstance().UpdateZQInfo("600036", 1, QStringLiteral("招商银行"));
    // The first and third rows share a code and differ in set code, so a match on the code alone
    // would put quotes on the wrong row.
    Store({{0, "000001"}, {1, "600036"}, {47, "000001"}});
    auto source = Source();
    EXPECT_EQ(source->originArray()[1].toMap().value("ZQNAME").toString(), QStringLiteral("招商银行"));
    source->FetchInfo({});
    // The answer is handed over directly as one for target 0. Two of its quotes must be dropped:
    // 600000 has no row, and 47/000001 has a row, but one of target 1.
    source->OnGetCombHQ(Answer({Quote(0, "000001", "平安银行", 0, 10), Quote(1, "600036", "", 33, 30),
                                // Removed from the group, and one of the other target.
                                Quote(1, "600000", "浦发银行", 8, 8), Quote(47, "000001", "X", 5, 5)}),
                        QString("0"));
    const QVariantMap unpriced = source->originArray()[0].toMap();
    EXPECT_EQ(unpriced.value("ZQNAME").toString(), QStringLiteral("平安银行"));
    // A price of 0 means no trade yet, so the close of 10 stands in for it. The change is then 0
    // and shows as a level "0.00%", not as a fall of 100%.
    EXPECT_DOUBLE_EQ(unpriced.value("NOW").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(unpriced.value("ZD").toDouble(), 0.0);
    EXPECT_EQ(source->getValueForeColID(14, unpriced)->Text, "0.00%");
    EXPECT_EQ(source->getValueForeColID(14, unpriced)->colorName, "Level");
    const QVariantMap named = source->originArray()[1].toMap();
    // The answer's empty name must not wipe the cached one.
    EXPECT_EQ(named.value("ZQNAME").toString(), QStringLiteral("招商银行"));
    // 33 against a close of 30 is a change of 0.1: ZDF is stored as a fraction and turned into a
    // percentage when its cell is formatted.
    EXPECT_NEAR(named.value("ZDF").toDouble(), 0.1, 1e-6);
    EXPECT_FALSE(source->originArray()[2].toMap().contains("NOW"));
    EXPECT_EQ(source->originArray().size(), 3);
}

TEST_F(ZXGDataSource, AnswersAfterAReorderFindTheirRows) {
    Store({{0, "000001"}, {0, "000002"}, {0, "000003"}});
    auto source = Source();
    source->FetchInfo({});
    ASSERT_EQ(quotes.calls.size(), 1u);
    RecordingListBridge::Answer(quotes.calls[0], Answer({Quote(0, "000001", "a", 11, 10)}));
    // originArray() gives the records themselves, so this turns 1, 2, 3 into 3, 1, 2 behind the
    // source's back. Row positions remembered from the first answer would now be wrong.
    source->originArray().move(2, 0);
    // The same call is answered a second time, with the quotes in yet another order. Row 000001 is
    // absent here and must keep its 11 after moving.
    RecordingListBridge::Answer(quotes.calls[0],
                                Answer({Quote(0, "000003", "c", 13, 10), Quote(0, "000002", "b", 12, 10)}));
    const std::map<QString, double> expected{{"000001", 11}, {"000002", 12}, {"000003", 13}};
    ASSERT_EQ(ZxgDataSourceCodes(source->originArray()), (QStringList{"000003", "000001", "000002"}));
    for (const QVariant& item : source->originArray()) {
        const QVariantMap row = item.toMap();
        EXPECT_DOUBLE_EQ(row.value("NOW").toDouble(), expected.at(row.value("ZQCODE").toString()))
            << row.value("ZQCODE").toString().toStdString();
    }
}

TEST_F(ZXGDataSource, ALateAnswerUpdatesItsRowsWithoutCountingAgainstTheNewFetch) {
    Store({{0, "000001"}, {47, "IFL8"}});
    auto source = Source();
    int first = 0, second = 0;
    source->FetchInfo([&] { ++first; });
    // The copy keeps the callbacks of the first fetch usable after the record is cleared.
    const auto earlier = quotes.calls;
    quotes.calls.clear();
    source->FetchInfo([&] { ++second; });
    ASSERT_EQ(quotes.calls.size(), 2u);

    RecordingListBridge::Answer(earlier[0], Answer({Quote(0, "000001", "平安银行", 12, 10)}));
    RecordingListBridge::Answer(earlier[1], Answer({Quote(47, "IFL8", "沪深主连", 4000, 3900)}));
    EXPECT_DOUBLE_EQ(source->array()[0].toMap().value("NOW").toDouble(), 12.0);
    // Both late answers brought new prices, but the count stays at the 2 requests of the second
    // fetch. Were they counted, the second fetch would complete before its own answers arrive.
    EXPECT_EQ(source->m_nzxgnum(), 2);
    EXPECT_EQ(first + second, 0);

    RecordingListBridge::Answer(quotes.calls[0], Answer({Quote(0, "000001", "平安银行", 13, 10)}));
    EXPECT_EQ(second, 0);
    RecordingListBridge::Answer(quotes.calls[1], Answer({}));
    EXPECT_EQ(second, 1);
    // A new fetch replaces the one before it, whose completion is dropped and not run late.
    EXPECT_EQ(first, 0);
    EXPECT_DOUBLE_EQ(source->array()[0].toMap().value("NOW").toDouble(), 13.0);
}

// Answers one call with the quotes of the securities it asks.
QVariantMap AnswerTo(const RecordingListBridge::Call& call, const std::function<double(const QString&)>& priceOf) {
    QVariantList rows;
    for (const QVariant& item : call.request.value("Secu").toList()) {
        const QVariantMap secu = item.toMap();
        const QString code = secu.value("ZQCODE").toString();
        // The close is fixed at 10, so the change follows from the price alone: 10.3 gives +3%.
        // The name is made from the code to show which security a cell belongs to.
        rows.append(Quote(secu.value("ZQSETCODE").toInt(), code, "N" + code, priceOf(code), 10));
    }
    return Answer(rows);
}

// Cells are addressed by position in the column list, which comes from the configuration, not by
// column id. The result is -1 if the column is not listed.
int ColumnOf(const NSZXGArrayDataSource& source, qint64 colID) {
    for (int i = 0; i < source.columnArray().size(); ++i)
        if (source.columnArray()[i].colid == colID) return i;
    return -1;
}

// Target 0 needs 8 requests for its 600 securities (seven of 80 and one of 40), target 1 needs 2
// for its 100 (80 and 20). Sorting after ten partial answers must end in the same rows and cells
// as after one full answer for each target.
TEST_F(ZXGDataSource, AFetchInTenAnswersShowsWhatOneAnswerShows) {
    std::vector<Security> group;
    for (int i = 0; i < 600; ++i) group.push_back({1, QString::number(600000 + i)});
    for (int i = 0; i < 100; ++i) group.push_back({47, QStringLiteral("IF%1").arg(i)});
    Store(group);
    // Seven price levels: many equal changes, whose stored order must hold.
    const auto priceOf = [](const QString& code) { return 10 + (qHash(code) % 7) * 0.1; };
    // Clears the recorded calls, so the source of an earlier call must have had its answers before
    // this runs again.
    const auto sorted = [&] {
        auto source = Source();
        source->setSortColID(14);
        source->setSortType(1);
        quotes.calls.clear();
        source->FetchInfo({});
        return source;
    };

    auto chunked = sorted();
    ASSERT_EQ(quotes.calls.size(), 10u);
    for (const auto& call : quotes.calls) RecordingListBridge::Answer(call, AnswerTo(call, priceOf));

    // The same quotes, each target's in one answer.
    auto whole = sorted();
    // Indexed by target. The header row of each partial answer is cut off, because Answer() puts a
    // single one in front of the joined rows.
    QVariantList all[2];
    for (const auto& call : quotes.calls)
        all[call.target].append(AnswerTo(call, priceOf).value("KEY_DATA").toList().mid(1));
    bool answered[2] = {};
    for (const auto& call : quotes.calls) {
        // The first call of each target gets all its quotes, the rest an empty answer. Those empty
        // ones are still needed to bring the count to zero and finish the fetch.
        RecordingListBridge::Answer(call, answered[call.target] ? Answer({}) : Answer(all[call.target]));
        answered[call.target] = true;
    }

    ASSERT_EQ(ZxgDataSourceCodes(chunked->array()), ZxgDataSourceCodes(whole->array()));
    const QStringList stored = ZxgDataSourceCodes(chunked->originArray());
    for (qsizetype row = 1; row < chunked->array().size(); ++row) {
        const QVariantMap above = chunked->array()[row - 1].toMap(), here = chunked->array()[row].toMap();
        ASSERT_GE(above.value("ZDF").toDouble(), here.value("ZDF").toDouble()) << row;
        // Rows with equal changes must keep their stored order. With 700 securities on seven
        // levels there are many such pairs.
        if (above.value("ZDF") == here.value("ZDF")) {
            ASSERT_LT(stored.indexOf(above.value("ZQCODE").toString()),
                      stored.indexOf(here.value("ZQCODE").toString()));
        }
    }
    for (qsizetype row = 0; row < chunked->array().size(); ++row) {
        for (int column = 0; column < chunked->columnArray().size(); ++column) {
            const ListCell* a = chunked->cellAt(row, column);
            const ListCell* b = whole->cellAt(row, column);
            ASSERT_EQ(a == nullptr, b == nullptr) << row << " " << column;
            if (a) {
                ASSERT_EQ(*a, *b) << row << " " << column;
            }
            // The kept cell must equal one formatted now from the row's record; a difference would
            // mean a cell was left stale or moved to the wrong row. A null pointer stands for a
            // column without a cell.
            const std::optional<ListCell> fresh =
                chunked->getValueForeColID(chunked->columnArray()[column].colid, chunked->array()[row].toMap());
            ASSERT_EQ(a ? std::optional<ListCell>(*a) : std::nullopt, fresh) << row << " " << column;
        }
    }

    // The next fetch lifts the last security to the top, with its new cells,
    // once the fetch's last answer is in.
    const QStringList before = ZxgDataSourceCodes(chunked->array());
    const QString riser = before.last();
    const int change = ColumnOf(*chunked, 14), name = ColumnOf(*chunked, 1);
    ASSERT_GE(change, 0);
    // The text is copied now, because the row will have moved by the time it is compared.
    const QString unchangedText = chunked->cellAt(1, change)->Text;
    quotes.calls.clear();
    chunked->FetchInfo({});
    for (std::size_t i = 0; i < quotes.calls.size(); ++i) {
        // Checked before each answer, so nine of the ten may arrive without the rows moving, even
        // when the riser's price is among them.
        EXPECT_EQ(ZxgDataSourceCodes(chunked->array()), before) << i;
        RecordingListBridge::Answer(quotes.calls[i], AnswerTo(quotes.calls[i], [&](const QString& code) {
                                        return code == riser ? 15.0 : priceOf(code);
                                    }));
    }
    EXPECT_EQ(ZxgDataSourceCodes(chunked->array()).first(), riser);
    // The other rows move down by one and keep their order, so the old row 1 is found at row 2
    // below.
    EXPECT_EQ(ZxgDataSourceCodes(chunked->array()).mid(1), before.mid(0, before.size() - 1));
    EXPECT_EQ(chunked->cellAt(0, change)->Text, "+50.00%");
    EXPECT_EQ(chunked->cellAt(0, change)->colorName, "Up");
    if (name >= 0) {
        EXPECT_EQ(chunked->cellAt(0, name)->Text, "N" + riser);
    }
    EXPECT_EQ(chunked->cellAt(2, change)->Text, unchangedText);
}

QVariantMap Row(const QString& code, const QString& name, double zdf, double vol = 0) {
    return {{"ZQCODE", code}, {"ZQNAME", name}, {"ZDF", zdf}, {"VOL", vol}};
}

// Each pair is compared both ways round, and the sign must flip. A comparison that breaks this
// rule would make the sort order undefined.
TEST(ZXGDataSourceSort, KeysByColumn) {
    struct Case {
        quint64 colID;
        QVariantMap a, b;
        int order;
    };
    // A missing field compares like an empty name or a zero. As text "99" is above "10A", because
    // its first character is greater, while as numbers 99 is below 100.
    const Case cases[] = {
        {1, Row("1", "A", 0), Row("2", "B", 0), -1},
        {1, Row("1", "", 0), {{"ZQCODE", "2"}}, 0},
        // Codes of digits compare as numbers; a letter makes both text.
        {9999, Row("600000", "", 0), Row("000001", "", 0), 1},
        {9999, Row("99", "", 0), Row("100", "", 0), -1},
        {9999, Row("99", "", 0), Row("10A", "", 0), 1},
        {9999, Row("IFL8", "", 0), Row("600000", "", 0), 1},
        {14, Row("1", "", 0.02), Row("2", "", -0.01), 1},
        {9, Row("1", "", 0, 5), {{"ZQCODE", "2"}}, 1},
        // No key: all equal.
        {2, Row("1", "", 0.5), Row("2", "", 0.1), 0},
        {3, Row("1", "", 0.5), Row("2", "", 0.1), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NSZXGArrayDataSource::CompareByColumn(c.colID, c.a, c.b), c.order) << c.colID;
        EXPECT_EQ(NSZXGArrayDataSource::CompareByColumn(c.colID, c.b, c.a), -c.order) << c.colID;
    }
    const std::pair<quint64, const char*> numbers[] = {
        {4, "MAX"},  {5, "MIN"},      {6, "NOW"},  {9, "VOL"},   {10, "AMOUNT"}, {11, "NOWVOL"}, {12, "ZD"},
        {14, "ZDF"}, {15, "ZF"},      {17, "SYL"}, {35, "LB"},   {36, "HSL"},    {37, "LTGB"},   {38, "LTSZ"},
        {39, "ZSZ"}, {46, "ZHANGSU"}, {52, "ZGB"}, {83, "MGSY"}, {85, "MGJZC"},  {110, "SJING"}};
    for (const auto& [colID, key] : numbers) {
        EXPECT_EQ(NSZXGArrayDataSource::CompareByColumn(colID, {{key, 1.5}}, {{key, 2.5}}), -1) << key;
        // A missing number counts as 0 and not as the lowest value, so a record with -1 sorts
        // below one without the field.
        EXPECT_EQ(NSZXGArrayDataSource::CompareByColumn(colID, {{key, -1.0}}, {}), -1) << key;
    }
}

// The changes are +10%, +20%, +10% and -10%. Type 1 sorts downwards and type 2 upwards, and 000001
// stays before 000003 in both, so upwards is not simply the downward list reversed.
TEST_F(ZXGDataSource, SortingIsStableBothWays) {
    Store({{0, "000001"}, {0, "000002"}, {0, "000003"}, {0, "000004"}});
    auto source = Source();
    source->FetchInfo({});
    source->OnGetCombHQ(Answer({Quote(0, "000001", "a", 11, 10), Quote(0, "000002", "b", 12, 10),
                                Quote(0, "000003", "c", 11, 10), Quote(0, "000004", "d", 9, 10)}),
                        QString("0"));
    source->setSortColID(14);
    source->setSortType(1);
    source->sortRows();
    EXPECT_EQ(ZxgDataSourceCodes(source->array()), (QStringList{"000002", "000001", "000003", "000004"}));
    source->setSortType(2);
    source->sortRows();
    EXPECT_EQ(ZxgDataSourceCodes(source->array()), (QStringList{"000004", "000001", "000003", "000002"}));
    // Column 3 has no sort key, so all rows compare equal and a stable sort leaves the stored
    // order, even with a sort type set.
    source->setSortColID(3);
    source->sortRows();
    EXPECT_EQ(ZxgDataSourceCodes(source->array()), ZxgDataSourceCodes(source->originArray()));
    // Type 0 turns sorting off: the stored order returns although column 14 has a key.
    source->setSortType(0);
    source->setSortColID(14);
    source->sortRows();
    EXPECT_EQ(ZxgDataSourceCodes(source->array()), ZxgDataSourceCodes(source->originArray()));
}

TEST_F(ZXGDataSource, SaveWritesTheStoredOrder) {
    Store({{0, "000001"}, {1, "600000"}, {47, "IFL8"}});
    auto source = Source();
    // The move is made on the source's own records, and saveData() writes them in that order. The
    // new source below proves that it reached the store.
    source->originArray().move(2, 0);
    source->saveData();
    EXPECT_EQ(Stored(),
              (QVariantList{QVariantList{"47", "IFL8"}, QVariantList{"0", "000001"}, QVariantList{"1", "600000"}}));
    EXPECT_EQ(ZxgDataSourceCodes(Source()->array()), (QStringList{"IFL8", "000001", "600000"}));
}

// The group is empty because the formatter works on the record passed in and needs no stored row.
TEST_F(ZXGDataSource, CellsOfTheWatchList) {
    auto source = Source();
    // The test for the K mark is supplied from outside; here it holds for codes starting with 688.
    source->setKcbTest([](qint16, const QString& code) { return code.startsWith("688"); });
    struct Case {
        qint64 colID;
        QVariantMap row;
        QString text;
        QString colour;
    };
    // Amounts keep three significant digits, so 5 gives "5.00", 10 gives "10.0" and 123456 gives
    // "12.3万", while volumes keep one decimal once scaled. The name gets its marks appended, but
    // no N if it already begins with one.
    const Case cases[] = {
        {9, {{"VOL", 123456789}}, "1.2亿", "OtherColor"},
        {9, {{"VOL", 56789}}, "5.7万", "OtherColor"},
        {9, {{"VOL", 999}}, "999", "OtherColor"},
        {9, {{"VOL", 0}}, "--", "OtherColor"},
        {10, {{"AMOUNT", 1000000.0}}, "100万", "OtherColor"},
        {10, {{"AMOUNT", 123456.0}}, "12.3万", "OtherColor"},
        {10, {{"AMOUNT", 10.0}}, "10.0", "OtherColor"},
        {10, {{"AMOUNT", 100.0}}, "100", "OtherColor"},
        {10, {{"AMOUNT", 5.0}}, "5.00", "OtherColor"},
        {17, {{"SYL", -5.0}}, "--", "OtherColor"},
        {14, {{"ZDF", 0.0}}, "0.00%", "Level"},
        {38, {{"LTSZ", 1234.5}}, "1234.50亿", "OtherColor"},
        {1,
         {{"ZQNAME", "中芯国际"}, {"ZQCODE", "688981"}, {"ZQSETCODE", 1}, {"ZQFLAG", 0x2}},
         "中芯国际 K R",
         "NameColor"},
        {1, {{"ZQNAME", "N新股"}, {"ZQCODE", "603999"}, {"ZQSETCODE", 1}, {"ZQFLAG", 0x800}}, "N新股", "NameColor"},
        {1, {{"ZQNAME", "新股"}, {"ZQCODE", "603999"}, {"ZQSETCODE", 1}, {"ZQFLAG", 0x800}}, "新股 N", "NameColor"},
        {9999, {{"ZQCODE", "600000"}}, "600000", "CodeColor"},
    };
    for (const Case& c : cases) {
        const std::optional<ListCell> cell = source->getValueForeColID(c.colID, c.row);
        ASSERT_TRUE(cell) << c.colID;
        EXPECT_EQ(cell->Text, c.text) << c.colID;
        EXPECT_EQ(cell->colorName, c.colour) << c.colID << " " << c.text.toStdString();
    }
    // Column 7 yields no cell at all, which differs from a cell with the text "--".
    EXPECT_FALSE(source->getValueForeColID(7, {{"NOW", 1.0}}));
}

}  // namespace

namespace {

// The cells of every shown row, formatted afresh from the records.
std::vector<std::vector<std::optional<ListCell>>> FreshCells(const NSZXGArrayDataSource& source) {
    std::vector<std::vector<std::optional<ListCell>>> cells;
    // The cells are copies, so a set taken before an answer can be compared with one taken after
    // it. The result is indexed by row, then column.
    for (const QVariant& record : source.array()) {
        cells.emplace_back();
        for (const ZXGColumn& column : source.columnArray())
            cells.back().push_back(source.getValueForeColID(column.colid, record.toMap()));
    }
    return cells;
}

TEST_F(ZXGDataSource, RowsAndCellsFollowARecordsReorder) {
    Store({{0, "000001"}, {0, "000002"}, {47, "IFL8"}, {1, "600000"}});
    auto source = Source();
    source->FetchInfo({});
    ASSERT_EQ(quotes.calls.size(), 2u);
    RecordingListBridge::Answer(
        quotes.calls[0],
        Answer({Quote(0, "000001", "a", 11, 10), Quote(0, "000002", "b", 9, 10), Quote(1, "600000", "c", 8, 8)}));
    RecordingListBridge::Answer(quotes.calls[1], Answer({Quote(47, "IFL8", "d", 4000, 3900)}));
    // Reading a cell first makes sure that cells exist for the old order before the records are
    // moved.
    ASSERT_NE(source->cellAt(0, 0), nullptr);
    QVariantList& stored = source->originArray();
    // From 000001, 000002, IFL8, 600000 the first move gives 000002, IFL8, 600000, 000001, and the
    // second puts IFL8 in front. sortRows() then brings the shown rows in line.
    stored.move(0, 3);
    stored.move(0, 1);
    source->sortRows();
    const QStringList order{"IFL8", "000002", "600000", "000001"};
    // The changes in this order are about +2.6%, -10%, 0% and +10%, sorted neither way: a source
    // without a set sort type shows the stored order.
    EXPECT_EQ(ZxgDataSourceCodes(source->array()), order);
    ASSERT_EQ(source->count(), 4);
    const auto fresh = FreshCells(*source);
    for (qsizetype row = 0; row < source->count(); ++row) {
        EXPECT_EQ(source->recordAt(row), source->array()[row].toMap()) << row;
        EXPECT_EQ(source->fieldsAt(row)->toMap(), source->array()[row].toMap()) << row;
        for (int column = 0; column < source->columnArray().size(); ++column) {
            const ListCell* cell = source->cellAt(row, column);
            EXPECT_EQ(cell ? std::optional<ListCell>(*cell) : std::nullopt, fresh[row][column]) << row << " " << column;
        }
    }
    // Row 4 is one past the end. Outside the range fieldsAt() gives null and recordAt() an empty
    // record, so callers of fieldsAt() have to check.
    EXPECT_EQ(source->fieldsAt(4), nullptr);
    EXPECT_TRUE(source->recordAt(-1).isEmpty());
    source->saveData();
    QStringList saved;
    for (const QVariant& pair : Stored()) saved.append(pair.toList().value(1).toString());
    EXPECT_EQ(saved, order);
}

TEST_F(ZXGDataSource, OnlyTextsThatChangedAreMeasuredAgain) {
    Store({{0, "000001"}, {0, "000002"}, {0, "000003"}});
    auto source = Source();
    source->FetchInfo({});
    const auto answer = [&](double second) {
        // All three securities have one target, so there is a single call, and it is answered
        // again for each new set of quotes.
        RecordingListBridge::Answer(quotes.calls[0],
                                    Answer({Quote(0, "000001", "a", 11, 10), Quote(0, "000002", "b", second, 10),
                                            Quote(0, "000003", "c", 10, 10)}));
    };
    answer(9);
    QStringList asked;
    // Ten units a character makes the expected widths easy to work out, and the list records each
    // text the source asks about.
    const auto measure = [&](const QString& text) {
        asked.append(text);
        return qreal(text.size() * 10);
    };
    // At first every text; the widest of each column.
    const std::vector<qreal> widest = source->widestTexts(measure);
    const auto before = FreshCells(*source);
    QStringList all;
    for (int column = 0; column < source->columnArray().size(); ++column) {
        qreal expected = 0;
        for (const auto& row : before) {
            // Empty texts are not measured, and a column without any text has a width of 0.
            if (!row[column] || row[column]->Text.isEmpty()) continue;
            all.append(row[column]->Text);
            expected = std::max(expected, qreal(row[column]->Text.size() * 10));
        }
        EXPECT_EQ(widest[std::size_t(column)], expected) << column;
    }
    // The order of measuring is left open, so both lists are sorted. Duplicates stay in: a text
    // shown in two cells is measured twice.
    std::sort(asked.begin(), asked.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(asked, all);

    // The same quotes: nothing.
    asked.clear();
    answer(9);
    // The widths must come out the same without a single measurement, so they are kept from the
    // first pass.
    EXPECT_EQ(source->widestTexts(measure), widest);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(' ').toStdString();

    // One price: the texts of its row that changed.
    asked.clear();
    // The price of 000002 goes from 9 to 12.5 on a close of 10, so its change turns from -10% to
    // +25%, while its high and low stay as they were and must not be measured again.
    answer(12.5);
    source->widestTexts(measure);
    const auto after = FreshCells(*source);
    // One row index serves both sets of cells, because without a sort type the new price does not
    // move the row.
    const qsizetype row = ZxgDataSourceCodes(source->array()).indexOf("000002");
    ASSERT_GE(row, 0);
    QStringList changed;
    for (int column = 0; column < source->columnArray().size(); ++column)
        if (after[row][column] && after[row][column] != before[row][column]) changed.append(after[row][column]->Text);
    std::sort(asked.begin(), asked.end());
    std::sort(changed.begin(), changed.end());
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(asked, changed);
}

}  // namespace
