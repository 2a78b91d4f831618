// BM_WatchListRefresh: one refresh of a watch-list group of 700 securities
// (600 on target 0, 100 on target 1) with the shipped "ZXG" columns: the
// answers merged, the rows sorted by change, the columns rebuilt with their
// texts measured and the visible rows painted offscreen at 1200 x 800. The
// first refresh builds the table; the steady state moves the prices, as
// the refresh timer does every 5 s. The reference,
// BM_WatchListCellsSnprintf: the same cell texts formatted with snprintf.
//
// BM_AddViewKeystroke: a 20-result search answer applied to the
// search-and-add panel, its action cells included, with 9 custom groups of
// 700 securities; the reference, BM_GroupRead: one "GetAllZXG" read of one
// such group.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QImage>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/lists/KivListBridge.h"
#include "quote/lists/widgets/KivZXGAddView.h"
#include "quote/lists/widgets/KivZXGTableViewController.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/platform/Paths.h"

using namespace kiv::mobile;

namespace {

// A group's first 600 securities get setcode 1 and its last 100 setcode 47, which splits it over
// the two targets.
constexpr int kGroupSize = 700;
constexpr int kOnTargetOne = 100;
constexpr int kGroups = 9;
constexpr int kResults = 20;

// The one service shared by Host, Fill and the benchmarks. It points at a local of main and is
// valid only while that scope lasts, so nothing here may run before main sets it or after main
// clears it.
SessionMgrBridge* g_service = nullptr;

// Quotes turns a code back into its index by subtracting the same 600000, so the two must stay in
// step.
QString CodeOf(int i) { return QString::asprintf("%06d", 600000 + i); }
int SetcodeOf(int i) { return i < kGroupSize - kOnTargetOne ? 1 : 47; }

// The least host a table or panel can be given: it hands out the shared service and ignores or
// declines the rest.
class Host : public KIVCoreSDKDelegate {
public:
    void PopKeyGuy(int, const QString&, const QString&) override {}
    std::unique_ptr<KivMacBaseViewController> CreateViewController(const std::shared_ptr<KivItemInfo>&,
                                                                   const std::optional<QVariantMap>&) override {
        return nullptr;
    }
    bool ConvergeMsg(KivVCProtocol*, KivVCProtocol*, const QVariantMap&) override { return false; }
    void DeliverMsg(KivVCProtocol*, const QVariantMap&) override {}
    bool IsKivMacGGViewController(const KivVCProtocol*) override { return false; }
    SessionMgrBridge* GetSessionMgr() override { return g_service; }
};

// Answers each combined-quote request at once; tick moves the prices.
class Quotes : public KivListBridge {
public:
    qint64 GetMultiHQ(const QVariantMap&, quint64, quint64, int, const SessionCallParam&) override { return 0; }
    // Builds one row for each security in the request, in the request's order, and delivers them
    // before returning. The number of rows thus follows what the table asks for; an empty request
    // gets the field names alone.
    qint64 GetCombHQ(const QVariantMap& request, quint64, quint64, int, const SessionCallParam& cb) override {
        // The 22 names fix the order of the 22 values in each row below.
        QVariantList data{QVariantList{"ZQSETCODE", "ZQCODE",     "ZQNAME", "MAX",    "MIN",           "NOW",
                                       "CLOSE",     "FLAG",       "VOL",    "XSFLAG", "ZSZ",           "SYL",
                                       "LB",        "ClearPrice", "HSL",    "NOWVOL", "ACTIVECAPITAL", "AMOUNT",
                                       "ZGB",       "MGSY",       "MGJZC",  "OPEN"}};
        for (const QVariant& item : request.value("Secu").toList()) {
            const QVariantMap secu = item.toMap();
            // Code 600042 gives 42, so a security has the same prices whichever group or place it
            // is asked from.
            const int i = secu.value("ZQCODE").toString().toInt() - 600000;
            const double close = 10 + (i % 97) * 0.37;
            // At tick 0, index 42 gives 294 % 21 - 10 = -10, a change of -1.0 %. As i * 7 has only
            // three remainders by 21, the group shows three changes at a time, here -1.0, -0.3 and
            // +0.4 %, and sorting meets many near-equal rows. Every seventh tick one third drops
            // from the top change to the bottom, which reorders the table.
            const double now = close * (1 + 0.001 * ((i * 7 + tick) % 21 - 10));
            // The setcode and code are returned as they were asked. The explicit QVariant keeps
            // the row one element of data, where a bare list would be joined onto it.
            data.append(QVariant(QVariantList{secu.value("ZQSETCODE"),
                                              secu.value("ZQCODE"),
                                              QStringLiteral("证券%1").arg(i),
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
                                              close}));
        }
        if (cb.Answers()) cb.Sel(QVariantMap{{"ERR_CODE", 0}, {"KEY_DATA", data}}, cb.Param);
        return 1;
    }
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

// Replaces the whole content of a group with kGroupSize securities whose codes start at offset: 10
// gives 600010 to 600709. The setcode goes by the place in the group, not by the code, so 600609
// has setcode 47 at offset 0 but 1 at offset 10.
void Fill(const QString& group, int offset) {
    QVariantList secuarr;
    for (int i = 0; i < kGroupSize; ++i) secuarr.append(QVariant(QVariantList{SetcodeOf(i), CodeOf(i + offset)}));
    g_service->OperateZXG({{"MSGTYPE", "SetAllZXG"}, {"GroupName", group}, {"SECUARR", secuarr}});
}

// Returns a table that has appeared with its sort order set, ready to render. The host and quotes
// are passed by address and must outlive it; the benchmarks declare them first for that reason.
std::unique_ptr<KivZXGTableViewController> Table(Host& host, Quotes& quotes) {
    auto table = std::make_unique<KivZXGTableViewController>(&host, QStringLiteral("zxg"), &quotes);
    // No refresh from the table's own timer should fall into a measurement; the steady state calls
    // OnTime itself.
    table->setRefreshSeconds(std::numeric_limits<quint64>::max());
    table->view()->resize(1200, 800);
    // The sort is chosen before viewDidAppear, so it is in force from the table's first
    // appearance.
    table->zxgItems().setSortColID(14);
    table->zxgItems().setSortType(1);
    table->viewDidAppear();
    return table;
}

void BM_WatchListRefresh_First(benchmark::State& state) {
    Host host;
    Quotes quotes;
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The table is made and destroyed within the iteration, and both are timed. The tick stays
        // 0.
        auto table = Table(host, quotes);
        table->view()->render(&image);
    }
}
BENCHMARK(BM_WatchListRefresh_First)->Unit(benchmark::kMillisecond);

void BM_WatchListRefresh(benchmark::State& state) {
    Host host;
    Quotes quotes;
    auto table = Table(host, quotes);
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    // The first render belongs to the set-up, so the loop sees a table that has already been
    // painted.
    table->view()->render(&image);
    for (auto _ : state) {
        // Moved before OnTime, because the answer built during that refresh reads it.
        ++quotes.tick;
        table->OnTime();
        table->view()->render(&image);
    }
    // Reports the rows held after the last refresh, to be checked against the group's size.
    state.counters["rows"] = double(table->zxgItems().array().size());
}
BENCHMARK(BM_WatchListRefresh)->Unit(benchmark::kMillisecond);

void BM_WatchListCellsSnprintf(benchmark::State& state) {
    Host host;
    Quotes quotes;
    auto table = Table(host, quotes);
    // Table() has already brought the rows and columns in, so the loop reads them without asking
    // for quotes again.
    const NSZXGArrayDataSource& items = table->zxgItems();
    char text[64];
    for (auto _ : state) {
        std::size_t length = 0;
        for (const QVariant& item : items.array()) {
            const QVariantMap row = item.toMap();
            for (const ZXGColumn& column : items.columnArray()) {
                const char* key = column.colid == 1 ? "ZQNAME" : column.colid == 9999 ? "ZQCODE" : "NOW";
                length += std::size_t(std::snprintf(text, sizeof text, "%.2f", row.value(key).toDouble()));
            }
        }
        // The summed lengths are the visible result of the formatting; without a use of them the
        // loop could be optimised away.
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_WatchListCellsSnprintf)->Unit(benchmark::kMillisecond);

std::unique_ptr<KivZXGAddView> Panel(Host& host, const QString& group) {
    auto panel = std::make_unique<KivZXGAddView>(&host, nullptr, QVariantMap{{"groupName", group}});
    // The sender accepts a search and never calls back, so the only answers the panel sees are
    // those the benchmark passes to OnGetSymbol.
    panel->setSymbolSender([](const QVariantMap&, const SessionCallParam&) { return qint64(1); });
    panel->view()->resize(350, 430);
    return panel;
}

void BM_AddViewKeystroke(benchmark::State& state) {
    Host host;
    // Takes the last group listed, which is the last one main made, with codes from 600080 on.
    const QString group =
        g_service->OperateZXG({{"MSGTYPE", "GetAllGroup"}}).toList().last().toMap().value("GroupName").toString();
    auto panel = Panel(host, group);
    // The results are 600000, 600003 and so on to 600057. The groups start 10 codes apart, so some
    // hold all of them, some a part and the later ones none: offset 50 holds 600051, 600054 and
    // 600057, offset 80 nothing.
    QVariantList found;
    for (int i = 0; i < kResults; ++i)
        found.append(QVariantMap{
            {"ZQCODE", CodeOf(i * 3)}, {"ZQNAME", QStringLiteral("证券%1").arg(i)}, {"ZQSETCODE", 1}, {"TARGET", 0}});
    const QVariantMap answer{{"ERR_CODE", 0}, {"KEY_DATA", found}};
    // Fetched once, so it relies on the panel refilling this model for each answer instead of
    // replacing it.
    const QAbstractItemModel* model = panel->tableView()->model();
    for (auto _ : state) {
        panel->OnGetSymbol(answer, {});
        // A model may work out its texts only when asked, so all four columns of each row are
        // read, as a view would do.
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < 4; ++column)
                benchmark::DoNotOptimize(model->index(row, column).data(Qt::DisplayRole));
    }
}
BENCHMARK(BM_AddViewKeystroke)->Unit(benchmark::kMicrosecond);

void BM_GroupRead(benchmark::State& state) {
    // The name is looked up outside the loop; the timing covers the read of the 700 securities
    // alone.
    const QString group =
        g_service->OperateZXG({{"MSGTYPE", "GetAllGroup"}}).toList().last().toMap().value("GroupName").toString();
    for (auto _ : state)
        benchmark::DoNotOptimize(g_service->OperateZXG({{"MSGTYPE", "GetAllZXG"}, {"GroupName", group}}));
}
BENCHMARK(BM_GroupRead)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::filesystem::path caches = std::filesystem::temp_directory_path() / "kiv-watchlist-bench";
    // copy_file throws when its target exists, so the remains of an interrupted run have to go
    // first.
    std::filesystem::remove_all(caches);
    std::filesystem::create_directories(caches / "home/config");
    std::filesystem::copy_file(std::filesystem::path(KIV_SOURCE_DIR) / "home/config/domaincol2.xml",
                               caches / "home/config/domaincol2.xml");
    kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, QString::fromStdString(caches.string()));
    // The factory is set before the service is initialised, so that it is there when a core is
    // called for.
    SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
    {
        SessionMgrBridge service;
        service.Init("1.02");
        // Set before the first Fill, which goes through this pointer.
        g_service = &service;
        Fill("zxg", 0);
        for (int g = 0; g < kGroups; ++g) {
            const QString name = QStringLiteral("Group%1").arg(QChar('A' + g));
            // The group is then filled under the name listed last, so this relies on a new group
            // going to the end of the list.
            service.OperateZXG({{"MSGTYPE", "CreateGroup"}, {"GroupName", name}});
            Fill(service.OperateZXG({{"MSGTYPE", "GetAllGroup"}}).toList().last().toMap().value("GroupName").toString(),
                 g * 10);
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // Cleared while the service still exists, so the pointer never dangles. The inner scope
        // destroys the bridge before the session manager is shut down below, and the files go
        // last.
        g_service = nullptr;
    }
    SessionMgr::Instance().Shutdown();
    std::filesystem::remove_all(caches);
    return 0;
}
