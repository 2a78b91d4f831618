/*
 * Checks the index quote bar from the bytes it sends to the pixels it draws. The model tests build
 * binary answer bodies by hand, pass them in and read back the stored quotes, texts and cell
 * mapping. The view tests run a bar against a hand-driven clock, a fake shell and a temporary
 * home, so timing, history and stock switches can be observed without a server. Requests leave the
 * bar through a callback that only records them; answers reach it when a test calls OnReceiveHq2.
 * Drawing is judged by counting pixels that differ from, or match, a chosen colour.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <QImage>

#include "app/IndexQuoteBarModel.h"
#include "app/IndexQuoteBarView.h"
#include "app/ShellFake.h"
#include "support/ui/RenderProbe.h"
#include "support/ui/TempHome.h"
#include "ui/common/HqResultData.h"
#include "ui/common/QuoteLinkState.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/ManualClock.h"

namespace {

using kiv::platform::Clock;
using kiv::platform::ManualClock;

// The values of one answer record, in the order Answer writes them. It is serialised field by
// field, never copied whole, so the compiler's padding does not reach the bytes.
struct Record {
    qint16 setcode;
    QByteArray code;
    QByteArray name;  // GB18030 bytes
    // Prices and turnover are 32-bit floats on the wire, so large amounts lose their last digits
    // before the model sees them.
    float close;
    float open;
    float now;
    float amount;
    // Number of decimals the prices are shown with: 2 gives "10100.00", 3 gives "1990.000".
    qint32 decimals;
};

// Appends the value's bytes as they lie in memory, which is little-endian only on a little-endian
// host. The size must match the type behind the pointer, as nothing checks it.
void PutLE(QByteArray& out, const void* value, int size) { out.append(static_cast<const char*>(value), size); }

// Makes a field of exactly width bytes. Cutting first keeps the padding length from going
// negative; a text that fills the field gets no closing zero.
QByteArray Padded(const QByteArray& text, int width) {
    QByteArray field = text.left(width);
    field.append(QByteArray(width - field.size(), '\0'));
    return field;
}

// An answer body of the bar's field mask (close, open, last, turnover,
// decimals) claiming count records.
QByteArray Answer(const std::vector<Record>& records, qint16 count) {
    // The head takes 4 + 20 + 2 = 26 bytes and a record 2 + 22 + 44 + 4 * 4 + 4 = 88, so a body
    // with two records has 202 bytes. The tests that cut bodies short depend on these sizes.
    QByteArray out;
    const quint32 mask = IndexQuoteBarModel::kFieldMask;
    PutLE(out, &mask, 4);
    out.append(QByteArray(20, '\0'));
    // The count is written as given, not taken from the list, so a test can claim more or fewer
    // records than follow.
    PutLE(out, &count, 2);
    for (const Record& r : records) {
        PutLE(out, &r.setcode, 2);
        out.append(Padded(r.code, 22));
        out.append(Padded(r.name, 44));
        for (float f : {r.close, r.open, r.now, r.amount}) PutLE(out, &f, 4);
        PutLE(out, &r.decimals, 4);
    }
    return out;
}

// The honest form: the count is the number of records passed.
QByteArray Answer(const std::vector<Record>& records) { return Answer(records, static_cast<qint16>(records.size())); }

// Wraps a body as a successful reply. A result code other than 0 makes the model refuse the whole
// reply.
QVariantMap Ok(const QByteArray& data) { return {{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), data}}; }

// Must stay above kSh, which copies it: objects of one file at namespace scope are initialised in
// the order they are written.
const QByteArray kShName = QByteArray::fromHex("c9cfd6a4d6b8cafd");  // 上证指数 in GB18030
// These four are the bar's fixed list, in its order. They cover a rise (3030.5 over 3000), a fall
// (9950 under 10000), no move, and a price with three decimals.
const Record kSh{1, "999999", kShName, 3000.0f, 3001.0f, 3030.5f, 123456789.0f, 2};
const Record kSz{0, "399001", "SZ COMPONENT", 10000.0f, 10010.0f, 9950.0f, 98765432.0f, 2};
const Record kZx{0, "399005", "SME", 6000.0f, 6000.0f, 6000.0f, 56789.0f, 2};
const Record kCy{0, "399006", "CHINEXT", 2000.0f, 2001.0f, 2010.0f, 5000.0f, 3};

class IndexQuoteBar : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before a bar is made, as the bar starts its refresh timer on the installed
        // clock.
        Clock::install(&clock);
        layout = std::make_unique<FrameConfigInfo>();
        // The shell only borrows the layout; the fixture owns it.
        shell.layout = layout.get();
    }
    // Uninstalls the clock before the fixture destroys it, so no pointer to a dead clock stays
    // behind.
    void TearDown() override { Clock::install(nullptr); }

    std::unique_ptr<IndexQuoteBarView> MakeBar() {
        // The callback keeps a pointer to the fixture, so a bar must not outlive the test.
        // Returning true tells the bar that the request was sent.
        return std::make_unique<IndexQuoteBarView>(nullptr, [this](const IndexQuoteRequest& request) {
            sent.push_back(request);
            return true;
        });
    }
    // Reads the list back from the layout, newest entry first.
    QVariantList History() const { return layout->getTabPersistents(FrameConfigInfo::kHistoryStockKey).toList(); }

    kivtest::TempHome home;
    ManualClock clock;
    kivtest::ShellFake shell;
    std::unique_ptr<FrameConfigInfo> layout;
    std::vector<IndexQuoteRequest> sent;
};

// A quote core holding only its colours.
class ColourCore : public KIVCoreSDKDelegateios {
public:
    // Hands out the address of its own member, so the core has to live as long as anything may ask
    // it for colours.
    ColourInfo* GetColorInfo() override { return &colours; }
    ColourInfo colours;
};

// Has the shape of a history entry. Comparisons are on whole maps, so an entry with an additional
// key would not match.
QVariantMap Stock(const QString& setcode, const QString& code) {
    return {{QStringLiteral("ZQSETCODE"), setcode}, {QStringLiteral("ZQCODE"), code}};
}

TEST(IndexQuoteBarModel, TheFixedListMakesOneRequestOf120Bytes) {
    const std::vector<IndexQuoteRequest> requests = IndexQuoteBarModel().BuildRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].nTarget, 0u);
    EXPECT_EQ(requests[0].option, QStringLiteral("0"));

    // The expected head is 2 + 4 + 16 + 2 = 24 bytes and ends in the entry count, low byte first:
    // 0400 is 4.
    QByteArray golden = QByteArray::fromHex(
                            "2b12"
                            "93000080") +
                        QByteArray(16, '\0') + QByteArray::fromHex("0400");
    const std::pair<const char*, const char*> entries[] = {
        {"0100", "999999"}, {"0000", "399001"}, {"0000", "399005"}, {"0000", "399006"}};
    // Each entry is a two-byte market, low byte first, and a code padded to 22 bytes. Four of them
    // give 24 + 4 * 24 = 120 bytes.
    for (const auto& [market, code] : entries) golden += QByteArray::fromHex(market) + Padded(code, 22);
    ASSERT_EQ(golden.size(), 120);
    EXPECT_EQ(requests[0].body, golden);
}

TEST(IndexQuoteBarModel, EntriesGroupByTargetInChunksOf80) {
    QStringList entries;
    // An entry is one market digit followed by the code, so "0300000" is code 300000 on market 0.
    for (int i = 0; i < 85; ++i) entries.append(QStringLiteral("0%1").arg(300000 + i));
    entries.append(QStringLiteral("2IF2406"));
    // Added after the entry for another target, it still joins the market 0 group: grouping goes
    // by target, not by neighbouring entries.
    entries.append(QStringLiteral("00700"));
    const IndexQuoteBarModel model(entries);

    const auto requests = model.BuildRequests();
    ASSERT_EQ(requests.size(), 3u);
    // The 86 entries for target 0 are split into 80 and 6, and each request has a 24-byte head of
    // its own.
    EXPECT_EQ(requests[0].body.size(), 24 + 24 * 80);
    EXPECT_EQ(requests[1].nTarget, 0u);
    EXPECT_EQ(requests[1].body.size(), 24 + 24 * 6);  // the last five and "00700"
    EXPECT_EQ(requests[2].nTarget, 1u);
    EXPECT_EQ(requests[2].option, QStringLiteral("1"));
    EXPECT_EQ(requests[2].body.size(), 24 + 24);
}

TEST(IndexQuoteBarModel, Level2SecuritiesGoToTarget3) {
    const IndexQuoteBarModel model({QStringLiteral("2IF2406"), QStringLiteral("7ABC")});
    const auto level2 = [](const QString& code, int) { return code == QLatin1String("ABC"); };
    const auto marketType = [](int setcode) { return setcode == 7 ? 101 : 0; };
    const auto requests = model.BuildRequests(level2, marketType);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].nTarget, 1u);
    EXPECT_EQ(requests[1].nTarget, 3u);
    EXPECT_EQ(requests[1].option, QStringLiteral("2"));
    // Without level-2 quotes the same security stays on target 1.
    EXPECT_EQ(model.BuildRequests({}, marketType).size(), 1u);
}

TEST(IndexQuoteBarModel, EntryParts) {
    // The fallbacks for incomplete entries: an empty one counts as market 1, and one without a
    // code gets 999999.
    EXPECT_EQ(IndexQuoteBarModel::EntryMarket(QString()), 1);
    EXPECT_EQ(IndexQuoteBarModel::EntryCode(QStringLiteral("0")), QStringLiteral("999999"));
    EXPECT_EQ(IndexQuoteBarModel::EntryMarket(QStringLiteral("0399001")), 0);
    EXPECT_EQ(IndexQuoteBarModel::EntryCode(QStringLiteral("0399001")), QStringLiteral("399001"));
}

TEST(IndexQuoteBarModel, AnAnswerWithTwoIndicesKeepsTheOthers) {
    IndexQuoteBarModel model;
    ASSERT_TRUE(model.OnReceiveHq2(Ok(Answer({kSh, kSz, kZx, kCy})), QStringLiteral("0")));
    Record newer = kSz;
    // The second answer carries only two of the four indices. Those must be replaced while the
    // others keep their values, so storing merges by index instead of clearing first.
    newer.now = 10100.0f;
    Record newerCy = kCy;
    newerCy.now = 1990.0f;
    ASSERT_TRUE(model.OnReceiveHq2(Ok(Answer({newer, newerCy})), QStringLiteral("0")));

    EXPECT_EQ(model.Quote(QStringLiteral("0399001"))->value(QStringLiteral("NOW")), QStringLiteral("10100.00"));
    EXPECT_EQ(model.Quote(QStringLiteral("0399006"))->value(QStringLiteral("NOW")), QStringLiteral("1990.000"));
    const QVariantMap sh = *model.Quote(QStringLiteral("1999999"));
    EXPECT_EQ(sh.value(QStringLiteral("NOW")), QStringLiteral("3030.50"));
    EXPECT_EQ(sh.value(QStringLiteral("ZQNAME")), QStringLiteral("上证指数"));
    EXPECT_EQ(sh.value(QStringLiteral("ZQSETCODE")), QStringLiteral("1"));
    EXPECT_EQ(sh.value(QStringLiteral("CLOSE")), QStringLiteral("3000.00"));
    // Not a typing slip: a float near 123456789 can hold only multiples of 8, so the amount
    // arrives as 123456792.
    EXPECT_EQ(sh.value(QStringLiteral("AMOUNT")), QStringLiteral("123456792.00"));
    // DOMAIN is the option string the answer was delivered with.
    EXPECT_EQ(sh.value(QStringLiteral("DOMAIN")), QStringLiteral("0"));
}

TEST(IndexQuoteBarModel, IndicesNeverAnsweredAreNotDrawn) {
    IndexQuoteBarModel model;
    EXPECT_TRUE(model.DrawnEntries().isEmpty());
    // Answered in reverse on purpose: the drawn order is that of the fixed list, not of the
    // answer.
    ASSERT_TRUE(model.OnReceiveHq2(Ok(Answer({kCy, kSh})), QStringLiteral("0")));
    EXPECT_EQ(model.DrawnEntries(), QStringList({QStringLiteral("1999999"), QStringLiteral("0399006")}));
}

TEST(IndexQuoteBarModel, RefusedAndShortAnswers) {
    IndexQuoteBarModel model;
    // False means refused: a reply without a result code, or with one other than 0, stores nothing
    // even if its data is good.
    EXPECT_FALSE(model.OnReceiveHq2({}, QStringLiteral("0")));
    EXPECT_FALSE(model.OnReceiveHq2({{QStringLiteral("ERR_CODE"), -1}, {QStringLiteral("KEY_DATA"), Answer({kSh})}},
                                    QStringLiteral("0")));
    EXPECT_TRUE(model.DrawnEntries().isEmpty());

    // Taken in but nothing to store: no data, a head cut short, a count of 0.
    EXPECT_TRUE(model.OnReceiveHq2({{QStringLiteral("ERR_CODE"), 0}}, QStringLiteral("0")));
    // 20 bytes is less than the 26-byte head, so there is not even a count to read.
    EXPECT_TRUE(model.OnReceiveHq2(Ok(Answer({kSh}).left(20)), QStringLiteral("0")));
    EXPECT_TRUE(model.OnReceiveHq2(Ok(Answer({kSh}, 0)), QStringLiteral("0")));
    EXPECT_TRUE(model.DrawnEntries().isEmpty());

    // A count beyond the data: only whole records are read.
    const QByteArray cut = Answer({kSh, kSz}, 4).chopped(10);
    EXPECT_TRUE(model.OnReceiveHq2(Ok(cut), QStringLiteral("0")));
    EXPECT_EQ(model.DrawnEntries(), QStringList({QStringLiteral("1999999")}));
}

TEST(IndexQuoteBarModel, PreviousCloseZeroGivesNoPercent) {
    IndexQuoteBarModel model;
    Record noClose = kSh;
    // A percentage over a close of 0 would divide by zero; the text falls back to "0.00%" while
    // the price is still shown.
    noClose.close = 0.0f;
    ASSERT_TRUE(model.OnReceiveHq2(Ok(Answer({noClose})), QStringLiteral("0")));
    const IndexQuoteTexts texts = IndexQuoteBarModel::Texts(*model.Quote(QStringLiteral("1999999")));
    EXPECT_EQ(texts.percent, QStringLiteral("0.00%"));
    EXPECT_EQ(texts.price, QStringLiteral("3030.50"));

    ASSERT_TRUE(model.OnReceiveHq2(Ok(Answer({kSz})), QStringLiteral("0")));
    const IndexQuoteTexts sz = IndexQuoteBarModel::Texts(*model.Quote(QStringLiteral("0399001")));
    // 9950 - 10000 = -50, and -50 / 10000 = -0.50%.
    EXPECT_EQ(sz.change, QStringLiteral("-50.00"));
    EXPECT_EQ(sz.percent, QStringLiteral("-0.50%"));
    EXPECT_LT(sz.dChange, 0);
}

TEST(IndexQuoteBarModel, ARiseShowsItsSignAsTheListsDo) {
    // The sign goes by the rounded figure, not the raw change: 0.4 over 10000 is 0.004%, which
    // shows as zero and so gets no plus.
    const struct {
        float now;
        const char* percent;
    } cases[] = {
        {10044.0f, "+0.44%"},  // 44 over a close of 10000
        {10000.4f, "0.00%"},   // rounds to nothing: no sign
        {10000.0f, "0.00%"},
        {9956.0f, "-0.44%"},
    };
    for (const auto& c : cases) {
        IndexQuoteBarModel model;
        Record record = kSh;
        record.close = 10000.0f;
        record.now = c.now;
        ASSERT_TRUE(model.OnReceiveHq2(Ok(Answer({record})), QStringLiteral("0")));
        EXPECT_EQ(IndexQuoteBarModel::Texts(*model.Quote(QStringLiteral("1999999"))).percent,
                  QString::fromLatin1(c.percent))
            << c.now;
    }
}

TEST(IndexQuoteBarModel, TurnoverTexts) {
    // The unit turns from 万 (10^4) to 亿 (10^8) at 100000000. Below 10 units two decimals are
    // shown, below 100 one, above that none: 23.4568亿 gives "23.5亿" and 9876.5432万 gives "9877万".
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        {123456789, "1.23亿"},  {98765432, "9877万"},   {56789, "5.68万"},  {5000, "0.50万"}, {100000000, "1.00亿"},
        {2345678901, "23.5亿"}, {98765432100, "988亿"}, {456789, "45.7万"}, {0, "0.00万"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IndexQuoteBarModel::TurnoverText(c.amount), QString::fromUtf8(c.text)) << c.amount;
}

TEST(IndexQuoteBarModel, TheAuxiliarySocketAnswerTakesItsOptionFromTheIndex) {
    // In the accepted rows the option is the number of whole ten thousands in the index: 5 gives
    // 0, 10001 gives 1, 20001 gives 2. A result state of 0 or another function number is refused.
    const struct {
        int funcID;
        int windIndex;
        int stat;
        const char* domain;  // nullptr: refused
    } cases[] = {
        {4651, 5, 1, "0"}, {4651, 10001, 1, "1"}, {4651, 20001, 1, "2"}, {4651, 5, 0, nullptr}, {4650, 5, 1, nullptr},
    };
    for (const auto& c : cases) {
        IndexQuoteBarModel model;
        HqResultData result;
        result.setResultStat(c.stat);
        result.setResultData(Answer({kSz}));
        EXPECT_EQ(model.OnReceiveData(c.funcID, c.windIndex, result), c.domain != nullptr) << c.windIndex;
        // A refused answer must also leave no quote behind, not merely return false.
        if (c.domain == nullptr) {
            EXPECT_FALSE(model.Quote(QStringLiteral("0399001")).has_value());
        } else {
            EXPECT_EQ(model.Quote(QStringLiteral("0399001"))->value(QStringLiteral("DOMAIN")),
                      QString::fromLatin1(c.domain));
        }
    }
}

TEST(IndexQuoteBarModel, CellsOpenTheIndexDrawnInThem) {
    IndexQuoteBarModel model;
    // Cells count from 1, and a cell has an index only once an answer has filled it.
    EXPECT_FALSE(model.EntryForCell(1).has_value());
    ASSERT_TRUE(model.OnReceiveHq2(Ok(Answer({kSh, kCy})), QStringLiteral("0")));
    EXPECT_EQ(model.EntryForCell(1), QStringLiteral("1999999"));
    EXPECT_EQ(model.EntryForCell(2), QStringLiteral("0399006"));  // drawn in the second cell
    EXPECT_FALSE(model.EntryForCell(3).has_value());
    EXPECT_FALSE(model.EntryForCell(0).has_value());
    EXPECT_FALSE(model.EntryForCell(-1).has_value());
}

TEST_F(IndexQuoteBar, RefreshesEveryTwoSecondsUntilStopped) {
    auto bar = MakeBar();
    // The first request goes out while the bar is being made, without waiting for the timer.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body.size(), 120);
    // Stops one millisecond short of the interval to pin its exact length.
    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(sent.size(), 1u);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(sent.size(), 2u);
    // Passes two more intervals in one step, at 4 and 6 seconds, and both must send: 2 + 2 = 4.
    clock.advance(std::chrono::seconds(4));
    EXPECT_EQ(sent.size(), 4u);
    for (const IndexQuoteRequest& request : sent) {
        EXPECT_EQ(request.nTarget, 0u);
        EXPECT_EQ(request.option, QStringLiteral("0"));
    }
    // Stopping is separate from destruction: the bar still exists here but must send nothing more.
    bar->PreDealloc();
    EXPECT_FALSE(bar->isRefreshing());
    clock.advance(std::chrono::seconds(10));
    EXPECT_EQ(sent.size(), 4u);
    bar.reset();
    // A timer left on the clock would later call into a destroyed bar.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(IndexQuoteBar, CellsSitUnderTheIndexPitch) {
    auto bar = MakeBar();
    for (int tag = 1; tag <= 4; ++tag) {
        ASSERT_NE(bar->cell(tag), nullptr);
        // The left edges are 10, 310, 610 and 910, so the cells touch without overlapping.
        EXPECT_EQ(bar->cell(tag)->geometry(), QRect(10 + (tag - 1) * 300, 0, 300, 30));
        EXPECT_EQ(bar->cell(tag)->ntag(), tag);
    }
    EXPECT_EQ(bar->cell(5), nullptr);
}

TEST_F(IndexQuoteBar, AClickPutsTheIndexFirstInTheHistoryAndSwitches) {
    QVariantList history;
    history.append(Stock(QStringLiteral("1"), QStringLiteral("600000")));
    history.append(Stock(QStringLiteral("0"), QStringLiteral("399001")));
    // Fills the list to its limit of 40: the two entries above and 38 fillers with codes 100 to
    // 137.
    for (int i = 0; history.size() < 40; ++i) history.append(Stock(QStringLiteral("0"), QString::number(100 + i)));
    const QVariant oldest = history.last();
    layout->setTabPersistents(FrameConfigInfo::kHistoryStockKey, history);

    auto bar = MakeBar();
    ASSERT_TRUE(bar->OnReceiveHq2(Ok(Answer({kSh, kSz, kZx, kCy})), QStringLiteral("0")));
    // Cell 2 shows 399001, which is already second in the history, so the click must move it
    // rather than add a copy.
    bar->OnClickView(bar->cell(2));

    EXPECT_EQ(shell.switches, QStringList({QStringLiteral("0/399001")}));
    const QVariantList moved = History();
    ASSERT_EQ(moved.size(), 40);  // the older copy went, nothing else
    EXPECT_EQ(moved.first().toMap(), Stock(QStringLiteral("0"), QStringLiteral("399001")));
    EXPECT_EQ(moved.at(1).toMap(), Stock(QStringLiteral("1"), QStringLiteral("600000")));
    EXPECT_EQ(moved.count(QVariant(Stock(QStringLiteral("0"), QStringLiteral("399001")))), 1);
    EXPECT_EQ(moved.last(), oldest);

    // A new entry in a full list pushes the last one out.
    bar->OnClickView(bar->cell(3));
    const QVariantList full = History();
    ASSERT_EQ(full.size(), 40);
    EXPECT_EQ(full.first().toMap(), Stock(QStringLiteral("0"), QStringLiteral("399005")));
    EXPECT_FALSE(full.contains(oldest));
    EXPECT_EQ(shell.switches.last(), QStringLiteral("0/399005"));
    // The history reached its file.
    EXPECT_NE(home.read("user/tabPersistent.plist").find("399005"), std::string::npos);
}

TEST_F(IndexQuoteBar, AClickOpensTheIndexDrawnInTheCell) {
    auto bar = MakeBar();
    // A click on an empty cell must neither switch nor fail.
    bar->OnClickView(bar->cell(1));  // nothing drawn yet
    EXPECT_TRUE(shell.switches.isEmpty());

    ASSERT_TRUE(bar->OnReceiveHq2(Ok(Answer({kSh, kCy})), QStringLiteral("0")));
    // With two indices answered, cell 2 shows 399006, the fourth of the fixed list; cell 3 is
    // empty, so only one switch is recorded.
    bar->OnClickView(bar->cell(2));
    bar->OnClickView(bar->cell(3));
    EXPECT_EQ(shell.switches, QStringList({QStringLiteral("0/399006")}));
    EXPECT_EQ(History().first().toMap(), Stock(QStringLiteral("0"), QStringLiteral("399006")));
}

TEST_F(IndexQuoteBar, ALowBarDrawsOnlyItsBackground) {
    // Has to differ from the text colours, as any pixel further than 2 from it counts as drawn.
    const QColor back(12, 34, 56);
    auto bar = MakeBar();
    bar->setBackground(back);
    ASSERT_TRUE(bar->OnReceiveHq2(Ok(Answer({kSh, kSz, kZx, kCy})), QStringLiteral("0")));
    const auto notBack = [&](const QColor& c) { return !kivtest::colorNear(c, back, 2); };

    // One point less than the 20-point band the row needs, so no text may appear.
    const QImage low = kivtest::renderWidget(*bar, QSize(1240, 19));
    EXPECT_EQ(kivtest::countWhere(low, notBack), 0);

    const QImage tall = kivtest::renderWidget(*bar, QSize(1240, 30));
    // In a bar 30 high the band is centred: (30 - 20) / 2 = 5 points above and below. The two
    // areas probed are the first and the fourth column.
    EXPECT_GT(kivtest::countWhere(tall, notBack, QRectF(20, 5, 280, 20)), 0);
    EXPECT_GT(kivtest::countWhere(tall, notBack, QRectF(920, 5, 300, 20)), 0);
    // Nothing beyond the four indices, and the row keeps its 20-point band.
    EXPECT_EQ(kivtest::countWhere(tall, notBack, QRectF(0, 0, 18, 30)), 0);
    EXPECT_EQ(kivtest::countWhere(tall, notBack, QRectF(0, 0, 1240, 4)), 0);
}

TEST_F(IndexQuoteBar, DrawnIndicesCloseUpFromTheLeft) {
    const QColor back(12, 34, 56);
    auto bar = MakeBar();
    bar->setBackground(back);
    ASSERT_TRUE(bar->OnReceiveHq2(Ok(Answer({kCy})), QStringLiteral("0")));
    const auto notBack = [&](const QColor& c) { return !kivtest::colorNear(c, back, 2); };
    const QImage image = kivtest::renderWidget(*bar, QSize(1240, 30));
    EXPECT_GT(kivtest::countWhere(image, notBack, QRectF(20, 5, 280, 20)), 0);
    // The only index answered is last in the fixed list, yet it takes the first column and the
    // other three stay empty.
    EXPECT_EQ(kivtest::countWhere(image, notBack, QRectF(320, 0, 920, 30)), 0);
}

// While the quote link is down the last figures stay, drawn grey, not in
// the colours of a live move; they take their colours again once it is up.
TEST_F(IndexQuoteBar, FiguresAreDrawnStaleWhileTheQuoteLinkIsDown) {
    ColourCore core;
    // The record used here rises, so the rise colour is the only one this test needs to set.
    core.colours.setDefault_Up(KivRgba{1, 0, 0, 1});
    shell.core = &core;
    // The link state is shared by the whole process; it is reset here and at the end so that no
    // test sees another's.
    QuoteLinkState::shared().reset();
    auto bar = MakeBar();
    const QColor back(12, 34, 56);
    bar->setBackground(back);
    ASSERT_TRUE(bar->OnReceiveHq2(Ok(Answer({kSh})), QStringLiteral("0")));
    // Loose limits, because smoothed glyph edges blend the text colour with the background.
    const auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    const auto grey = [](const QColor& c) { return kivtest::colorNear(c, QColor(128, 128, 128), 12); };
    const QImage live = kivtest::renderWidget(*bar, QSize(1240, 30));
    EXPECT_GT(kivtest::countWhere(live, red), 0) << "a rise in the rise colour";
    EXPECT_FALSE(bar->showsStale());

    // No new answer arrives between the renders, so the change of colour comes from the link state
    // alone.
    QuoteLinkState::shared().setDown(QStringLiteral("服务器关闭了连接"));
    EXPECT_TRUE(bar->showsStale());
    const QImage stale = kivtest::renderWidget(*bar, QSize(1240, 30));
    EXPECT_EQ(kivtest::countWhere(stale, red), 0);
    EXPECT_GT(kivtest::countWhere(stale, grey), 0);
    EXPECT_EQ(bar->model().DrawnEntries().size(), 1) << "the last figures stay";

    QuoteLinkState::shared().setUp();
    EXPECT_FALSE(bar->showsStale());
    EXPECT_GT(kivtest::countWhere(kivtest::renderWidget(*bar, QSize(1240, 30)), red), 0);
    QuoteLinkState::shared().reset();
    // The core is local to this test while the shell belongs to the fixture, so the pointer is
    // cleared before the core goes.
    shell.core = nullptr;
}

TEST_F(IndexQuoteBar, MovesTakeTheRiseFallAndLevelColours) {
    ColourCore core;
    const KivRgba up{1, 0, 0, 1};
    const KivRgba down{0, 1, 0, 1};
    const KivRgba level{0, 0, 1, 1};
    // The rise colour comes from another setting family than the fall and level colours;
    // components run from 0 to 1, so 1 becomes 255.
    core.colours.setDefault_Up(up);
    core.colours.setGGHQ1_Down(down);
    core.colours.setGGHQ1_Level(level);
    shell.core = &core;
    auto bar = MakeBar();
    // Only the sign of the change matters, not its size: -0.01 is already a fall, and exactly 0 is
    // level.
    EXPECT_EQ(bar->GetHqColor2(13.7), QColor(Qt::red));
    EXPECT_EQ(bar->GetHqColor2(-0.01), QColor(Qt::green));
    EXPECT_EQ(bar->GetHqColor2(0), QColor(Qt::blue));

    shell.core = nullptr;
    auto plain = MakeBar();
    // Without a core there are no colours to ask for, and the text falls back to black.
    EXPECT_EQ(plain->GetHqColor2(1), QColor(Qt::black));
}

}  // namespace
