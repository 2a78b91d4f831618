// KivSidePanelController: what the tick list (item type "TICK") and the
// order book ("MMP") beside a single-security screen share: the drawing
// component they feed, the current security, the level-2 flags, the
// refresh timer and the order-book answer.
//
// The timer runs only while the view is on screen and calls OnTime every
// nGGReflushTime seconds (a setting of 0 is raised to 1 s, so the timer
// never spins). Each request carries the security it asks for in its
// callback parameter; an answer for any other security (one asked before
// a switch) is dropped, so it never fills the new security's panel.
//
// Thread-safety: main thread (timer, bridge answers and view callbacks).
#pragma once

#include <cstdint>
#include <optional>

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "quote/panels/PanelRequest.h"
#include "quote/panels/SidePanelRules.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

class CustomSetting;
class DataFulltickComponent;
class HqResultData;
class PanelCore;
class QTimer;

class KivSidePanelController : public KivMacBaseViewController, public KivGGInfosReceiver {
    Q_OBJECT
public:
    // The core is not owned and outlives the controller.
    KivSidePanelController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                           PanelCore* core);
    ~KivSidePanelController() override;

    // Registration hook of the item classes; nothing to do.
    static void ActiveController() {}

    // Sends the panel's request for the current security (nothing without
    // a code).
    void OnTime();
    virtual void FetchMmpInfo() = 0;
    // Recomputes the level-2 flags of the current security.
    void ResetL2flag();
    // An order-book answer: the levels (one only for a Hong Kong security
    // without level 2 and for market 74 with it), the decimals and the
    // previous close, or for an index only the decimals. An error, an
    // answer too short for its levels, one without levels or one for
    // another security changes nothing.
    void OnHQMmpRecive(const QVariantMap& answer, const QVariant& option);
    // The auxiliary socket's delivery (function 4650 or 4655 by panel):
    // taken as an answer without parameter when resultStat is above 0.
    void OnReceiveData(int funcId, int reqId, const HqResultData& result);

    void changeScheme() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    bool isFlipped() const { return true; }

    // Takes the requests instead of the session bridge (tests).
    void setRequestSender(kiv::panels::PanelRequestSender sender) { m_send = std::move(sender); }

    DataFulltickComponent* component() const { return m_etick.data(); }
    PanelCore* kivcore() const { return m_core; }
    const QString& m_zqdm() const { return m_code; }
    const QString& m_zqname() const { return m_name; }
    std::int32_t m_setcode() const { return m_market; }
    std::int32_t m_ntarget() const { return m_target; }
    std::int32_t m_bLevel2() const { return m_flags.m_bLevel2; }
    std::int32_t m_babLevel2() const { return m_flags.m_babLevel2; }
    bool timerActive() const;
    int timerIntervalMs() const;

protected:
    QWidget* loadView() override;
    // The component's mode flags, set once when the view is built.
    virtual void configureComponent(DataFulltickComponent& component) = 0;
    // The function of the panel's own request, and its answer.
    virtual std::uint32_t funcID() const = 0;
    virtual void takeAnswer(const QVariantMap& answer, const QVariant& option) = 0;

    // Takes the security of the first dictionary; false for an empty list.
    bool setSecurity(const QVariantList& ggInfos);
    bool tirb() const;
    CustomSetting* custom() const;
    // The callback parameter naming the current security, and whether an
    // answer's parameter names it (an answer without parameter does).
    QVariantMap askedSecurity() const;
    bool isCurrent(const QVariant& option) const;
    // Submits a request naming the current security; its answer goes to
    // takeAnswer.
    void send(std::uint32_t nFuncID, std::uint32_t nTarget, const QByteArray& data);
    // The answer's data when it carries no error and some bytes.
    static std::optional<QByteArray> answerData(const QVariantMap& answer);

    PanelCore* m_core;
    QPointer<DataFulltickComponent> m_etick;
    QTimer* m_Timer = nullptr;
    QString m_code = QStringLiteral("");
    QString m_name;
    std::int32_t m_market = 0;
    std::int32_t m_target = 0;
    kiv::panels::Level2Flags m_flags;
    kiv::panels::PanelRequestSender m_send;
};
