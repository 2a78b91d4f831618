// The order-entry screens in both skins, as the trading page shows them:
// the composite buy and sell screens of the ordinary page ("ComboJY_Buy",
// "ComboJY_Sell") with the order form, the order book and the query tab
// sets of the shipped layout; the A-share buy screen alone
// ("AStockJY_Buy"); and the older form's composite ("ComboJY_Sell2"), full
// and compact (the credit contracts' extension beside the contracts).
// The full screens trade a share of the local market at 14:50 of its
// Friday: the form and the order book show its quote, the intraday chart
// its day as the market answers it. The grids show fixed samples.
#include <QVariantMap>

#include "app/KivTabViewController.h"
#include "app/KivTradeWtFormView.h"
#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/KivMmpViewController.h"
#include "quote/screens/KivFxZstViewController.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotHostCore.h"
#include "screenshots/ShotOrderEntry.h"
#include "screenshots/ShotOrderForm.h"
#include "screenshots/ShotPanelCore.h"
#include "screenshots/ShotQueryGrid.h"
#include "screenshots/ShotSkin.h"
#include "trade/screens/order_screens/widgets/KivAStockMRMCViewController_V2.h"
#include "trade/screens/order_screens/widgets/KivAStockScreenLinks.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController.h"
#include "trade/screens/order_screens/widgets/KivComboBuyController2.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/NumberText.h"

namespace order_screens_shots {
namespace {

using kivshots::Answer;

// A query screen of the tab sets: the account grid of its run tag, with
// sample rows.
class QueryShot : public KivMacBaseViewController, public KivQueryViewSource {
public:
    QueryShot(KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item, CustomSetting* custom)
        : KivMacBaseViewController(sdk, item, std::nullopt), m_custom(custom) {}
    // Null until loadView() has run, because the grid is made there and not in the constructor.
    QWidget* GetQueryView() override { return m_grid; }

protected:
    QWidget* loadView() override {
        // The run tag is a comma list. Its second part picks the grid and an ending of ",1" picks
        // the credit account: "2,29,1" gives tag2 = 29 and credit = true. The screen with the id
        // ComboJY_DRWT takes 57 whatever its own tag says.
        const QStringList tag = iteminfo()->runTag().split(QLatin1Char(','));
        const bool credit = iteminfo()->runTag().endsWith(QLatin1String(",1"));
        const bool orders = iteminfo()->itemID() == QLatin1String("ComboJY_DRWT");
        const int tag2 = orders ? 57 : TextIntValue(tag.value(1));
        m_client = kivshots::Customer(credit);
        // The local copy lets the lambda hold the client by value, so the grid can still ask for
        // it without reaching back into this controller.
        auto client = m_client;
        m_grid = new ETradeUserInfoView(2, tag2, credit ? 1 : 0, m_custom, nullptr, [client](int) { return client; });
        m_grid->setToolbarShowFlag(!orders);
        if (orders) {
            // An answer is a list of field id and caption pairs, then rows of text in the same
            // order. A new field therefore needs a value at the same place in every row. The last
            // field, 130, repeats the side as a number: 0 in the row marked 买入, 1 in the row
            // marked 卖出.
            m_grid->model().OnAnswer(
                Answer({{143, "委托时间"},
                        {146, "合同编号"},
                        {140, "证券代码"},
                        {141, "证券名称"},
                        {131, "买卖标志"},
                        {145, "委托价格"},
                        {144, "委托数量"},
                        {147, "成交数量"},
                        {130, "买卖"}},
                       {{"093512", "1", "600000", "浦发银行", "买入", "10.25", "1000", "1000", "0"},
                        {"101204", "2", "000001", "平安银行", "卖出", "12.08", "500", "0", "1"}}),
                QStringLiteral("57"));
        } else if (tag2 == 29) {
            // The contracts grid is made with tag 29, but its answer is delivered under "164". The
            // two numbers are separate and have to be kept as a pair.
            m_grid->model().OnAnswer(
                Answer({{759, "合约编号"},
                        {522, "开仓日期"},
                        {140, "证券代码"},
                        {141, "证券名称"},
                        {201, "合约数量"},
                        {332, "未还负债"},
                        {333, "到期日期"}},
                       {{"1000000001", "20240102", "600000", "浦发银行", "1000", "10000.00", "20240630"},
                        {"1000000002", "20240301", "600036", "招商银行", "200", "7120.00", "20240828"}}),
                QStringLiteral("164"));
        } else {
            // Any other tag gets the sample holdings; false leaves them in one currency.
            kivshots::Holdings(m_grid, false);
        }
        return m_grid;
    }

private:
    // Borrowed from the shell's m_core, so the shell must outlive each query screen it creates.
    CustomSetting* m_custom;
    std::shared_ptr<KivTC50ClientInfo> m_client;
    ETradeUserInfoView* m_grid = nullptr;
};

// The shell of one skin: the shipped layout with one more tab set (the
// contracts of the credit account), the side panels' quote core, the
// chart's core over the market, and the query screens of the tab sets.
class OrderShell final : public KIVCoreSDKDelegate {
public:
    explicit OrderShell(const QString& skin) : m_core(skin), m_chartCore(skin) {
        // The tab set is a "Tab" item with one "Custom" child. Its id, HYZQQUERY, is the name that
        // the compact older form puts last in its run tag, so the two strings must change
        // together. The child's tag "2,29,1" leads QueryShot to the contracts branch with a credit
        // client.
        auto contracts = std::make_shared<KivItemInfo>();
        contracts->setItemID(QStringLiteral("ComboJY_Query"));
        contracts->setTemplateName(QStringLiteral("Custom"));
        contracts->setTitle(QStringLiteral("融资合约"));
        contracts->setRunTag(QStringLiteral("2,29,1"));
        auto set = std::make_shared<KivItemInfo>();
        set->setItemID(QStringLiteral("HYZQQUERY"));
        set->setTemplateName(QStringLiteral("Tab"));
        set->appendChildItem(contracts);
        // The list is copied out, extended and set back; appending to the copy alone would leave
        // the layout without the new set.
        KivItemInfoList frames = m_layout.frameItems();
        frames.append(set);
        m_layout.setFrameItems(frames);
    }
    void PopKeyGuy(int, const QString&, const QString&) override {}
    std::unique_ptr<KivMacBaseViewController> CreateViewController(const std::shared_ptr<KivItemInfo>& item,
                                                                   const std::optional<QVariantMap>&) override {
        // Only "Custom" items become query screens here. A missing item or one with another
        // template, such as the "Tab" item that holds them, gets null.
        if (!item || item->templateName() != QLatin1String("Custom")) return nullptr;
        return std::make_unique<QueryShot>(this, item, &m_core.custom);
    }
    bool ConvergeMsg(KivVCProtocol*, KivVCProtocol*, const QVariantMap&) override { return false; }
    void DeliverMsg(KivVCProtocol*, const QVariantMap&) override {}
    bool IsKivMacGGViewController(const KivVCProtocol*) override { return false; }
    QVariant GetKivSkinImg2(const QString& folder, const QString& name) override {
        // The leading :: is needed. Without it the name would find this member first, and the call
        // would recurse without end.
        return ::GetKivSkinImg2(folder, name);
    }
    FrameConfigInfo* fci() override { return &m_layout; }
    KIVCoreSDKDelegateios* quoteCore() override { return &m_core; }

    // Starts from the program's own parts and replaces two factories, so whatever else the parts
    // hold stays as the program has it. The makeScreen lambda keeps this shell's address, and the
    // panels it makes keep the addresses of the shell's cores; the shell must outlive both the
    // parts and the screens.
    KivOrderScreenParts parts() {
        KivOrderScreenParts p = ProgramOrderScreenParts();
        p.makeScreen = [this](const QString& className, KIVCoreSDKDelegate* sdk,
                              const KivItemInfoPtr& item) -> std::unique_ptr<KivMacBaseViewController> {
            // Panels are chosen by class name. The order book reads from m_core, while the chart
            // reads from m_chartCore and also takes the answering object that serves the market's
            // data. A name that is not listed gives null, so a layout with another panel class
            // needs a branch here.
            if (className == QLatin1String("KivMmpViewController"))
                return std::make_unique<KivMmpViewController>(sdk, item, std::nullopt, &m_core);
            if (className == QLatin1String("KivZstViewController"))
                return std::make_unique<kiv::screens::KivZstViewController>(sdk, item, std::nullopt, &m_chartCore,
                                                                            kivshots::Answering());
            if (className == QLatin1String("KivTabViewController"))
                return std::make_unique<KivTabViewController>(sdk, item, std::nullopt);
            return nullptr;
        };
        p.makeWtForm = [](KIVCoreSDKDelegate* sdk, int tag, int tradeType, int hostType) -> KivTradeWtForm* {
            return new KivTradeWtFormView(sdk, tag, tradeType, hostType);
        };
        return p;
    }

private:
    kivshots::PanelShotCore m_core;
    kivshots::HostShotCore m_chartCore;
    FrameConfigInfo m_layout;
};

// A share of the market that trades (the first of the market, 1
// Shanghai, 0 Shenzhen) and its quote with the order book.
struct MarketShare {
    // Null when no share was found. The accessors below dereference it unchecked, so callers test
    // it before they use anything else in the struct.
    const market::Security* security = nullptr;
    market::Quote quote;
    QString code() const { return QString::fromStdString(security->m_strCode); }
    QString name() const { return QString::fromStdString(security->m_strName); }
    // One security in the list form that InitWithGGInfos takes, used for both the book and the
    // chart, so both are set to the same share.
    QVariantList infos() const {
        return {QVariantMap{{"ZQCODE", code()}, {"ZQNAME", name()}, {"ZQSETCODE", security->m_nSetcode}}};
    }
};

// Walks the universe in its own order and takes the first plain stock of the wanted market that is
// neither suspended nor flagged m_bST. The same market data thus gives the same share each time,
// which keeps the pictures repeatable. The quote is taken at the market's current time with five
// levels. If nothing fits, the result has a null security.
MarketShare TradedShare(int setcode) {
    market::CMarket& m = kivshots::FridayAfternoonMarket();
    for (const market::Security& s : m.Universe().All()) {
        if (s.m_kind != market::Kind::kStock || s.m_nSetcode != setcode || s.IsSuspended() || s.m_bST) continue;
        return {&s, m.Data().QuoteAt(s, m.Answers().Now(), 5)};
    }
    return {};
}

// Two decimals always, so 7.1 is shown as "7.10".
QString PriceText(float price) { return QString::number(price, 'f', 2); }

// The form's sample on the share: its name, price and limits.
kivshots::OrderEntrySample OnShare(kivshots::OrderEntrySample sample, const MarketShare& share, bool sell) {
    // An order is priced against the other side of the book: a sale takes the first buy price, a
    // purchase the first sell price. The quote must hold at least one level.
    const market::Quote& q = share.quote;
    const float price = sell ? q.m_levels[0].m_fBuyPrice : q.m_levels[0].m_fSellPrice;
    sample.code = share.code();
    sample.name = share.name();
    sample.setcode = share.security->m_nSetcode;
    sample.price = PriceText(price);
    sample.up = PriceText(q.m_fUpLimit);
    sample.down = PriceText(q.m_fDownLimit);
    // The change is measured from the previous close: a last price of 10.25 on a close of 10.00
    // gives "2.50%". A rise gets no plus sign.
    sample.change = QString::number((q.m_fLast / q.m_fPrevClose - 1) * 100, 'f', 2) + QLatin1Char('%');
    // What the sample's funds buy, in lots of 100.
    if (!sell) sample.maximum = QStringLiteral("%1 股").arg(static_cast<int>(100000 / price / 100) * 100);
    return sample;
}

// The share's five levels each side in the book, and its day in the chart.
void ShowShare(KivMacBaseViewController* bookPanel, KivMacBaseViewController* chart, const MarketShare& share) {
    // The panels arrive as base pointers from the makeScreen factory. The casts yield null for an
    // absent panel or one of another class, and that panel is then passed over.
    if (auto* book = dynamic_cast<KivMmpViewController*>(bookPanel)) {
        book->InitWithGGInfos(share.infos());
        std::vector<MmpInfo> levels;
        for (const market::BookLevel& l : share.quote.m_levels)
            levels.push_back(MmpInfo{.buyp = l.m_fBuyPrice,
                                     .buyv = static_cast<unsigned>(l.m_nBuyVolume),
                                     .sellp = l.m_fSellPrice,
                                     .sellv = static_cast<unsigned>(l.m_nSellVolume)});
        // The previous close is put in place before showMmp, so the component already has it when
        // the levels arrive.
        book->component()->closep = share.quote.m_fPrevClose;
        book->component()->showMmp(levels, 2);
    }
    // The chart is told only which security to show; its prices come through the core and the
    // answering object it was built with.
    if (auto* zst = dynamic_cast<kiv::screens::KivZstViewController*>(chart)) zst->InitWithGGInfos(share.infos());
}

// One screen of the trading page, the size of the page's tab area.
class ScreenShot final : public QWidget {
public:
    // Picks the controller class, its layout item and, in fill(), the samples. The casts in fill()
    // rely on the kind, so a new value needs a case in the constructor and a matching path there.
    enum class Kind { Buy, Sell, AStockBuy, Sell2, Sell2Compact };

    ScreenShot(std::uint64_t scheme, Kind kind) : m_kind(kind) {
        // The skin is switched before anything is built, so the shell and the screen are made
        // under the right one. Scheme 0 is black and any other value is white. The shell comes
        // next because each screen takes its address.
        kivshots::UseSkin(scheme);
        m_shell = std::make_unique<OrderShell>(scheme == 0 ? QStringLiteral("black") : QStringLiteral("white"));
        switch (kind) {
            case Kind::Buy:
                // The ordinary composites take their items from the shipped layout by id. The
                // other kinds build an item on the spot with Custom(), so their run tags are fixed
                // here.
                m_screen = std::make_unique<KivComboBuyController>(m_shell.get(), Item("ComboJY_Buy"), std::nullopt,
                                                                   m_shell->parts());
                break;
            case Kind::Sell:
                m_screen = std::make_unique<KivComboBuyController>(m_shell.get(), Item("ComboJY_Sell"), std::nullopt,
                                                                   m_shell->parts());
                break;
            case Kind::AStockBuy:
                m_screen = std::make_unique<KivAStockMRMCViewController_V2>(
                    m_shell.get(), Custom("AStockJY_Buy", "0,0,0"), std::nullopt, m_shell->parts());
                break;
            case Kind::Sell2:
            case Kind::Sell2Compact:
                // Both kinds use the same controller and item id; only the run tag tells them
                // apart. The compact tag ends in HYZQQUERY, the tab set that OrderShell adds to
                // the layout.
                m_screen = std::make_unique<KivComboBuyController2>(
                    m_shell.get(), Custom("ComboJY_Sell2", kind == Kind::Sell2 ? "1,0,0" : "29,29,1,HYZQQUERY"),
                    std::nullopt, m_shell->parts());
                break;
        }
        m_screen->view()->setParent(this);
        m_screen->changeScheme();
    }
    // Releases the screen while the shell it points to and this parent widget still exist. The
    // remaining members go only after this body, and QWidget deletes its children after that.
    ~ScreenShot() override { m_screen.reset(); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The geometry is set first, so viewDidLayout() arranges the parts by the new size.
        m_screen->view()->setGeometry(rect());
        m_screen->viewDidLayout();
    }
    // The screen has appeared (the older form empties itself then): the
    // samples come after.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // A widget can be shown more than once, but the samples go in only the first time. The
        // flag is raised before fill() so that a show event raised during the filling cannot start
        // it again.
        if (m_filled) return;
        m_filled = true;
        fill();
    }

private:
    // Looks the id up in the shell's layout, so the shell must already exist.
    KivItemInfoPtr Item(const char* id) const { return m_shell->fci()->GetFrameItem(QString::fromLatin1(id)); }
    static KivItemInfoPtr Custom(const char* id, const char* runTag) {
        auto item = std::make_shared<KivItemInfo>();
        item->setItemID(QString::fromLatin1(id));
        item->setTemplateName(QStringLiteral("Custom"));
        item->setRunTag(QString::fromLatin1(runTag));
        return item;
    }

    // Two paths: the older composite has its own form class and is filled directly, while the
    // others go through the order form's model. In both, the form and the panels beside it are
    // given the same share.
    void fill() {
        if (m_kind == Kind::Sell2 || m_kind == Kind::Sell2Compact) {
            auto* combo = static_cast<KivComboBuyController2*>(m_screen.get());
            auto* form = dynamic_cast<ETradeWTView*>(combo->m_buyvc()->m_wtview()->view());
            // Without a tradable share the older screen stays as it appeared, with no samples.
            const MarketShare share = TradedShare(market::kSZ);
            if (!share.security) return;
            // The compact kind leaves its order form unfilled and gets only the order book and the
            // chart.
            if (m_kind == Kind::Sell2)
                kivshots::FillOrderFormSample(form, share.code(), share.name(),
                                              PriceText(share.quote.m_levels[0].m_fBuyPrice), "", "1000");
            ShowShare(combo->m_mmpvc(), combo->m_zstvc(), share);
            return;
        }
        // True for the composite sell screen only; the composite buy screen and the A-share screen
        // both start from the buy sample.
        const bool sell = m_kind == Kind::Sell;
        kivshots::OrderEntrySample sample = sell ? kivshots::AShareSellSample() : kivshots::AShareBuySample();
        const MarketShare share = TradedShare(sell ? market::kSZ : market::kSH);
        // The composites replace the fixed sample with the market's share, Shenzhen for a sale and
        // Shanghai for a purchase. The A-share screen keeps the fixed sample, since it has no
        // order book or chart to agree with. The composites keep it too when no share is found.
        if (m_kind != Kind::AStockBuy && share.security) sample = OnShare(sample, share, sell);
        // The A-share screen is itself the order controller; the composite holds one and hands it
        // out through m_buyvc(). From here on both are filled alike.
        auto* order = m_kind == Kind::AStockBuy ? static_cast<KivAStockMRMCViewController_V2*>(m_screen.get())
                                                : static_cast<KivComboBuyController*>(m_screen.get())->m_buyvc();
        KivMRMCControlViewController* form = ProgramOrderForm(order->kivMRMCControlViewController());
        KivAStockManager* model = form->manager();
        // The order matters: the model has its security before initData() runs, and the sample
        // answers are shown last, on a form that is already set up.
        kivshots::SetSampleSecurity(*model, sample);
        form->initData();
        kivshots::ShowSampleAnswers(*model, *form, sample);
        // The same test as for the sample above, so the book and the chart show a share only when
        // the form shows it too.
        if (m_kind != Kind::AStockBuy && share.security) {
            auto* combo = static_cast<KivComboBuyController*>(m_screen.get());
            ShowShare(combo->m_mmpvc(), combo->m_zstvc(), share);
        }
    }

    Kind m_kind;
    bool m_filled = false;
    // Declared before m_screen because members are destroyed in reverse order and the screen holds
    // the shell's address.
    std::unique_ptr<OrderShell> m_shell;
    std::unique_ptr<KivMacBaseViewController> m_screen;
};

using K = ScreenShot::Kind;
constexpr QSize kTabArea(1200, 640);

}  // namespace

// The first argument is the scheme that the constructor turns into a skin, 0 for black and 1 for
// white; it has to agree with the colour in the picture's name.
KIV_SCREENSHOT(combo_buy_black, "combo-buy-black", kTabArea) { return std::make_unique<ScreenShot>(0, K::Buy); }
KIV_SCREENSHOT(combo_buy_white, "combo-buy-white", kTabArea) { return std::make_unique<ScreenShot>(1, K::Buy); }
KIV_SCREENSHOT(combo_sell_black, "combo-sell-black", kTabArea) { return std::make_unique<ScreenShot>(0, K::Sell); }
KIV_SCREENSHOT(combo_sell_white, "combo-sell-white", kTabArea) { return std::make_unique<ScreenShot>(1, K::Sell); }
// The form alone, without book, chart or tabs, so it gets a small area in place of kTabArea.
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

}  // namespace order_screens_shots
