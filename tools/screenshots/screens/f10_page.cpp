// The F10 company page in both skins for a Shanghai A-share of the local
// market (sixteen chapters or more), on its 财务分析 chapter in both skins,
// a bond's page of three chapters, and a page whose answer came back empty
// ("暂无数据"). The answers are the local market's, handed to the page the
// way the quote core's relays do.
#include <memory>

#include <QVBoxLayout>

#include "market/Market.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotSkin.h"
#include "ui/common/KivUtil.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/FrameConfigInfo.h"
#include "web/EUF10.h"
#include "web/F10Host.h"

namespace f10_page_shots {
namespace {

// One local market for every F10 screen, stopped after the last.
market::CMarket& Market() {
    static std::unique_ptr<market::CMarket> m;
    if (!m) {
        market::MarketOptions options;
        options.m_strHome = KivUtil::GetHomePath().toStdString();
        options.m_bLive = true;
        options.m_bTrading = false;
        options.m_bPushThread = false;
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        m->Start(&error);
        kivshots::finishers().push_back([] { m.reset(); });
    }
    return *m;
}

// Answers the page's requests from the market at once; with empty set,
// every answer is an empty dictionary.
class ShotF10Host : public F10Host {
public:
    CustomSetting* GetCustomSetting() override { return &custom; }
    std::int64_t GetLockIndex() override { return 1; }
    void CenterSetObject(QObject*, const QString&) override {}
    void CenterRemoveObjectForKey(const QString&) override {}
    bool SendF10(std::uint16_t funcId, int, const QByteArray& request, const QVariantMap& option) override {
        auto* view = qobject_cast<EUF10*>(option.value(QStringLiteral("F10VIEW")).value<QObject*>());
        if (!view) return false;
        QVariantMap answer;
        if (!empty) {
            const market::Reply reply = Market().Answers().Redirect(funcId, request.toStdString());
            answer = {{QStringLiteral("ERR_CODE"), reply.m_nError},
                      {QStringLiteral("ERR_INFO"), QString::fromLocal8Bit(reply.m_strText.c_str())},
                      {QStringLiteral("KEY_DATA"), QByteArray::fromStdString(reply.m_body)}};
        }
        if (funcId == 4211) view->OnGetF10CFG(answer, option);
        if (funcId == 4212) view->OnGetF10Txt(answer, option);
        return true;
    }
    CustomSetting custom;
    bool empty = false;
};

const market::Security& First(market::Kind kind, int nSetcode, std::size_t nChapters) {
    for (const market::Security& s : Market().Universe().All()) {
        if (s.m_kind != kind || s.m_nSetcode != nSetcode) continue;
        if (nChapters == 0 || (kind == market::Kind::kStock && (s.m_nIndex % 5 == 0) == (nChapters == 20))) return s;
    }
    return Market().Universe().All().front();
}

class F10Page : public QWidget {
public:
    F10Page(const QString& scheme, const market::Security* security, bool empty, int select) {
        kivshots::UseSkin(scheme);
        host.empty = empty;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new EUF10(QRect(0, 0, 1024, 640), &host, this);
        layout->addWidget(view);
        view->resize(1024, 640);
        const market::Security& s = security ? *security : First(market::Kind::kStock, 1, 16);
        view->getF10Data(QString::fromStdString(s.m_strCode), s.m_nSetcode, true);
        if (select > 0) view->dealSelectedTitleChange(select);
    }
    // The view goes before the host it unregisters from.
    ~F10Page() override { delete view; }

    ShotF10Host host;
    EUF10* view = nullptr;
};

// The page of a share on the chapter of that title.
std::unique_ptr<QWidget> ChapterShot(const QString& scheme, const QString& title) {
    auto page = std::make_unique<F10Page>(scheme, &First(market::Kind::kStock, 1, 16), false, 0);
    const QList<F10Title_Unit>& titles = page->view->titleValue();
    for (int k = 0; k < titles.size(); ++k)
        if (titles.at(k).sTitle == title) page->view->dealSelectedTitleChange(k);
    return page;
}

}  // namespace

KIV_SCREENSHOT(f10_finance_white, "f10-finance-white", QSize(1024, 640)) {
    return ChapterShot(QStringLiteral("white"), QStringLiteral("财务分析"));
}
KIV_SCREENSHOT(f10_finance_black, "f10-finance-black", QSize(1024, 640)) {
    return ChapterShot(QStringLiteral("black"), QStringLiteral("财务分析"));
}
KIV_SCREENSHOT(f10_page_white, "f10-page-white", QSize(1024, 640)) {
    return std::make_unique<F10Page>(QStringLiteral("white"), &First(market::Kind::kStock, 1, 20), false, 2);
}
KIV_SCREENSHOT(f10_page_black, "f10-page-black", QSize(1024, 640)) {
    return std::make_unique<F10Page>(QStringLiteral("black"), nullptr, false, 3);
}
KIV_SCREENSHOT(f10_page_three, "f10-page-three-chapters", QSize(1024, 640)) {
    return std::make_unique<F10Page>(QStringLiteral("white"), &First(market::Kind::kBond, 1, 0), false, 0);
}
KIV_SCREENSHOT(f10_page_empty, "f10-page-no-data", QSize(1024, 640)) {
    return std::make_unique<F10Page>(QStringLiteral("black"), nullptr, true, 0);
}

}  // namespace f10_page_shots
