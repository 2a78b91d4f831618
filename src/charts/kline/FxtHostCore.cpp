// The K-line host's quote core and shared panel window in the program.
#include "charts/kline/FxtHostParts.h"

#include <QWidget>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "charts/kline/FxtRequest.h"
#include "quote/core/KivCore.h"
#include "quote/core/QuotePushes.h"
#include "ui/common/widgets/KivSharedWindowController.h"

namespace kiv::charts {

// Passes the K-line host's calls on to the quote core it holds by reference, and its window calls
// on to the process's window controller. Settings, breed and indicator queries are plain forwards
// that keep nothing here. K-line requests instead leave through the core's session bridge, with a
// relay callback that brings the answer back into the core, and quote subscriptions go through the
// push object belonging to the same core. The panel window is reached through one stateless object
// shared by its callers.
QVariant KivCoreFxtHostCore::CenterobjectForKey(const QString& key) { return m_core.CenterobjectForKey(key); }
void KivCoreFxtHostCore::CenterSetObject(const QVariant& object, const QString& key) {
    m_core.CenterSetObject(object, key);
}
void KivCoreFxtHostCore::CenterRemoveObjectForKey(const QString& key) { m_core.CenterRemoveObjectForKey(key); }
std::optional<QVariantMap> KivCoreFxtHostCore::GetParms(const QVariantMap& request) { return m_core.GetParms(request); }
CMainCalcInterface* KivCoreFxtHostCore::GetTCalc() { return m_core.GetTCalc(); }
CustomSetting* KivCoreFxtHostCore::GetCustomSetting() { return m_core.GetCustomSetting(); }
PositionInfo* KivCoreFxtHostCore::GetPosInfo() { return m_core.GetPosInfo(); }
ColourInfo* KivCoreFxtHostCore::GetColorInfo() { return m_core.GetColorInfo(); }
ZbxxInfo* KivCoreFxtHostCore::GetZbxxInfo() const { return m_core.GetZbxxInfo(); }
bool KivCoreFxtHostCore::GetGgL2Hqflag() { return m_core.GetGgL2Hqflag(); }
QString KivCoreFxtHostCore::GetBreedTypeStr2(std::int16_t setcode, const QString& code) {
    return m_core.GetBreedTypeStr2(setcode, code);
}
// Calls a static function of the core's class, so the answer does not depend on the core held in
// m_core.
std::int16_t KivCoreFxtHostCore::getMarketTypeFromSetCode(std::int16_t setcode) {
    return KivCore::getMarketTypeFromSetCode(setcode);
}
std::optional<std::int64_t> KivCoreFxtHostCore::GetLockIndex() { return m_core.GetLockIndex(); }

// The relay is chosen before the call because the answer arrives later, apart from the return
// value: older true ends in OnHQFxtRecive1, false in OnHQFxtRecive8. Without a bridge nothing is
// sent. True only means the bridge returned a nonzero result, not that bars have arrived.
bool KivCoreFxtHostCore::CallFxtRequest(const QByteArray& body, std::uint32_t target, bool older,
                                        const QVariantMap& option) {
    SessionMgrBridge* bridge = m_core.GetSessionMgr();
    if (!bridge) return false;
    const SessionCallParam callBack =
        m_core.RelayCallBack(older ? &KivCore::OnHQFxtRecive1 : &KivCore::OnHQFxtRecive8, option);
    return bridge->CallRedirectJob(kFxtFuncID, target, 0, body, HQCacheReqParam{}, false, 0, callBack) != 0;
}

// True says that this core takes such requests; it tells nothing about whether this one succeeds.
bool KivCoreFxtHostCore::FetchHqInfo(std::int32_t setcode, const QString& code, std::int32_t mmpnum, QObject* dest,
                                     const QVariant& param) {
    m_core.FetchHqInfo(setcode, code, mmpnum, dest, param);
    return true;
}

EKivGetData* KivCoreFxtHostCore::GetFxtColorData() { return m_core.GetFxtColorData(); }
const timecfgInfo* KivCoreFxtHostCore::GetTimeCfgInfo() { return m_core.GetTimeCfgInfo(); }

void KivCoreFxtHostCore::SubscribeQuotes(QObject* receiver, std::int16_t setcode, const QString& code,
                                         std::function<void(const EKivSinHqInfo&)> listener) {
    KivQuotePushes::Of(m_core).Subscribe(receiver, setcode, code, std::move(listener));
}

void KivCoreFxtHostCore::RenewQuotes() { KivQuotePushes::Of(m_core).Renew(); }
// Hands out the core itself instead of the default, this adapter, so a chart made with it calls
// the core directly and overrides here do not see those calls.
KIVCoreSDKDelegateios* KivCoreFxtHostCore::chartDelegate() { return &m_core; }

namespace {

class SharedWindow final : public FxtPanelWindow {
public:
    void SetWindowFrame(const QRect& frame) override { w().SetWindowFrame(frame); }
    void SetWindowTitle(const QString& title) override { w().SetWindowTitle(title); }
    void setM_delegate(KivWndDelegate* delegate) override { w().setM_delegate(delegate); }
    void RunFeModal(QWidget* view) override { w().RunFeModal(view); }
    void RunFeModal_NoCenter(QWidget* view) override { w().RunFeModal_NoCenter(view); }
    void CloseWindow() override { w().CloseWindow(); }

private:
    // Asked for again on every call, so no controller pointer is kept between calls.
    static KivWindowController& w() { return *KivWindowController::sharedInstance(); }
};

}  // namespace

// The static is built on the first call and holds no state; the controller is not touched until a
// window method runs.
FxtPanelWindow& SharedFxtPanelWindow() {
    static SharedWindow window;
    return window;
}

}  // namespace kiv::charts
