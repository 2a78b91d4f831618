/*
 * Connects the A-share screen's abstract manager and form to the program's own model and form. The
 * two adapters mostly forward calls; what they add is wiring and lifetime. The manager is built
 * first, because the form borrows the model inside it, and each adapter owns the door object that
 * its inner part calls through. The pair maker and the breed lookup are also offered as callbacks,
 * so a screen can use them without naming these classes.
 */
#include "trade/screens/order_screens/widgets/KivAStockScreenLinks.h"

#include "quote/core/KivCore.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/order_entry/KivAStockManager.h"
#include "trade/screens/order_entry/KivMRMCQuoteCore.h"
#include "trade/screens/order_entry/OrderEntryBridgeServices.h"
#include "trade/screens/order_entry/widgets/KivMRMCControlViewController.h"
#include "trade/screens/order_screens/widgets/KivOrderScreenParts.h"
#include "ui/common/KIVCoreSDKDelegate.h"

namespace {

// Null both without a delegate and when its quote core is not a KivCore, so callers test one
// pointer for the two cases.
KivCore* quoteCoreOf(KIVCoreSDKDelegate* sdk) { return sdk ? dynamic_cast<KivCore*>(sdk->quoteCore()) : nullptr; }

class ProgramManager final : public AStockScreenManager {
public:
    explicit ProgramManager(KIVCoreSDKDelegate* sdk) {
        SessionMgrBridge* bridge = sdk ? sdk->GetSessionMgr() : nullptr;
        KivCore* core = quoteCoreOf(sdk);
        // Without a bridge the model gets a null services door below; without a quote core the
        // services still exist, but with null settings.
        if (bridge)
            m_services = std::make_unique<OrderEntryBridgeServices>(*bridge, core ? core->GetCustomSetting() : nullptr);
        m_model.setDoors(KivJyCoreV2::sharedInstance().sessionmgrPro(), m_services.get());
    }
    // The model is emptied and its timer stopped while both members still exist. The model is
    // declared after the services it points to, so it is also destroyed before them.
    ~ProgramManager() override {
        m_model.cleandata();
        m_model.cleanTimer();
    }

    KivAStockManager& model() { return m_model; }

    void setVtype(int vtype) override { m_model.setVtype(vtype); }
    void setHostType(std::uint64_t hostType) override { m_model.setHostType(hostType); }
    void setSttype(int sttype) override { m_model.setSttype(sttype); }
    void setQtype_h(int qtype) override { m_model.setQtype_h(qtype); }
    void setXyZXRZRQ(int kind) override { m_model.setXyZXRZRQ(kind); }
    void setStrJYMCGDDMFrom1114(const QString& gddm) override { m_model.setStrJYMCGDDMFrom1114(gddm); }
    void setCode(const QString& code) override { m_model.setCode(code); }
    void setExchangeNameCode(int setcode) override { m_model.setExchangeNameCode(setcode); }
    void setM_labelZQName(const QString& name) override { m_model.setM_labelZQName(name); }
    void setBkcbflag(bool star) override { m_model.setBkcbflag(star); }
    void setM_bonlyxjflag(bool limitOnly) override { m_model.setM_bonlyxjflag(limitOnly); }
    void setM_bkcbphdjflag(bool afterHours) override { m_model.setM_bkcbphdjflag(afterHours); }
    void ReinitSjwtfs() override { m_model.ReinitSjwtfs(); }
    void setB_timerStart(bool started) override { m_model.setB_timerStart(started); }
    void startData() override { m_model.startData(); }
    void timerUpdate() override { m_model.timerUpdate(); }
    void cleandata() override { m_model.cleandata(); }

private:
    std::unique_ptr<OrderEntryBridgeServices> m_services;
    KivAStockManager m_model;
};

class ProgramForm final : public AStockScreenForm {
public:
    ProgramForm(KIVCoreSDKDelegate* sdk, KivAStockManager& model) : m_model(model), m_form(sdk, nullptr, std::nullopt) {
        if (KivCore* core = quoteCoreOf(sdk)) {
            // The quote door stays owned here and the form gets a bare pointer to it.
            m_quotes = std::make_unique<KivMRMCQuoteCore>(*core);
            m_form.setQuoteDoor(m_quotes.get());
        }
    }

    QWidget* view() override { return m_form.view(); }
    void setM_fspan(float span) override { m_form.setM_fspan(span); }
    void setVp_delegate(NSViewPassValueDelegate* delegate) override { m_form.setVp_delegate(delegate); }
    void setHostType(std::uint64_t hostType) override { m_form.setHostType(hostType); }
    void setManager() override { m_form.setManager(&m_model); }
    void setNotification() override { m_form.setNotification(); }
    void ReInitBjfsMenu() override { m_form.ReInitBjfsMenu(); }
    void ReShowBjfs() override { m_form.ReShowBjfs(); }
    void initData() override { m_form.initData(); }
    void SetZqInfo(const QVariantMap& security) override { m_form.SetZqInfo(security); }
    void ChangeWtPrice(const QString& price) override { m_form.ChangeWtPrice(price); }
    void cleandata() override { m_form.cleandata(); }
    void changeScheme() override { m_form.changeScheme(); }

    KivMRMCControlViewController& form() { return m_form; }

private:
    // Owned by the ProgramManager of the same pair, which has to live as long as this form uses
    // the model.
    KivAStockManager& m_model;
    std::unique_ptr<KivMRMCQuoteCore> m_quotes;
    // Must stay below m_quotes: members are destroyed in reverse order, so the form goes before
    // the quote door it points to.
    KivMRMCControlViewController m_form;
};

}  // namespace

AStockScreenPair MakeAStockScreenPair(KIVCoreSDKDelegate* sdk) {
    auto manager = std::make_unique<ProgramManager>(sdk);
    auto form = std::make_unique<ProgramForm>(sdk, manager->model());
    // Moving the unique_ptr passes on ownership but leaves the manager at its address, so the
    // form's reference to the model stays valid.
    return {std::move(manager), std::move(form)};
}

KivMRMCControlViewController* ProgramOrderForm(AStockScreenForm* form) {
    auto* program = dynamic_cast<ProgramForm*>(form);
    return program ? &program->form() : nullptr;
}

QString AStockBreedOf(KIVCoreSDKDelegate* sdk, int setcode, const QString& code) {
    KivCore* core = quoteCoreOf(sdk);
    return core ? core->GetBreedTypeStr2(static_cast<std::int16_t>(setcode), code) : QString();
}

KivOrderScreenParts ProgramOrderScreenParts() {
    KivOrderScreenParts parts;
    // The creators not set here stay empty std::functions; calling an empty one throws, so users
    // test them first.
    parts.makeAStockPair = &MakeAStockScreenPair;
    parts.breedOf = &AStockBreedOf;
    return parts;
}
