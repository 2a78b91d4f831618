// BM_ListRefresh: one refresh of a market list of 50 rows and 25 columns:
// the quote-list answer applied to the rows, the columns rebuilt with
// their texts measured, and the table painted once offscreen at 1200 x
// 800. The first refresh builds the screen; the steady state changes the
// prices and keeps the names, as the refresh timer does. The floor,
// BM_ListRefreshFloor: the same 1,250 cell texts measured with
// QFontMetricsF::horizontalAdvance and drawn with drawText on a QImage,
// with no model, in the table's cell font.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "quote/lists/KivListBridge.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/platform/Paths.h"

namespace {

constexpr int kRows = 50;
// The answer's columns (the domain list asks 19 + 6); every one is shown.
const char* const kColumns[][2] = {
    {"名称", "1"},    {"代码", "9999"},   {"现价", "6"},        {"涨幅", "14"},    {"涨跌", "12"},
    {"涨速", "46"},   {"成交量", "9"},    {"成交额", "10"},     {"换手率", "36"},  {"量比", "35"},
    {"振幅", "15"},   {"今开", "3"},      {"最高", "4"},        {"最低", "5"},     {"昨收", "2"},
    {"市盈率", "17"}, {"流通股", "37"},   {"流通市值", "38"},   {"总市值", "39"},  {"现量", "11"},
    {"总股本", "52"}, {"每股收益", "83"}, {"每股净资产", "85"}, {"市净率", "110"}, {"代码", "9999"}};

// Writes the column set that the screen's section looks up. The node's ID is the name Section()
// gives its cell, so the two must change together. It has to run before the first screen is made.
void WriteHome(const std::filesystem::path& caches) {
    std::filesystem::create_directories(caches / "home/config");
    // Opening the stream truncates the file, so one left behind by an interrupted run is replaced.
    std::ofstream out(caches / "home/config/domaincol2.xml");
    out << "<Nodes><NodesCol ID=\"BENCH\">";
    // Code 9999 stands in the table twice, so the 25 columns have 24 distinct ids.
    for (const auto& column : kColumns)
        out << "<Node Name=\"" << column[0] << "\" Width=\"40\" ColID=\"" << column[1] << "\"/>";
    out << "</NodesCol></Nodes>";
}

const char* const kNames[] = {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创环保",
                              "上海电力", "华能国际", "皖通高速", "华夏银行", "民生银行"};

// A quote-list answer as the bridge hands it over; tick moves the prices.
QVariantList Answer(int tick) {
    // The first entry names the fields and each later entry is a row matched to it by position: 28
    // names, 28 values. A field added here needs its value at the same place in the rows below.
    QVariantList data{QVariantList{"ZQSETCODE", "ZQCODE",  "ZQNAME",        "MAX",      "MIN",    "NOW",   "CLOSE",
                                   "FLAG",      "VOL",     "XSFLAG",        "ZSZ",      "SYL",    "LB",    "ClearPrice",
                                   "HSL",       "NOWVOL",  "ACTIVECAPITAL", "AMOUNT",   "ZGB",    "MGSY",  "MGJZC",
                                   "OPEN",      "ZTPRICE", "DTPRICE",       "DELAYMIN", "PREVOL", "YIELD", "ZANGSU"}};
    for (int i = 0; i < kRows; ++i) {
        const double close = 10 + i * 0.37;
        // The change runs from -1.0 % to +1.0 % in steps of 0.1 %. At tick 0, row 0 gives 0 - 10,
        // so 10.00 becomes 9.90; row 1 gives 7 - 10 = -3 and row 2 gives 14 - 10 = 4. Row 3 is
        // back at -10, as i * 7 has only three remainders by 21. The prices repeat after 21 ticks.
        const double now = close * (1 + 0.001 * ((i * 7 + tick) % 21 - 10));
        // The explicit QVariant keeps the row as one element; appending a bare QVariantList would
        // join its values onto data one by one.
        data.append(QVariant(QVariantList{1,
                                          QString::asprintf("60%04d", i * 13),
                                          QString::fromUtf8(kNames[i % 10]),
                                          now * 1.01,
                                          now * 0.99,
                                          now,
                                          close,
                                          0,
                                          1234567 + i * 1000 + tick,
                                          2,
                                          8.5e10,
                                          15.2,
                                          1.1,
                                          0.25,
                                          2.3,
                                          310,
                                          52000.0,
                                          9.87e8 + tick,
                                          60000.0,
                                          0.5,
                                          6.1,
                                          close,
                                          close * 1.1,
                                          close * 0.9,
                                          0,
                                          0,
                                          0,
                                          0}));
    }
    return data;
}

// Stands in for the quote service. Only GetMultiHQ answers, and it does so inside the call, so the
// rows are delivered before the caller's request returns and no event loop is needed. The other
// requests return 0 and never call back.
class AnswerBridge : public KivListBridge {
public:
    qint64 GetMultiHQ(const QVariantMap&, quint64, quint64, int, const SessionCallParam& cb) override {
        // The answer is made from the tick at the time of the call, so a benchmark moves the
        // prices by changing tick before it fetches.
        if (cb.Answers()) cb.Sel(QVariantMap{{"ERR_CODE", 0}, {"KEY_DATA", Answer(tick)}}, cb.Param);
        return 1;
    }
    qint64 GetCombHQ(const QVariantMap&, quint64, quint64, int, const SessionCallParam&) override { return 0; }
    qint64 CallRedirectJob(quint32, quint32, quint32, const QByteArray&, int, const SessionCallParam&) override {
        return 0;
    }
    qint64 CallRedirectJob(quint32, quint32, quint32, const QByteArray&, const HQCacheReqParam&, bool, int,
                           const SessionCallParam&) override {
        return 0;
    }
    void OnCombHQRecive(QVariantMap, const QVariant&) override {}
    int tick = 0;
};

// The section sorts by column 14, the change in per cent of the column table, and asks for as many
// rows as an answer holds.
KivStockSectionCell Section() {
    KivStockSectionCell cell;
    cell.name = "BENCH";
    cell.domain = "6";
    cell.sortColID = "14";
    cell.sortType = "1";
    cell.showNum = QString::number(kRows);
    return cell;
}

// A list screen of the bench's section, its first answer applied.
std::unique_ptr<KivMultiStockViewController> Refreshed(AnswerBridge& bridge) {
    auto screen = std::make_unique<KivMultiStockViewController>(nullptr, Section(), &bridge);
    // The longest possible interval keeps the screen's own timer from adding a refresh to a
    // measurement; the benchmarks call fetchInfo themselves.
    screen->setRefreshSeconds(std::numeric_limits<quint64>::max());
    screen->view()->resize(1200, 800);
    screen->fetchInfo();
    return screen;
}

// The fill wipes the previous picture and is part of the timed work, here as in the floor.
void Paint(QWidget& view, QImage& image) {
    image.fill(Qt::black);
    view.render(&image);
}

void BM_ListRefresh_First(benchmark::State& state) {
    AnswerBridge bridge;
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    // The temporary screen lives to the end of the full expression, so each iteration times its
    // making, first answer, painting and destruction.
    for (auto _ : state) Paint(*Refreshed(bridge)->view(), image);
}
BENCHMARK(BM_ListRefresh_First)->Unit(benchmark::kMillisecond);

void BM_ListRefresh(benchmark::State& state) {
    AnswerBridge bridge;
    const auto screen = Refreshed(bridge);
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    // One paint before the loop keeps the work of a first showing out of the steady state.
    Paint(*screen->view(), image);
    for (auto _ : state) {
        // Must come before fetchInfo, which gets its answer during the call; otherwise the refresh
        // would apply the previous prices again.
        ++bridge.tick;
        screen->fetchInfo();
        Paint(*screen->view(), image);
    }
}
BENCHMARK(BM_ListRefresh)->Unit(benchmark::kMillisecond);

void BM_ListRefreshFloor(benchmark::State& state) {
    AnswerBridge bridge;
    const auto screen = Refreshed(bridge);
    // The very texts the table shows.
    QStringList texts;
    KivMultiStockDataSource& items = screen->multiStockItems();
    // Collected row by row, so each run of 25 texts is one table row, which the drawing loop
    // relies on. A cell without a value still adds an empty text and keeps the count right.
    for (const QVariant& row : items.array())
        for (const ZXGColumn& column : items.columnArray())
            texts.append(items.getValueForeColID(column.colid, row.toMap()).value_or(ListCell()).Text);
    // In the table's own cell font.
    const QAbstractItemModel* model = screen->tableView()->model();
    // Cell (0, 0) speaks for the whole table, so the model must have a row and a column by now.
    const QFont font = model->data(model->index(0, 0), Qt::FontRole).value<QFont>();
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::black);
        // The painter ends with the iteration, before the next fill of the image it draws on.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const QFontMetricsF metrics(font);
        double x = 0;
        int i = 0;
        for (const QString& text : texts) {
            const double width = metrics.horizontalAdvance(text);
            // x wraps at 1150 to stay on the 1200-wide image. The integer division moves down 15
            // pixels every 25 texts: text 26 lies at y = 35, and the last, 1249, at 20 + 49 * 15 =
            // 755, still inside the height of 800.
            painter.drawText(QPointF(std::fmod(x, 1150.0), 20 + (i / 25) * 15), text);
            x += width + 4;
            ++i;
        }
    }
    state.counters["texts"] = double(texts.size());
}
BENCHMARK(BM_ListRefreshFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform plugin when constructed, so the variable is set first. A
    // value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::filesystem::path caches = std::filesystem::temp_directory_path() / "kiv-list-bench";
    WriteHome(caches);
    // The folder has to be set before the benchmarks run, as the screens they make take their
    // columns from the home folder under it.
    kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, QString::fromStdString(caches.string()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(caches);
    return 0;
}
