// The base-information panel in both skins: an A share with its industry
// row, a Hong Kong share with two extra columns, a board index, an option
// with its underlying's price, a transfer-system share with its status
// line, a STAR share with its badges, the compact style and the compact
// panel. The quotes are fixed samples; the breed configuration, industry
// dictionary, skin images, colours and sizes are the shipped home folder's.
#include <QPainter>

#include "quote/core/BreedQuoteSettings.h"
#include "quote/panels/BaseInfoCore.h"
#include "quote/panels/EKivBaseInfoView.h"
#include "quote/panels/EKivBaseInfoView_mini.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotSkin.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"

namespace baseinfo_panel_shots {
namespace {

// The shipped models and configuration of one skin; the watch-list holds
// the A share.
class ShotCore : public BaseInfoCore {
public:
    explicit ShotCore(const QString& skin) : m_skin(skin) {
        kivshots::UseSkin(skin);
        colours.FillColorSet(skin);
        breeds.LoadPzxx();
        breeds.InitHyDict();
    }
    CustomSetting* GetCustomSetting() override { return &custom; }
    PositionInfo* GetPosInfo() override { return &positions; }
    ColourInfo* GetColorInfo() override { return &colours; }
    SessionMgrBridge* GetSessionMgr() override { return nullptr; }
    QString GetBreedTypeStr2(std::int16_t, const QString& code) override {
        if (code.startsWith(QLatin1String("688"))) return QStringLiteral("KCB");
        if (code.startsWith(QLatin1String("880"))) return QStringLiteral("BKZS");
        if (code.startsWith(QLatin1String("1000"))) return QStringLiteral("QQGG");
        if (code.startsWith(QLatin1String("43"))) return QStringLiteral("SBGG");
        if (code.size() == 5) return QStringLiteral("HKGG");
        return QStringLiteral("AGG");
    }
    int GetGgPzxxCount(const QString& breed) override {
        const auto list = GetGgPzxxList(breed);
        return list ? static_cast<int>(list->size()) : 0;
    }
    bool GetGgL2Hqflag() override { return false; }
    ColourInfo* GetColorInfo_Black() override { return nullptr; }
    EKivGetData* GetFxtColorData() override { return nullptr; }
    std::optional<QList<EKivGgPzxx>> GetGgPzxxList(const QString& breed) override {
        const auto value = breeds.GetGgPzxxDict(breed);
        const auto* list = value ? std::get_if<QList<EKivGgPzxx>>(&*value) : nullptr;
        if (!list) return std::nullopt;
        return *list;
    }
    QString GetGgPzxxText(const QString& key) override {
        const auto value = breeds.GetGgPzxxDict(key);
        const auto* text = value ? std::get_if<QString>(&*value) : nullptr;
        return text ? *text : QString();
    }
    const QMap<QString, QString>& GetGgHyDict() override { return breeds.GetGgHyDict(); }
    QImage GetKivSkinImg2(const QString& folder, const QString& name) override {
        return QImage(KivUtil::GetHomePath() + QStringLiteral("skin/%1/%2/%3.png").arg(m_skin, folder, name));
    }
    std::int32_t IsRealInZxg(const QString& code, std::int64_t) override {
        return code == QLatin1String("600000") ? 1 : 0;
    }
    void AddZXG(const QString&, std::int64_t, const QString&, const QString&) override {}
    void deleteZXGFromGroup(const QStringList&, const QString&, std::int64_t) override {}
    QStringList GetAllGroups() override { return {}; }
    bool FetchHqInfo(std::int32_t, const QString&, QObject*) override { return false; }
    QString QsCfgValue(const QString&, const QString&, const QString&) override { return QStringLiteral("1"); }

    CustomSetting custom;
    ColourInfo colours;
    PositionInfo positions;
    BreedQuoteSettings breeds;

private:
    QString m_skin;
};

class Delay : public KivGgBaseDelegate {
public:
    int GetDelayHqNum2() override { return 0; }
    void OnSuperPK() override {}
};

// A page of one skin's panels side by side, each under its caption.
class Page : public QWidget {
public:
    explicit Page(const QString& skin) : core(skin), compactCore(skin) { compactCore.custom.setM_bxcssxsflag(true); }

    EKivBaseInfoView* add(const QString& code, int market, const EKivSinHqInfo& quote, const QString& caption,
                          int column, int row, bool compact = false) {
        const QRect frame(20 + column * 340, 40 + row * 520, 320, 460);
        auto* panel = new EKivBaseInfoView(QRect(QPoint(), frame.size()), compact ? &compactCore : &core, code, market,
                                           3, 2, &delay);
        panel->setParent(this);
        panel->setGeometry(frame);
        panel->showBase(quote,
                        (compact ? compactCore : core).GetBreedTypeStr2(static_cast<std::int16_t>(market), code));
        captions.emplace_back(frame.topLeft() + QPoint(0, -20), caption);
        return panel;
    }

    ShotCore core;
    ShotCore compactCore;
    Delay delay;
    std::vector<std::pair<QPoint, QString>> captions;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const auto back = core.colours.GGKPanKou_BackColor();
        const QColor backdrop = back && back->red < 0.5 ? QColor(40, 40, 44) : QColor(220, 220, 224);
        painter.fillRect(rect(), backdrop);
        const QColor ink = backdrop.lightness() < 128 ? QColor(220, 220, 220) : QColor(60, 60, 60);
        for (const auto& [at, text] : captions) drawAtMyPoint(painter, text, at, kivFontOfSize(13, false), 0, ink);
    }
};

EKivSinHqInfo Quote(const char* name, float close, float now, int setcode) {
    EKivSinHqInfo r;
    r.gpname = QString::fromUtf8(name);
    r.setcode = setcode;
    r.hqdate = 20240517;
    r.hqtime = 103000;
    r.xsflag = 2;
    r.closeP = close;
    r.nowP = now;
    r.openP = close * 1.004f;
    r.maxP = now * 1.012f;
    r.minP = close * 0.991f;
    r.fjj = (r.maxP + r.minP) / 2;
    r.volume = 23874512;
    r.amount = 2.4765e8f;
    r.nowVol = 312;
    r.inside = 11020331;
    r.outside = 12854181;
    r.ActiveCapital = 2935208;
    r.J_zgb = 2935208;
    r.J_zsz = r.J_zgb * 10000.0f * now;
    r.hsl = 0.81f;
    r.liangbi = 1.12f;
    r.wb = 23.5f;
    r.J_syl = 5.12f;
    r.J_syl_sta = 4.96f;
    r.J_syl_tim = 5.31f;
    r.J_jzc = 21.3f;
    r.fztj = close * 1.1f;
    r.fdtj = close * 0.9f;
    r.belonghy = 1;
    r.hyzaf = 1.26f;
    r.buyP = {now - 0.01f};
    r.buyV = {1820u};
    r.sellP = {now};
    r.sellV = {946u};
    return r;
}

std::unique_ptr<QWidget> First(const QString& skin) {
    auto page = std::make_unique<Page>(skin);
    EKivSinHqInfo share = Quote("浦发银行", 7.86f, 7.97f, 1);
    share.zqflag = 0x4 | 0x2;
    page->add(QStringLiteral("600000"), 1, share, QStringLiteral("A股 (行业)"), 0, 0);
    EKivSinHqInfo hk = Quote("腾讯控股", 368.2f, 362.4f, 31);
    hk.belonghy = 17;
    page->add(QStringLiteral("00700"), 31, hk, QStringLiteral("港股 (扩展列)"), 1, 0);
    EKivSinHqInfo index = Quote("银行指数", 2031.4f, 2048.9f, 1);
    index.zsflag = 1;
    index.buyV = {31u};
    index.sellV = {7u};
    page->add(QStringLiteral("880301"), 1, index, QStringLiteral("板块指数"), 2, 0);
    EKivSinHqInfo option = Quote("50ETF购6月2600", 0.1532f, 0.1618f, 8);
    option.xsflag = 4;
    option.qq_xqj = 2.6f;
    option.qq_expiredate = 20240626;
    option.qq_bddm = 1510050;
    option.volInstock = 182340;
    option.preVolInstock = 179021;
    option.clearPrice = 0.1532f;
    auto* panel = page->add(QStringLiteral("10007001"), 8, option, QStringLiteral("期权"), 3, 0);
    panel->OnHQMmpRecive2({{"XSFLAG", "3"},
                           {"SETCODE", "1"},
                           {"ZQSETCODE", "1"},
                           {"ZQNAME", "50ETF"},
                           {"ZQCODE", "510050"},
                           {"CLOSE", "2.690"},
                           {"NOW", "2.712"},
                           {"TOP", "2.959"}});
    return page;
}

std::unique_ptr<QWidget> Second(const QString& skin) {
    auto page = std::make_unique<Page>(skin);
    EKivSinHqInfo transfer = Quote("新三板样本", 4.12f, 4.18f, 44);
    transfer.dspectype = 4;
    transfer.dspecstatus = 1;
    page->add(QStringLiteral("430047"), 44, transfer, QStringLiteral("新三板 (状态行)"), 0, 0);
    EKivSinHqInfo star = Quote("科创样本", 52.3f, 55.1f, 1);
    star.ksszt = 3;
    star.zqflag = 0x4 | 0x4000;
    star.dspectype = 10101;
    star.fphvol = 182300;
    page->add(QStringLiteral("688001"), 1, star, QStringLiteral("科创板 (标记)"), 1, 0);
    page->add(QStringLiteral("600036"), 1, Quote("招商银行", 33.1f, 32.7f, 1), QStringLiteral("紧凑样式"), 2, 0, true);
    auto* mini =
        new EKivBaseInfoView_mini(QRect(0, 0, 320, 120), &page->core, QStringLiteral("600036"), 0, 0, 0, &page->delay);
    mini->setParent(page.get());
    mini->setFrame(QRect(20 + 3 * 340, 40, 320, 120));
    mini->showBase(Quote("招商银行", 33.1f, 32.7f, 1), QStringLiteral("AGG"));
    page->captions.emplace_back(QPoint(20 + 3 * 340, 20), QStringLiteral("紧凑面板"));
    return page;
}

}  // namespace

KIV_SCREENSHOT(baseinfo_panel_white, "baseinfo-panel-white", QSize(1380, 520)) { return First("white"); }
KIV_SCREENSHOT(baseinfo_panel_black, "baseinfo-panel-black", QSize(1380, 520)) { return First("black"); }
KIV_SCREENSHOT(baseinfo_panel2_white, "baseinfo-panel2-white", QSize(1380, 520)) { return Second("white"); }
KIV_SCREENSHOT(baseinfo_panel2_black, "baseinfo-panel2-black", QSize(1380, 520)) { return Second("black"); }

}  // namespace baseinfo_panel_shots
