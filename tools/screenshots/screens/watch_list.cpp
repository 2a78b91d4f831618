// The watch-list screens in both skins: the screen with the default group
// and two custom groups sorted "↑", an empty group with its "+" row, the
// group-name sheet, the search-and-add panel with added and addable rows,
// and a compact table. The groups live in a watch-list service of the
// temporary home folder; the quotes are fixed samples.
#include <filesystem>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/lists/KivListBridge.h"
#include "quote/lists/widgets/KivZXGAddView.h"
#include "quote/lists/widgets/KivZXGGroupView.h"
#include "quote/lists/widgets/KivZXGTableViewController.h"
#include "quote/lists/widgets/KivZXGViewController.h"
#include "quote/lists/widgets/ListScreenKit.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotSkin.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/common/widgets/PlainFaceButton.h"
#include "ui/platform/Paths.h"

using namespace kiv::mobile;

namespace watch_list_shots {
namespace {

const char* const kNames[] = {"浦发银行", "平安银行", "招商银行", "贵州茅台", "中国平安", "宁德时代",
                              "万科A",    "比亚迪",   "长江电力", "中信证券", "腾讯控股", "美团"};
const std::pair<int, const char*> kSecurities[] = {{1, "600000"}, {0, "000001"}, {1, "600036"}, {1, "600519"},
                                                   {1, "601318"}, {0, "300750"}, {0, "000002"}, {0, "002594"},
                                                   {1, "600900"}, {1, "600030"}, {31, "00700"}, {31, "03690"}};

// The watch-list service of the tool's home folder, for as long as a shot
// lives: the session layer it starts serves the watch lists only, and is
// shut down with it, so that the shots after these start the full one; the
// user folder whose lists it fills is put back as it was, for the program's
// own watch-list page.
class WatchListService {
public:
    WatchListService() {
        std::error_code ignored;
        std::filesystem::copy(userFolder(), m_saved.path().toStdString(), std::filesystem::copy_options::recursive,
                              ignored);
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        m_bridge = std::make_unique<SessionMgrBridge>();
        m_bridge->Init("1.02");
        QVariantList all;
        for (const auto& [setcode, code] : kSecurities) all.append(QVariant(QVariantList{setcode, code}));
        m_bridge->OperateZXG({{"MSGTYPE", "SetAllZXG"}, {"GroupName", "zxg"}, {"SECUARR", all}});
        group(QStringLiteral("银行"), 0, 3);
        group(QStringLiteral("空仓"), 0, 0);
    }
    ~WatchListService() {
        m_bridge.reset();
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
        std::error_code ignored;
        std::filesystem::remove_all(userFolder(), ignored);
        std::filesystem::copy(m_saved.path().toStdString(), userFolder(), std::filesystem::copy_options::recursive,
                              ignored);
    }
    SessionMgrBridge& bridge() { return *m_bridge; }

private:
    // The group of that name (made when the home has none yet) holds
    // count securities from first on.
    void group(const QString& name, int first, int count) {
        QString id;
        auto find = [&] {
            for (const QVariant& g : m_bridge->OperateZXG({{"MSGTYPE", "GetAllGroup"}}).toList())
                if (g.toMap().value("Name").toString() == name) id = g.toMap().value("GroupName").toString();
        };
        find();
        if (id.isEmpty()) {
            m_bridge->OperateZXG({{"MSGTYPE", "CreateGroup"}, {"GroupName", name}});
            find();
        }
        if (id.isEmpty()) id = name;
        QVariantList secuarr;
        for (int i = first; i < first + count; ++i)
            secuarr.append(QVariant(QVariantList{kSecurities[i].first, kSecurities[i].second}));
        m_bridge->OperateZXG({{"MSGTYPE", "SetAllZXG"}, {"GroupName", id}, {"SECUARR", secuarr}});
    }

    static std::string userFolder() {
        return (kiv::platform::paths::homeFolder() + QStringLiteral("user")).toStdString();
    }

    QTemporaryDir m_saved;
    std::unique_ptr<SessionMgrBridge> m_bridge;
};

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
    SessionMgrBridge* GetSessionMgr() override { return &service.bridge(); }

    WatchListService service;
};

// Answers each combined-quote request at once with sample prices.
class SampleQuotes : public KivListBridge {
public:
    qint64 GetMultiHQ(const QVariantMap&, quint64, quint64, int, const SessionCallParam&) override { return 0; }
    qint64 GetCombHQ(const QVariantMap& request, quint64, quint64, int, const SessionCallParam& cb) override {
        QVariantList data{
            QVariant(QVariantList{"ZQSETCODE", "ZQCODE", "ZQNAME", "CLOSE", "NOW", "MAX", "MIN", "OPEN", "XSFLAG",
                                  "VOL", "AMOUNT", "HSL", "LB", "ClearPrice", "ACTIVECAPITAL"})};
        for (const QVariant& item : request.value("Secu").toList()) {
            const QVariantMap secu = item.toMap();
            int k = 0;
            while (k < int(std::size(kSecurities)) && secu.value("ZQCODE").toString() != kSecurities[k].second) ++k;
            const double close = 8.0 + (k * 37 % 90) / 1.5;
            const double now = close * (1 + 0.061 - 0.0113 * k);
            data.append(QVariant(QVariantList{secu.value("ZQSETCODE"), secu.value("ZQCODE"),
                                              QString::fromUtf8(kNames[k % std::size(kNames)]), close, now,
                                              std::max(now, close) * 1.01, std::min(now, close) * 0.99, close * 1.002,
                                              2, 1234567 + k * 98765, 987654321.0 + k * 12345678.0, 1.5 + k * 0.1,
                                              0.8 + k * 0.05, 0.12 - 0.03 * (k % 7), 45000.0 + k * 1000}));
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
    void host(QWidget* content) { layout()->addWidget(content); }
    Host host_;
    SampleQuotes quotes;
    std::unique_ptr<KivMacBaseViewController> screen;
};

// Shows the table of group index and sorts it by its change column, rising.
void ShowSorted(KivZXGGroupView& groups, std::size_t index) {
    groups.segmentControl()->buttons()[qsizetype(index)]->click();
    KivZXGTableViewController& table = *groups.vcArray()[index];
    table.setRefreshSeconds(std::numeric_limits<quint64>::max());
    table.viewDidAppear();
    const QList<ZXGColumn>& columns = table.zxgItems().columnArray();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].colid != 14) continue;
        table.mouseDownInHeaderOfTableColumn(c);
        if (table.zxgItems().getSortType() != 2) table.mouseDownInHeaderOfTableColumn(c);
    }
}

std::unique_ptr<QWidget> Screen(std::uint64_t scheme, std::size_t group) {
    auto page = std::make_unique<SkinPage>(scheme);
    auto screen = std::make_unique<KivZXGViewController>(&page->host_, nullptr, std::nullopt);
    screen->setListBridge(&page->quotes);
    QWidget* view = screen->view();
    // The group's table is made when it is first shown.
    if (group == 0) ShowSorted(*screen->groupView(), 0);
    else screen->groupView()->segmentControl()->buttons()[qsizetype(group)]->click();
    page->host(view);
    page->screen = std::move(screen);
    return page;
}

std::unique_ptr<QWidget> NameSheet(std::uint64_t scheme) {
    auto page = std::make_unique<SkinPage>(scheme);
    // The sheet as the alert presenter shows it, over the screen.
    auto* sheet = new QWidget;
    sheet->setAutoFillBackground(true);
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::Window, SkinColour("ZXGrid", "BackColor"));
    palette.setColor(QPalette::WindowText, SkinColour("ZXGrid", "NameColor"));
    sheet->setPalette(palette);
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(new QLabel(QStringLiteral("请输入分组名称")));
    auto* field = new QLineEdit;
    field->setFixedSize(200, 24);
    field->setPlaceholderText(QStringLiteral("请输入中文或者英文"));
    layout->addWidget(field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(new QPushButton(QStringLiteral("确定")));
    buttons->addWidget(new QPushButton(QStringLiteral("取消")));
    layout->addLayout(buttons);
    page->host(sheet);
    return page;
}

std::unique_ptr<QWidget> AddPanel(std::uint64_t scheme) {
    auto page = std::make_unique<SkinPage>(scheme);
    auto panel = std::make_unique<KivZXGAddView>(&page->host_, nullptr, std::nullopt);
    panel->setSymbolSender([](const QVariantMap&, const SessionCallParam&) { return qint64(1); });
    page->host(panel->view());
    panel->readyinput("60");
    QVariantList found;
    const std::pair<int, const char*> rows[] = {{1, "600000"}, {1, "600036"}, {1, "600519"}, {1, "601318"},
                                                {1, "600030"}, {1, "603993"}, {74, "AAPL"}};
    const char* const names[] = {"浦发银行", "招商银行", "贵州茅台", "中国平安", "中信证券", "洛阳钼业", "苹果"};
    for (std::size_t i = 0; i < std::size(rows); ++i)
        found.append(QVariantMap{{"ZQCODE", rows[i].second},
                                 {"ZQNAME", QString::fromUtf8(names[i])},
                                 {"ZQSETCODE", rows[i].first},
                                 {"TARGET", rows[i].first > 1 ? 1 : 0}});
    panel->OnGetSymbol({{"ERR_CODE", 0}, {"KEY_DATA", found}}, {});
    page->screen = std::move(panel);
    return page;
}

std::unique_ptr<QWidget> Compact(std::uint64_t scheme) {
    auto page = std::make_unique<SkinPage>(scheme);
    auto table = std::make_unique<KivZXGTableViewController>(&page->host_, QStringLiteral("zxg"), &page->quotes);
    table->m_bgggnflag = true;
    table->setRefreshSeconds(std::numeric_limits<quint64>::max());
    page->host(table->view());
    table->viewDidAppear();
    page->screen = std::move(table);
    return page;
}

}  // namespace

KIV_SCREENSHOT(zxg_screen_black, "zxg-screen-black", QSize(1200, 480)) { return Screen(0, 0); }
KIV_SCREENSHOT(zxg_screen_white, "zxg-screen-white", QSize(1200, 480)) { return Screen(1, 0); }
KIV_SCREENSHOT(zxg_empty_black, "zxg-empty-black", QSize(900, 240)) { return Screen(0, 2); }
KIV_SCREENSHOT(zxg_empty_white, "zxg-empty-white", QSize(900, 240)) { return Screen(1, 2); }
KIV_SCREENSHOT(zxg_name_sheet_black, "zxg-name-sheet-black", QSize(300, 120)) { return NameSheet(0); }
KIV_SCREENSHOT(zxg_name_sheet_white, "zxg-name-sheet-white", QSize(300, 120)) { return NameSheet(1); }
KIV_SCREENSHOT(zxg_add_panel_black, "zxg-add-panel-black", QSize(350, 430)) { return AddPanel(0); }
KIV_SCREENSHOT(zxg_add_panel_white, "zxg-add-panel-white", QSize(350, 430)) { return AddPanel(1); }
KIV_SCREENSHOT(zxg_compact_black, "zxg-compact-black", QSize(420, 360)) { return Compact(0); }
KIV_SCREENSHOT(zxg_compact_white, "zxg-compact-white", QSize(420, 360)) { return Compact(1); }

}  // namespace watch_list_shots
