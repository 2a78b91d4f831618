// The quote side panels in both skins: the five-level, ten-level and
// two-column books, the level-2 queue, the tick lists of a stock and of a
// futures contract, and the after-hours trades chart with trades and
// without. The data are fixed samples; colours and sizes are the shipped
// home folder's.
#include <QPainter>

#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/KivKcbPhZst.h"
#include "quote/panels/PanelCore.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotPanelCore.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/PositionInfo.h"

namespace quote_panels_shots {
namespace {

using ShotCore = kivshots::PanelShotCore;

// A page of one skin's panels side by side, each under its caption.
class Page : public QWidget {
public:
    explicit Page(const QString& skin) : core(skin) {}

    template <typename Panel>
    Panel* add(Panel* panel, const QRect& frame, const QString& text) {
        panel->setParent(this);
        panel->setGeometry(frame);
        captions.emplace_back(frame.topLeft() + QPoint(0, -20), text);
        return panel;
    }

    ShotCore core;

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

std::vector<MmpInfo> Levels(int n, float close) {
    std::vector<MmpInfo> levels;
    for (int i = 0; i < n; ++i) {
        levels.push_back(MmpInfo{.buyp = close - 0.01f * i,
                                 .buyv = 120u + 37u * static_cast<unsigned>(i * i),
                                 .sellp = close + 0.01f * (i + 1),
                                 .sellv = 90u + 53u * static_cast<unsigned>(i) + (i == 2 ? 900u : 0u)});
    }
    return levels;
}

DataFulltickComponent* Book(Page& page, int tickflag, bool level2, bool twoColumns) {
    auto* book = new DataFulltickComponent(QRect(0, 0, 230, 300), &page.core, tickflag);
    book->bonlymmpflag = true;
    book->bLevel2 = level2;
    book->m_bdraw10flag = twoColumns;
    book->mySetcode = 1;
    book->m_zqdm = QStringLiteral("600000");
    book->closep = 10.0f;
    book->showMmp(Levels(level2 ? 10 : 5, 10.0f), 2);
    return book;
}

std::unique_ptr<QWidget> Books(const QString& skin) {
    auto page = std::make_unique<Page>(skin);
    page->add(Book(*page, 1, false, false), QRect(20, 40, 230, 300), QStringLiteral("五档"));
    page->add(Book(*page, 8, true, false), QRect(270, 40, 230, 300), QStringLiteral("十档"));
    auto* queue = new DataFulltickComponent(QRect(0, 0, 230, 300), &page->core, 1);
    queue->bonlymmpQueue = true;
    queue->closep = 10.0f;
    queue->m_buyavg = 9.98f;
    queue->m_sellavg = 10.03f;
    queue->m_buytotal = 48200;
    queue->m_selltotal = 31500;
    QVariantList orders;
    for (int i = 0; i < 70; ++i) orders.push_back((i * 37) % 700 + 1);
    mp_queue_ans ans;
    ans.buy1num = 40;
    ans.sell1num = 30;
    queue->showMmpQueue(orders, &ans);
    page->add(queue, QRect(520, 40, 230, 300), QStringLiteral("买一卖一队列"));
    auto* two = Book(*page, 8, true, true);
    page->add(two, QRect(20, 380, 480, 170), QStringLiteral("十档 (两列)"));
    return page;
}

std::unique_ptr<QWidget> Ticks(const QString& skin) {
    auto page = std::make_unique<Page>(skin);
    auto* stock = new DataFulltickComponent(QRect(0, 0, 300, 320), &page->core, 1);
    stock->bonlytickflag = true;
    stock->mySetcode = 1;
    stock->m_zqdm = QStringLiteral("600000");
    stock->closep = 10.0f;
    std::vector<TickInfo> ticks;
    for (int i = 0; i < 24; ++i) {
        ticks.push_back(TickInfo{.second = 34200 + 47 * i,
                                 .nowPrice = 10.0f + 0.01f * ((i * 7) % 5 - 2),
                                 .nowVol = 20u + (static_cast<unsigned>(i) * 131u) % 900u,
                                 .inOutFlag = i % 3});
    }
    stock->showTick(ticks);
    page->add(stock, QRect(20, 40, 300, 320), QStringLiteral("股票分笔"));
    auto* future = new DataFulltickComponent(QRect(0, 0, 300, 320), &page->core, 1);
    future->bonlytickflag = true;
    future->mySetcode = 28;
    future->m_zqdm = QStringLiteral("IF2406");
    future->closep = 3600.0f;
    future->dataPre = 1;
    std::vector<TickInfo> contracts;
    const std::int64_t changes[] = {10, -10, 0, 4, -4, 0, 6, -2};
    for (int i = 0; i < 16; ++i) {
        contracts.push_back(TickInfo{.second = 34200 + 61 * i,
                                     .nowPrice = 3600.0f + 0.2f * ((i * 3) % 7 - 3),
                                     .nowVol = 10u,
                                     .inOutFlag = i % 2 ? 12000 : 3,
                                     .volinstock_dif = changes[i % 8]});
    }
    future->showTick(contracts);
    page->add(future, QRect(340, 40, 300, 320), QStringLiteral("期货分笔"));
    return page;
}

std::unique_ptr<QWidget> AfterHours(const QString& skin) {
    auto page = std::make_unique<Page>(skin);
    auto* traded = new KivKcbPhZst(QRect(0, 0, 550, 330), &page->core.data, &page->core);
    std::vector<TickInfo> trades;
    for (int i = 0; i < 18; ++i) {
        trades.push_back(TickInfo{.second = 15 * 3600 + 300 + 73 * i,
                                  .nowPrice = 52.36f,
                                  .nowVol = 2u + (static_cast<unsigned>(i) * 7u) % 30u});
    }
    traded->ShowPhzst(trades);
    page->add(traded, QRect(20, 40, 550, 330), QStringLiteral("盘后交易图"));
    auto* empty = new KivKcbPhZst(QRect(0, 0, 550, 330), &page->core.data, &page->core);
    empty->ShowPhzst({});
    page->add(empty, QRect(20, 410, 550, 330), QStringLiteral("盘后交易图 (无成交)"));
    return page;
}

}  // namespace

KIV_SCREENSHOT(quote_panel_books_white, "quote-panel-books-white", QSize(770, 570)) { return Books("white"); }
KIV_SCREENSHOT(quote_panel_books_black, "quote-panel-books-black", QSize(770, 570)) { return Books("black"); }
KIV_SCREENSHOT(quote_panel_ticks_white, "quote-panel-ticks-white", QSize(660, 380)) { return Ticks("white"); }
KIV_SCREENSHOT(quote_panel_ticks_black, "quote-panel-ticks-black", QSize(660, 380)) { return Ticks("black"); }
KIV_SCREENSHOT(quote_panel_after_hours_white, "quote-panel-after-hours-white", QSize(590, 760)) {
    return AfterHours("white");
}
KIV_SCREENSHOT(quote_panel_after_hours_black, "quote-panel-after-hours-black", QSize(590, 760)) {
    return AfterHours("black");
}

}  // namespace quote_panels_shots
