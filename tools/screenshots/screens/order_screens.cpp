// The order-entry screens in both skins, as the trading page shows them:
// the composite buy and sell screens of the ordinary page ("ComboJY_Buy",
// "ComboJY_Sell") with the order form, the order book and the query tab
// sets of the shipped layout; the A-share buy screen alone
// ("AStockJY_Buy"); and the older form's composite ("ComboJY_Sell2"), full
// and compact (the credit contracts' extension beside the contracts).
// The forms, the book and the grids show fixed samples. The intraday
// chart's class is not registered here, so its part of the full screens
// shows the page's background.
#include <QVariantMap>

#include "app/KivTabViewController.h"
#include "app/KivTradeWtFormView.h"
#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/KivMmpViewController.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotOrderEntry.h"
#include "screenshots/ShotOrderForm.h"
#include "screenshots/ShotPanelCore.h"
#include "screenshots/ShotQueryGrid.h"
#include "trade/screens/order_screens/widgets/KivAStockMRMCViewController_V2.h"
#include "trade/screens/order_screens/widgets/KivAStockScreenLinks.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController2.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivUtil.h"
#include "ui/common/NumberText.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/config/FrameConfigInfo.h"

namespace {

using kivshots::Answer;

// A query screen of the tab sets: the account grid of its run tag, with
// sample rows.
class QueryShot : public KivMacBaseViewController, public KivQueryViewSource {
public:
    QueryShot(KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item, CustomSetting* custom)
        : KivMacBaseViewController(sdk, item, std::nullopt), m_custom(custom) {}
    QWidget* GetQueryView() override { return m_grid; }

protected:
    QWidget* loadView() override {
        const QStringList tag = iteminfo()->runTag().split(QLatin1Char(','));
        const bool credit = iteminfo()->runTag().endsWith(QLatin1String(",1"));
        const bool orders = iteminfo()->itemID() == QLatin1String("ComboJY_DRWT");
        const int tag2 = orders ? 57 : TextIntValue(tag.value(1));
        m_client = kivshots::Customer(credit);
        auto client = m_client;
        m_grid = new ETradeUserInfoView(2, tag2, credit ? 1 : 0, m_custom, nullptr,
                                        [client](int) { return client; });
        m_grid->setToolbarShowFlag(!orders);
        if (orders) {
            m_grid->model().OnAnswer(
                Answer(
                    {{143, "委托时间"},
                     {146, "合同编号"},
                     {140, "证券代码"},
                     {141, "证券名称"},
                     {131, "买卖标志"},
                     {145, "委托价格"},
                     {144, "委托数量"},
                     {147, "成交数量"},
                     {130, "买卖"}},
                    {{"093512", "1", "600000", "浦发银行", "买入", "10.250", "1000", "1000", "0"},
                     {"101204", "2", "000001", "平安银行", "卖出", "12.080", "500", "0", "1"}}),
                QStringLiteral("57"));
        } else if (tag2 == 29) {
            m_grid->model().OnAnswer(Answer({{759, "合约编号"},
                                             {522, "开仓日期"},
                                             {140, "证券代码"},
                                             {141, "证券名称"},
                                             {201, "合约数量"},
                                             {332, "未还负债"},
                                             {333, "到期日期"}},
                                            {{"1000000001", "20240102", "600000", "浦发银行",
                                              "1000", "10000.00", "20240630"},
                                             {"1000000002", "20240301", "600036", "招商银行", "200",
                                              "7120.00", "20240828"}}),
                                     QStringLiteral("164"));
        } else {
            kivshots::Holdings(m_grid, false);
        }
        return m_grid;
    }

private:
    CustomSetting* m_custom;
    std::shared_ptr<KivTC50ClientInfo> m_client;
    ETradeUserInfoView* m_grid = nullptr;
};

// The shell of one skin: the shipped layout with one more tab set (the
// contracts of the credit account), the side panels' quote core, and the
// query screens of the tab sets.
class OrderShell final : public KIVCoreSDKDelegate {
public:
    explicit OrderShell(const QString& skin) : m_core(skin) {
        auto contracts = std::make_shared<KivItemInfo>();
        contracts->setItemID(QStringLiteral("ComboJY_Query"));
        contracts->setTemplateName(QStringLiteral("Custom"));
        contracts->setTitle(QStringLiteral("融资合约"));
        contracts->setRunTag(QStringLiteral("2,29,1"));
        auto set = std::make_shared<KivItemInfo>();
        set->setItemID(QStringLiteral("HYZQQUERY"));
        set->setTemplateName(QStringLiteral("Tab"));
        set->appendChildItem(contracts);
        KivItemInfoList frames = m_layout.frameItems();
        frames.append(set);
        m_layout.setFrameItems(frames);
    }
    void PopKeyGuy(int, const QString&, const QString&) override {}
    std::unique_ptr<KivMacBaseViewController> CreateViewController(
        const std::shared_ptr<KivItemInfo>& item, const std::optional<QVariantMap>&) override {
        if (!item || item->templateName() != QLatin1String("Custom")) return nullptr;
        return std::make_unique<QueryShot>(this, item, &m_core.custom);
    }
    bool ConvergeMsg(KivVCProtocol*, KivVCProtocol*, const QVariantMap&) override { return false; }
    void DeliverMsg(KivVCProtocol*, const QVariantMap&) override {}
    bool IsKivMacGGViewController(const KivVCProtocol*) override { return false; }
    QVariant GetKivSkinImg2(const QString& folder, const QString& name) override {
        return ::GetKivSkinImg2(folder, name);
    }
    FrameConfigInfo* fci() override { return &m_layout; }
    KIVCoreSDKDelegateios* quoteCore() override { return &m_core; }

    KivOrderScreenParts parts() {
        KivOrderScreenParts p = ProgramOrderScreenParts();
        p.makeScreen =
            [this](const QString& className, KIVCoreSDKDelegate* sdk,
                   const KivItemInfoPtr& item) -> std::unique_ptr<KivMacBaseViewController> {
            if (className == QLatin1String("KivMmpViewController"))
                return std::make_unique<KivMmpViewController>(sdk, item, std::nullopt, &m_core);
            if (className == QLatin1String("KivTabViewController"))
                return std::make_unique<KivTabViewController>(sdk, item, std::nullopt);
            return nullptr;
        };
        p.makeWtForm = [](KIVCoreSDKDelegate* sdk, int tag, int tradeType,
                          int hostType) -> KivTradeWtForm* {
            return new KivTradeWtFormView(sdk, tag, tradeType, hostType);
        };
        return p;
    }

private:
    kivshots::PanelShotCore m_core;
    FrameConfigInfo m_layout;
};

// Five levels each side around the sample's price.
void ShowBook(KivMacBaseViewController* panel, const QString& code, const QString& name,
              int setcode, float price) {
    auto* book = dynamic_cast<KivMmpViewController*>(panel);
    if (!book) return;
    book->InitWithGGInfos(
        {QVariantMap{{"ZQCODE", code}, {"ZQNAME", name}, {"ZQSETCODE", setcode}}});
    std::vector<MmpInfo> levels;
    for (int i = 0; i < 5; ++i)
        levels.push_back(
            MmpInfo{.buyp = price - 0.01f * static_cast<float>(i + 1),
                    .buyv = 320u + 41u * static_cast<unsigned>(i * i),
                    .sellp = price + 0.01f * static_cast<float>(i),
                    .sellv = 180u + 67u * static_cast<unsigned>(i) + (i == 2 ? 1200u : 0u)});
    book->component()->closep = price - 0.15f;
    book->component()->showMmp(levels, 2);
}

// One screen of the trading page, the size of the page's tab area.
class ScreenShot final : public QWidget {
public:
    enum class Kind { Buy, Sell, AStockBuy, Sell2, Sell2Compact };

    ScreenShot(std::uint64_t scheme, Kind kind) : m_kind(kind) {
        KivUtil::SetSkinCfg(FrameConfigInfo::sharedInstance().skinCfgArray());
        KivUtil::SetSkinScheme(scheme);
        m_shell = std::make_unique<OrderShell>(scheme == 0 ? QStringLiteral("black")
                                                           : QStringLiteral("white"));
        switch (kind) {
            case Kind::Buy:
                m_screen = std::make_unique<KivComboBuyController>(
                    m_shell.get(), Item("ComboJY_Buy"), std::nullopt, m_shell->parts());
                break;
            case Kind::Sell:
                m_screen = std::make_unique<KivComboBuyController>(
                    m_shell.get(), Item("ComboJY_Sell"), std::nullopt, m_shell->parts());
                break;
            case Kind::AStockBuy:
                m_screen = std::make_unique<KivAStockMRMCViewController_V2>(
                    m_shell.get(), Custom("AStockJY_Buy", "0,0,0"), std::nullopt, m_shell->parts());
                break;
            case Kind::Sell2:
            case Kind::Sell2Compact:
                m_screen = std::make_unique<KivComboBuyController2>(
                    m_shell.get(),
                    Custom("ComboJY_Sell2", kind == Kind::Sell2 ? "1,0,0" : "29,29,1,HYZQQUERY"),
                    std::nullopt, m_shell->parts());
                break;
        }
        m_screen->view()->setParent(this);
        m_screen->changeScheme();
    }
    ~ScreenShot() override {
        m_screen.reset();
        KivUtil::SetSkinScheme(0);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        m_screen->view()->setGeometry(rect());
        m_screen->viewDidLayout();
    }
    // The screen has appeared (the older form empties itself then): the
    // samples come after.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (m_filled) return;
        m_filled = true;
        fill();
    }

private:
    KivItemInfoPtr Item(const char* id) const {
        return m_shell->fci()->GetFrameItem(QString::fromLatin1(id));
    }
    static KivItemInfoPtr Custom(const char* id, const char* runTag) {
        auto item = std::make_shared<KivItemInfo>();
        item->setItemID(QString::fromLatin1(id));
        item->setTemplateName(QStringLiteral("Custom"));
        item->setRunTag(QString::fromLatin1(runTag));
        return item;
    }

    void fill() {
        if (m_kind == Kind::Sell2 || m_kind == Kind::Sell2Compact) {
            auto* combo = static_cast<KivComboBuyController2*>(m_screen.get());
            auto* form = dynamic_cast<ETradeWTView*>(combo->m_buyvc()->m_wtview()->view());
            if (m_kind == Kind::Sell2)
                kivshots::FillOrderFormSample(form, "000001", "平安银行", "12.08", "", "1000");
            ShowBook(combo->m_mmpvc(), "000001", "平安银行", 0, 12.08f);
            return;
        }
        const kivshots::OrderEntrySample sample =
            m_kind == Kind::Sell ? kivshots::AShareSellSample() : kivshots::AShareBuySample();
        auto* order = m_kind == Kind::AStockBuy
                          ? static_cast<KivAStockMRMCViewController_V2*>(m_screen.get())
                          : static_cast<KivComboBuyController*>(m_screen.get())->m_buyvc();
        KivMRMCControlViewController* form =
            ProgramOrderForm(order->kivMRMCControlViewController());
        KivAStockManager* model = form->manager();
        kivshots::SetSampleSecurity(*model, sample);
        form->initData();
        kivshots::ShowSampleAnswers(*model, *form, sample);
        if (m_kind != Kind::AStockBuy)
            ShowBook(static_cast<KivComboBuyController*>(m_screen.get())->m_mmpvc(), sample.code,
                     sample.name, sample.setcode,
                     static_cast<float>(TextDoubleValue(sample.price)));
    }

    Kind m_kind;
    bool m_filled = false;
    std::unique_ptr<OrderShell> m_shell;
    std::unique_ptr<KivMacBaseViewController> m_screen;
};

using K = ScreenShot::Kind;
constexpr QSize kTabArea(1200, 640);

}  // namespace

KIV_SCREENSHOT(combo_buy_black, "combo-buy-black", kTabArea) {
    return std::make_unique<ScreenShot>(0, K::Buy);
}
KIV_SCREENSHOT(combo_buy_white, "combo-buy-white", kTabArea) {
    return std::make_unique<ScreenShot>(1, K::Buy);
}
KIV_SCREENSHOT(combo_sell_black, "combo-sell-black", kTabArea) {
    return std::make_unique<ScreenShot>(0, K::Sell);
}
KIV_SCREENSHOT(combo_sell_white, "combo-sell-white", kTabArea) {
    return std::make_unique<ScreenShot>(1, K::Sell);
}
KIV_SCREENSHOT(astock_buy_black, "astock-buy-black", QSize(360, 320)) {
    return std::make_unique<ScreenShot>(0, K::AStockBuy);
}
KIV_SCREENSHOT(combo_sell2_black, "combo-sell2-full-black", kTabArea) {
    return std::make_unique<ScreenShot>(0, K::Sell2);
}
KIV_SCREENSHOT(combo_sell2_white, "combo-sell2-full-white", kTabArea) {
    return std::make_unique<ScreenShot>(1, K::Sell2);
}
KIV_SCREENSHOT(combo_sell2_compact_black, "combo-sell2-compact-black", kTabArea) {
    return std::make_unique<ScreenShot>(0, K::Sell2Compact);
}
KIV_SCREENSHOT(combo_sell2_compact_white, "combo-sell2-compact-white", kTabArea) {
    return std::make_unique<ScreenShot>(1, K::Sell2Compact);
}
