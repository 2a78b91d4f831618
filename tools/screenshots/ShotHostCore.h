// The quote core of the time-share host in screenshots: the models of one
// skin over the local market of a Friday afternoon, and a request sender
// the market answers at once.
#pragma once

#include <filesystem>

#include "formula/main_calc_interface.h"
#include "market/Market.h"
#include "quote/core/RelayReceivers.h"
#include "quote/core/timecfgInfo.h"
#include "quote/panels/PanelCore.h"
#include "quote/panels/PanelRequest.h"
#include "screenshots/screens/ShotMarket.h"
#include "screenshots/ShotSkin.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/config/PositionInfo.h"

namespace kivshots {

// The models of one skin over the market: breeds by kind, trading hours
// and the formula engine of the home folder, quotes for the title bar.
class HostShotCore : public PanelCore {
public:
    explicit HostShotCore(const QString& skin) : data(EKivGetData::initWithScheme(skin)) {
        kivshots::UseSkin(skin);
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
        const market::Security* s = FridayAfternoonMarket().Universe().Find(nSetcode, code.toStdString());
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
        const market::Security* s = FridayAfternoonMarket().Universe().Find(setcode, code.toStdString());
        auto* receiver = dynamic_cast<KivHqMmpReceiver*>(dest);
        if (!s || !receiver) return false;
        const market::Quote q = FridayAfternoonMarket().Data().QuoteAt(*s, FridayAfternoonMarket().Answers().Now(), 0);
        receiver->OnHQMmpRecive({{"ZQCODE", code},
                                 {"ZQSETCODE", s->m_nSetcode},
                                 {"SETCODE", s->m_nSetcode},
                                 {"ZQNAME", QString::fromStdString(s->m_strName)},
                                 {"XSFLAG", s->m_nDecimals},
                                 {"NOW", q.Price()},
                                 {"CLOSE", q.m_fPrevClose},
                                 {"TOP", q.m_fHigh}},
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
inline kiv::panels::PanelRequestSender Answering() {
    return [](const kiv::panels::PanelRequest& r) {
        const market::Reply reply = FridayAfternoonMarket().Answers().Redirect(
            static_cast<int>(r.nFuncID), r.data.toStdString(), static_cast<int>(r.nTarget));
        if (r.callBack.Sel)
            r.callBack.Sel(
                QVariantMap{{"ERR_CODE", reply.m_nError}, {"KEY_DATA", QByteArray::fromStdString(reply.m_body)}},
                r.callBack.Param);
        return true;
    };
}

}  // namespace kivshots
