// The time-share host's pages as their controllers fill them from the
// local market (a Friday afternoon), in both skins: the analysis page
// ("FSFX") with its title bar on the day with the call auction, on five
// days and on a K-line period (the K-line area stays empty: the page's
// K-line host is installed once it exists); the time-share page ("ZST") of
// a Hong Kong stock; the crosshair with the data box over the chart of a
// stock and of an index; the ex-rights list of a stock with its clicked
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
#include "screenshots/screens/ShotMarket.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/Paths.h"

namespace {

using namespace kiv::screens;

// The local market at 14:50 of its Friday, answering directly.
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

// The models of one skin over the market: breeds by kind, trading hours
// and the formula engine of the home folder, quotes for the title bar.
class HostShotCore : public PanelCore {
public:
    explicit HostShotCore(const QString& skin) : data(EKivGetData::initWithScheme(skin)) {
        const QList<KivColorCfg> skins = FrameConfigInfo::sharedInstance().skinCfgArray();
        KivUtil::SetSkinCfg(skins);
        for (qsizetype i = 0; i < skins.size(); ++i)
            if (skins[i].folderName == skin) KivUtil::SetSkinScheme(static_cast<std::uint64_t>(i));
        colours.FillColorSet(skin);
        calc.LoadUserFormulas((std::filesystem::temp_directory_path() / "kiv_shot_host_PriGS.dat").c_str());
        hours.loadTimeCfgFromFile();
        custom.setBJhjj_gnflag_vert(true);
        custom.setBJhjj_showflag(1);
    }
    CustomSetting* GetCustomSetting() override { return &custom; }
    PositionInfo* GetPosInfo() override { return &positions; }
    ColourInfo* GetColorInfo() override { return &colours; }
    SessionMgrBridge* GetSessionMgr() override { return nullptr; }
    QString GetBreedTypeStr2(std::int16_t nSetcode, const QString& code) override {
        const market::Security* s = Market().Universe().Find(nSetcode, code.toStdString());
        if (nSetcode == market::kHK) return QStringLiteral("HKGG");
        if (s && s->m_kind == market::Kind::kIndex) return QStringLiteral("JYSZS");
        return QStringLiteral("AGG");
    }
    int GetGgPzxxCount(const QString&) override { return 0; }
    bool GetGgL2Hqflag() override { return false; }
    ColourInfo* GetColorInfo_Black() override { return nullptr; }
    EKivGetData* GetFxtColorData() override { return &data; }
    const timecfgInfo* GetTimeCfgInfo() override { return &hours; }
    CMainCalcInterface* GetTCalc() override { return &calc; }
    bool FetchHqInfo(std::int32_t setcode, const QString& code, std::int32_t, QObject* dest,
                     const QVariant& param) override {
        const market::Security* s = Market().Universe().Find(setcode, code.toStdString());
        auto* receiver = dynamic_cast<KivHqMmpReceiver*>(dest);
        if (!s || !receiver) return false;
        const market::Quote q = Market().Data().QuoteAt(*s, Market().Answers().Now(), 0);
        receiver->OnHQMmpRecive({{"ZQCODE", code}, {"ZQSETCODE", s->m_nSetcode}, {"SETCODE", s->m_nSetcode},
                                 {"ZQNAME", QString::fromStdString(s->m_strName)}, {"XSFLAG", s->m_nDecimals},
                                 {"NOW", q.Price()}, {"CLOSE", q.m_fPrevClose}, {"TOP", q.m_fHigh}},
                                param);
        return true;
    }

    // The registry of live views and the ex-rights relay through it.
    QVariant CenterobjectForKey(const QString& key) override { return registry.value(key); }
    void CenterSetObject(const QVariant& object, const QString& key) override { registry.insert(key, object); }
    void CenterRemoveObjectForKey(const QString& key) override { registry.remove(key); }
    std::optional<std::int64_t> GetLockIndex() override { return ++lockIndex; }
    SessionCallParam GbbqRelayCallBack(const QVariantMap& option) override {
        SessionCallParam relay;
        relay.CallBackObj = &relayObject;
        relay.Param = option;
        relay.Sel = [this](const QVariant& answer, const QVariant& opt) {
            const QString key = QStringLiteral("KivGbbqView_") + opt.toMap().value("INDEX").toString();
            if (auto* view = dynamic_cast<KivGbbqViewReceiver*>(registry.value(key).value<QObject*>()))
                view->OnGbbqReceive(answer.toMap(), QVariant());
        };
        return relay;
    }

    QVariantMap registry;
    std::int64_t lockIndex = 0;
    QObject relayObject;
    EKivGetData data;
    CustomSetting custom;
    ColourInfo colours;
    PositionInfo positions;
    timecfgInfo hours;
    CMainCalcInterface calc;
};

// Each request is answered by the market at once.
kiv::panels::PanelRequestSender Answering() {
    return [](const kiv::panels::PanelRequest& r) {
        const market::Reply reply =
            Market().Answers().Redirect(static_cast<int>(r.nFuncID), r.data.toStdString(), static_cast<int>(r.nTarget));
        if (r.callBack.Sel)
            r.callBack.Sel(QVariantMap{{"ERR_CODE", reply.m_nError}, {"KEY_DATA", QByteArray::fromStdString(reply.m_body)}},
                           r.callBack.Param);
        return true;
    };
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
// morning and the data box at the chart's top left.
std::unique_ptr<QWidget> crossShot(const QString& skin, market::Kind kind, QSize size) {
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
    const QPointF at(m.m_nleftblank + m.auctionWidth() + 60 * m.m_pos, price.y + price.height * 0.3);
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

#define KIV_HOST_SHOT(id, name, w, h, expr)                                                 \
    KIV_SCREENSHOT(zsthost_##id##_white, "zsthost-" name "-white", QSize(w, h)) {           \
        const QString skin = QStringLiteral("white");                                         \
        return expr;                                                                          \
    }                                                                                         \
    KIV_SCREENSHOT(zsthost_##id##_black, "zsthost-" name "-black", QSize(w, h)) {           \
        const QString skin = QStringLiteral("black");                                         \
        return expr;                                                                          \
    }

KIV_HOST_SHOT(fsfx_day, "fsfx-day", 1200, 700, fsfxShot(skin, Fsfx::Day, QSize(1200, 700)))
KIV_HOST_SHOT(fsfx_fivedays, "fsfx-fivedays", 1200, 700, fsfxShot(skin, Fsfx::FiveDays, QSize(1200, 700)))
KIV_HOST_SHOT(fsfx_kline, "fsfx-kline", 1200, 700, fsfxShot(skin, Fsfx::KLine, QSize(1200, 700)))
KIV_HOST_SHOT(zst_hk, "zst-hk", 1000, 500, zstShot(skin, QSize(1000, 500)))
KIV_HOST_SHOT(cross_stock, "cross-stock", 900, 520, crossShot(skin, market::Kind::kStock, QSize(900, 520)))
KIV_HOST_SHOT(cross_index, "cross-index", 900, 520, crossShot(skin, market::Kind::kIndex, QSize(900, 520)))
KIV_HOST_SHOT(exrights, "exrights", 320, 200, exRightsShot(skin, QSize(320, 200)))
