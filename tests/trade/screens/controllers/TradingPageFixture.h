// The trading page's bench: the trading core's test bench, accounts of
// both kinds, a recorder of the notifications the page posts and hears,
// fake tab children and a fake lock view.
#pragma once

#include <memory>
#include <vector>

#include <QStringList>
#include <QVariantMap>

#include "trade/screens/controllers/KivJyComboController.h"
#include "trade/core/TradeCoreFixture.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace tradingpage {

// The page's tab container stand-in: counts what it is told.
class FakeTabs : public KivMacBaseViewController {
public:
    using KivMacBaseViewController::KivMacBaseViewController;
    void viewDidAppear() override { ++appeared; }
    void viewDidDisappear() override { ++disappeared; }
    void changeScheme() override { ++schemes; }
    int appeared = 0;
    int disappeared = 0;
    int schemes = 0;
};

class FakeLock : public KivJyLockView {
public:
    using KivJyLockView::KivJyLockView;
    void changeScheme() override { ++schemes; }
    void onviewWillAppear() override { ++appeared; }
    int schemes = 0;
    int appeared = 0;
};

// An account of the given kind: name, main fund account and sub accounts.
inline std::shared_ptr<KivTC50ClientInfo> Account(std::int32_t session, const QString& number, const QString& name,
                                                  int hostType, const QString& password = QStringLiteral("111111"),
                                                  const QStringList& subs = {}) {
    tradetest::ClientSpec spec;
    spec.session = session;
    spec.account = number;
    spec.hostType = hostType;
    spec.password = password;
    auto client = tradetest::MakeClient(spec);
    ZHInfo khh = *client->khh();
    khh.setAccountname(name);
    client->setKhh(khh);
    ZHInfo main = *client->mainzjzh();
    main.setAccount(number);
    main.setAccountname(name);
    main.setXyjyflag(hostType);
    client->setMainzjzh(main);
    for (const QString& sub : subs) {
        ZHInfo record;
        record.setAccount(sub);
        client->subzjzhList().push_back(record.copy());
    }
    return client;
}

class TradingPageTest : public tradetest::TradeCoreTest {
protected:
    TradingPageTest() {
        for (const char* name :
             {kiv::notifications::MSG_LOGIN_OK, kiv::notifications::MSG_GGHQ_TITLE, kiv::notifications::MSG_JY_LOCKED})
            kiv::platform::NotificationCenter::defaultCenter().addObserver(
                &observer, QString::fromLatin1(name),
                [this](const kiv::platform::Notification& note) { posted.push_back(note); });
    }

    KivJyComboParts Parts() {
        KivJyComboParts parts;
        parts.makeTabs = [this](KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item) {
            auto tabs = std::make_unique<FakeTabs>(sdk, item, std::nullopt);
            tabsMade.push_back(tabs.get());
            return std::unique_ptr<KivMacBaseViewController>(std::move(tabs));
        };
        parts.makeLockView = [this](const QRect& frame, KIVCoreSDKDelegate*, int hostType) -> KivJyLockView* {
            auto* lock = new FakeLock;
            lock->setGeometry(frame);
            lockHostTypes.push_back(hostType);
            return lock;
        };
        parts.popTradeLogin = [this](int hostType) {
            ++popups;
            popupHostTypes.push_back(hostType);
        };
        parts.dealTradeMenu = [this] { tradeMenus.push_back(posted.size()); };
        return parts;
    }

    // A trading page of that item id, its view loaded and sized.
    std::unique_ptr<KivJyComboController> Page(const QString& itemID, QSize size = {900, 600}) {
        auto item = std::make_shared<KivItemInfo>();
        item->setItemID(itemID);
        auto page = std::make_unique<KivJyComboController>(nullptr, item, std::nullopt, Parts(), Core());
        page->view()->resize(size);
        page->viewDidLayout();
        return page;
    }

    // Logs an account in as the login road does: added, made active, told.
    void LogIn(const std::shared_ptr<KivTC50ClientInfo>& client) {
        Core().AddClient(*client);
        const auto& input = *client->inputsave();
        Core().SetActiveClientInfo(client->qsid(), input.account(), input.hostType(), input.accoutType(),
                                   input.virtualbranchId(), false);
        kiv::platform::NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(kiv::notifications::MSG_LOGIN_OK));
    }

    static void Post(const char* name, const QVariant& object = {}) {
        kiv::platform::NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name), object);
    }

    int Count(const char* name) const {
        int n = 0;
        for (const auto& note : posted) n += note.name == QLatin1String(name);
        return n;
    }

    QObject observer;
    std::vector<kiv::platform::Notification> posted;
    std::vector<FakeTabs*> tabsMade;
    std::vector<int> lockHostTypes;
    std::vector<std::size_t> tradeMenus;  // notifications posted before each
    int popups = 0;
    std::vector<int> popupHostTypes;
};

}  // namespace tradingpage
