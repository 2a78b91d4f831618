// The tick list, the order book and the full tick window as their
// controllers fill them, in both skins: the tick lists of a Shanghai stock,
// a Hong Kong stock and a futures contract; order books of 5 levels and
// of 10 (A-share level 2); the full tick window of a stock, and of a Hong Kong stock with
// the level-2 tab bar. The answers are the local market's (a Friday
// afternoon), handed to the controllers as the session bridge would.
#include <memory>

#include <QPainter>

#include "market/Market.h"
#include "quote/core/OrderBookQuote.h"
#include "quote/panels/EMFullTickController.h"
#include "quote/panels/KivMmpViewController.h"
#include "quote/panels/KivTickViewController.h"
#include "quote/panels/PanelCore.h"
#include "quote/panels/TickCodec.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/screens/ShotMarket.h"
#include "screenshots/ShotSkin.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/Paths.h"

namespace quote_tick_panels_shots {
namespace {

// The models of one skin, the breeds of the securities shown, and the Hong
// Kong level-2 right (A-share level 2 on request).
class TickShotCore : public PanelCore {
public:
    explicit TickShotCore(const QString& skin) {
        kivshots::UseSkin(skin);
        colours.FillColorSet(skin);
        custom.setM_bfulltick_l2zbcjmx(true);
    }
    CustomSetting* GetCustomSetting() override { return &custom; }
    PositionInfo* GetPosInfo() override { return &positions; }
    ColourInfo* GetColorInfo() override { return &colours; }
    SessionMgrBridge* GetSessionMgr() override { return nullptr; }
    QString GetBreedTypeStr2(std::int16_t nSetcode, const QString&) override {
        switch (nSetcode) {
            case market::kHK: return QStringLiteral("HKGG");
            case market::kZhengzhou: return QStringLiteral("MAINQH");
            default: return QStringLiteral("AGG");
        }
    }
    int GetGgPzxxCount(const QString&) override { return 0; }
    bool GetGgL2Hqflag() override { return true; }
    // A-share level 2 as a grant would answer it (the program's core grants
    // none).
    std::optional<QVariantMap> GetParms(const QVariantMap& request) override {
        if (bAShareLevel2 && request.value("MSGTYPE") == QLatin1String("GETL2HQFLAG"))
            return QVariantMap{{"RESULT", 1}};
        return std::nullopt;
    }
    ColourInfo* GetColorInfo_Black() override { return nullptr; }
    EKivGetData* GetFxtColorData() override { return nullptr; }

    CustomSetting custom;
    ColourInfo colours;
    PositionInfo positions;
    bool bAShareLevel2 = false;
};

// The local market at 14:50 of its Friday, answering directly.
market::CMarket& Market() { return kivshots::FridayAfternoonMarket(); }

const market::Security& First(market::Kind kind, int setcode) {
    for (const market::Security& s : Market().Universe().All()) {
        if (s.m_kind == kind && s.m_nSetcode == setcode) return s;
    }
    return Market().Universe().All().front();
}

QVariantList Security(const market::Security& s) {
    const market::Quote q = Market().Data().QuoteAt(s, Market().Answers().Now(), 0);
    return {QVariantMap{{"ZQCODE", QString::fromStdString(s.m_strCode)},
                        {"ZQSETCODE", s.m_nSetcode},
                        {"ZQNAME", QString::fromStdString(s.m_strName)},
                        {"XSFLAG", s.m_nDecimals},
                        {"CLOSEP", q.m_fPrevClose}}};
}

QVariantMap MarketAnswer(int nFunc, const QByteArray& body, int nTarget) {
    const market::Reply reply = Market().Answers().Redirect(nFunc, body.toStdString(), nTarget);
    return {{"ERR_CODE", reply.m_nError}, {"KEY_DATA", QByteArray::fromStdString(reply.m_body)}};
}

// Each request a controller sends is answered by the market at once.
kiv::panels::PanelRequestSender Answering(std::function<void(const QVariantMap&)> take) {
    return [take](const kiv::panels::PanelRequest& r) {
        take(MarketAnswer(static_cast<int>(r.nFuncID), r.data, static_cast<int>(r.nTarget)));
        return true;
    };
}

// A page of one skin's panels, each under its caption.
class TickPage : public QWidget {
public:
    explicit TickPage(const QString& skin) : core(skin) {}
    void add(QWidget* panel, const QRect& frame, const QString& text) {
        panel->setParent(this);
        panel->setGeometry(frame);
        panel->show();
        captions.emplace_back(frame.topLeft() + QPoint(0, -20), text);
    }
    template <typename Controller>
    Controller* controller() {
        auto* c = new Controller(nullptr, nullptr, std::nullopt, &core);
        c->setParent(this);
        c->setRequestSender(Answering([c](const QVariantMap& answer) { c->OnHQMmpRecive(answer, QVariant()); }));
        return c;
    }
    TickShotCore core;
    std::vector<std::unique_ptr<EMFullTickController>> windows;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const auto back = core.colours.GGKPanKou_BackColor();
        const QColor backdrop = back && back->red < 0.5 ? QColor(40, 40, 44) : QColor(236, 236, 236);
        painter.fillRect(rect(), backdrop);
        const QColor ink = backdrop.lightness() < 128 ? QColor(220, 220, 220) : QColor(60, 60, 60);
        for (const auto& [at, text] : captions) drawAtMyPoint(painter, text, at, kivFontOfSize(13, false), 0, ink);
    }

private:
    std::vector<std::pair<QPoint, QString>> captions;
};

QWidget* TickList(TickPage& page, const market::Security& s) {
    auto* c = new KivTickViewController(nullptr, nullptr, std::nullopt, &page.core);
    c->setParent(&page);
    c->setRequestSender(Answering([c](const QVariantMap& answer) { c->OnHQTickRecive(answer, QVariant()); }));
    c->InitWithGGInfos(Security(s));
    return c->view();
}

QWidget* OrderBook(TickPage& page, const market::Security& s) {
    auto* c = page.controller<KivMmpViewController>();
    c->InitWithGGInfos(Security(s));
    return c->view();
}

std::unique_ptr<QWidget> TickLists(const QString& skin) {
    auto page = std::make_unique<TickPage>(skin);
    const market::Security& sh = First(market::Kind::kStock, market::kSH);
    const market::Security& hk = First(market::Kind::kStock, market::kHK);
    const market::Security& future = First(market::Kind::kFuture, market::kZhengzhou);
    page->add(TickList(*page, sh), QRect(20, 40, 260, 420),
              QStringLiteral("分笔 %1").arg(QString::fromStdString(sh.m_strName)));
    page->add(TickList(*page, hk), QRect(300, 40, 260, 420),
              QStringLiteral("港股分笔 %1").arg(QString::fromStdString(hk.m_strName)));
    page->add(TickList(*page, future), QRect(580, 40, 260, 420),
              QStringLiteral("期货分笔 %1").arg(QString::fromStdString(future.m_strName)));
    return page;
}

std::unique_ptr<QWidget> OrderBooks(const QString& skin) {
    auto page = std::make_unique<TickPage>(skin);
    const market::Security& sh = First(market::Kind::kStock, market::kSH);
    const market::Security& sz = First(market::Kind::kStock, market::kSZ);
    page->add(OrderBook(*page, sh), QRect(20, 40, 240, 300),
              QStringLiteral("五档 %1").arg(QString::fromStdString(sh.m_strName)));
    page->core.bAShareLevel2 = true;
    page->add(OrderBook(*page, sz), QRect(280, 40, 240, 460),
              QStringLiteral("十档 (Level-2) %1").arg(QString::fromStdString(sz.m_strName)));
    return page;
}

QWidget* FullTick(TickPage& page, const market::Security& s) {
    auto window = std::make_unique<EMFullTickController>(&page.core);
    EMFullTickController* w = window.get();
    w->setRequestSender(Answering([w](const QVariantMap& answer) { w->OnHQTickRecive(answer, QVariant()); }));
    QWidget* view = w->view();
    view->resize(320, 800);
    w->InitWithGGInfos(Security(s));
    w->SetWindowFrame(QRect(0, 0, 320, 800));
    w->viewDidAppear(false);
    page.windows.push_back(std::move(window));
    return view;
}

std::unique_ptr<QWidget> FullTicks(const QString& skin) {
    auto page = std::make_unique<TickPage>(skin);
    const market::Security& sh = First(market::Kind::kStock, market::kSH);
    const market::Security& hk = First(market::Kind::kStock, market::kHK);
    page->core.custom.setM_bfulltick_l2zbcjmx(false);
    page->add(FullTick(*page, sh), QRect(20, 40, 320, 800),
              QStringLiteral("%1 成交明细").arg(QString::fromStdString(sh.m_strName)));
    page->core.custom.setM_bfulltick_l2zbcjmx(true);
    page->add(FullTick(*page, hk), QRect(360, 40, 320, 800),
              QStringLiteral("%1 成交明细 (Level-2)").arg(QString::fromStdString(hk.m_strName)));
    return page;
}

}  // namespace

KIV_SCREENSHOT(quote_tick_lists_white, "quote-tick-lists-white", QSize(860, 480)) { return TickLists("white"); }
KIV_SCREENSHOT(quote_tick_lists_black, "quote-tick-lists-black", QSize(860, 480)) { return TickLists("black"); }
KIV_SCREENSHOT(quote_order_books_white, "quote-order-books-white", QSize(540, 520)) { return OrderBooks("white"); }
KIV_SCREENSHOT(quote_order_books_black, "quote-order-books-black", QSize(540, 520)) { return OrderBooks("black"); }
KIV_SCREENSHOT(quote_full_tick_white, "quote-full-tick-white", QSize(700, 860)) { return FullTicks("white"); }
KIV_SCREENSHOT(quote_full_tick_black, "quote-full-tick-black", QSize(700, 860)) { return FullTicks("black"); }

}  // namespace quote_tick_panels_shots
