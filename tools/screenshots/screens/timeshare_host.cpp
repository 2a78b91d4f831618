// The time-share host's pages as their controllers fill them from the
// local market (a Friday afternoon), in both skins: the analysis page
// ("FSFX") with its title bar on the day with the call auction, on five
// days and on a K-line period (the K-line area stays empty: the page's
// K-line host is installed once it exists); the time-share page ("ZST") of
// a Hong Kong stock; the crosshair with the data box over the chart of a
// stock and of an index, at the usual size and in short charts; the ex-rights list of a stock with its clicked
// date highlighted.
#include <filesystem>
#include <memory>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "charts/indicators/EFxtSegment.h"
#include "formula/main_calc_interface.h"
#include "market/Market.h"
#include "quote/core/timecfgInfo.h"
#include "quote/panels/PanelCore.h"
#include "quote/screens/EKivCqcxView.h"
#include "quote/screens/EKivZstViewChart.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivGpTitleView.h"
#include "quote/screens/KivZstView.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotHostCore.h"
#include "screenshots/screens/ShotMarket.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/Paths.h"

namespace timeshare_host_shots {
namespace {

using namespace kiv::screens;

using kivshots::Answering;
using kivshots::HostShotCore;

market::CMarket& Market() { return kivshots::FridayAfternoonMarket(); }

const market::Security& First(market::Kind kind, int setcode, bool withEvents = false) {
    for (const market::Security& s : Market().Universe().All()) {
        if (s.m_kind != kind || s.m_nSetcode != setcode) continue;
        if (!withEvents || s.m_events.size() >= 3) return s;
    }
    return Market().Universe().All().front();
}

QVariantList Secu(const market::Security& s) {
    return {QVariantMap{{"ZQCODE", QString::fromStdString(s.m_strCode)},
                        {"ZQSETCODE", s.m_nSetcode},
                        {"ZQNAME", QString::fromStdString(s.m_strName)}}};
}

// A page holding one controller's view and the core it reads.
class HostPage : public QWidget {
public:
    explicit HostPage(const QString& skin) : core(skin) {}
    // The views go before the core they read.
    ~HostPage() override {
        controller.reset();
        qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    }
    void hold(QWidget* view, const QRect& frame) {
        view->setParent(this);
        view->setGeometry(frame);
        view->show();
    }
    HostShotCore core;
    std::unique_ptr<KivMacBaseViewController> controller;
};

enum class Fsfx { Day, FiveDays, KLine };

std::unique_ptr<QWidget> fsfxShot(const QString& skin, Fsfx what, QSize size) {
    auto page = std::make_unique<HostPage>(skin);
    auto* c = new KivFxZstViewController(nullptr, nullptr, std::nullopt, &page->core, Answering());
    page->controller.reset(c);
    c->m_btitleflag = true;
    page->hold(c->view(), QRect(QPoint(), size));
    c->m_backview()->setFrame(QRect(QPoint(), size));
    c->InitWithGGInfos(Secu(First(market::Kind::kStock, 1)));
    if (what == Fsfx::FiveDays) c->OnClick(1, 1);
    if (what == Fsfx::KLine) c->OnClick(1, 7);
    if (what != Fsfx::Day) c->m_fxzsSeg()->SelSegment(what == Fsfx::FiveDays ? 1 : 7);
    return page;
}

std::unique_ptr<QWidget> zstShot(const QString& skin, QSize size) {
    auto page = std::make_unique<HostPage>(skin);
    auto* c = new KivZstViewController(nullptr, nullptr, std::nullopt, &page->core, Answering());
    page->controller.reset(c);
    page->hold(c->view(), QRect(QPoint(), size));
    c->m_ezst()->setFrame(QRect(QPoint(), size));
    c->InitWithGGInfos(Secu(First(market::Kind::kStock, market::kHK)));
    return page;
}

// The time-share page of a security with the crosshair on a minute of the
// morning, at a height of the price pane (a share of it from the top), and
// the data box at the chart's top right.
std::unique_ptr<QWidget> crossShot(const QString& skin, market::Kind kind, QSize size, double down = 0.3) {
    auto page = std::make_unique<HostPage>(skin);
    auto* c = new KivZstViewController(nullptr, nullptr, std::nullopt, &page->core, Answering());
    page->controller.reset(c);
    page->hold(c->view(), QRect(QPoint(), size));
    c->m_ezst()->setFrame(QRect(QPoint(), size));
    c->InitWithGGInfos(Secu(First(kind, 1)));
    kiv::charts::EKivZstView* chart = dynamic_cast<EKivZstViewChart&>(c->m_ezst()->chart()).view();
    const kiv::charts::ZstModel& m = chart->model();
    // The crosshair is made a moment after the chart; make it now, then
    // click on the minute of 10:30 as a user would.
    page->resize(size);
    page->show();
    QCoreApplication::processEvents();
    chart->GenZstCross();
    const kiv::charts::FxtRect price = m.GetZbRect(0);
    const QPointF at(m.m_nleftblank + m.auctionWidth() + 60 * m.m_pos, price.y + price.height * down);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, chart->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &click);
    }
    return page;
}

std::unique_ptr<QWidget> exRightsShot(const QString& skin, QSize size) {
    auto page = std::make_unique<HostPage>(skin);
    const market::Security& s = First(market::Kind::kStock, 1, true);
    auto* list = new EKivCqcxView(QRect(QPoint(), size), 0, &page->core, nullptr, Answering());
    page->hold(list, QRect(QPoint(), size));
    const int today = Market().Answers().Now().m_nDate;
    // The event before the latest, as if its mark had been clicked.
    std::vector<int> dates;
    for (const market::CapitalEvent& e : s.m_events)
        if (e.m_nDate <= today) dates.push_back(e.m_nDate);
    const int clicked = dates.size() >= 2 ? dates[dates.size() - 2] : dates.empty() ? 0 : dates.back();
    list->setCurDate(clicked);
    list->setM_zqdm(QString::fromStdString(s.m_strCode));
    list->setM_nsetcode(s.m_nSetcode);
    list->OnViewWillAppear();
    return page;
}

}  // namespace

#define KIV_HOST_SHOT(id, name, w, h, expr)                                       \
    KIV_SCREENSHOT(zsthost_##id##_white, "zsthost-" name "-white", QSize(w, h)) { \
        const QString skin = QStringLiteral("white");                             \
        return expr;                                                              \
    }                                                                             \
    KIV_SCREENSHOT(zsthost_##id##_black, "zsthost-" name "-black", QSize(w, h)) { \
        const QString skin = QStringLiteral("black");                             \
        return expr;                                                              \
    }

KIV_HOST_SHOT(fsfx_day, "fsfx-day", 1200, 700, fsfxShot(skin, Fsfx::Day, QSize(1200, 700)))
KIV_HOST_SHOT(fsfx_fivedays, "fsfx-fivedays", 1200, 700, fsfxShot(skin, Fsfx::FiveDays, QSize(1200, 700)))
KIV_HOST_SHOT(fsfx_kline, "fsfx-kline", 1200, 700, fsfxShot(skin, Fsfx::KLine, QSize(1200, 700)))
KIV_HOST_SHOT(zst_hk, "zst-hk", 1000, 500, zstShot(skin, QSize(1000, 500)))
KIV_HOST_SHOT(cross_stock, "cross-stock", 900, 520, crossShot(skin, market::Kind::kStock, QSize(900, 520)))
KIV_HOST_SHOT(cross_index, "cross-index", 900, 520, crossShot(skin, market::Kind::kIndex, QSize(900, 520)))
// A short chart: the data box fits above the time axis; the cursor's price
// box on the middle axis value hides it.
KIV_HOST_SHOT(cross_short, "cross-short", 900, 300, crossShot(skin, market::Kind::kIndex, QSize(900, 300), 0.5))
KIV_HOST_SHOT(cross_short_stock, "cross-short-stock", 640, 360,
              crossShot(skin, market::Kind::kStock, QSize(640, 360), 0.95))
KIV_HOST_SHOT(exrights, "exrights", 320, 200, exRightsShot(skin, QSize(320, 200)))

}  // namespace timeshare_host_shots
