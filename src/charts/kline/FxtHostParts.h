// What the K-line host (KivFxtView) uses beside its chart: the quote core
// as the host sees it (settings, breeds, market types, level-2 flags, lock
// index, the registry of live views and the bridge's redirect call with the
// core's relay), and the windows it opens: the indicator chooser, the
// history time-share view and the shared panel window. KivCoreFxtHostCore
// serves the first from the program's quote core; the factory makes the
// others (a part the program does not have yet is null, and the host then
// opens nothing). Tests hand the host fakes.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "ui/common/KIVCoreSDKDelegateios.h"

class EKivGetData;
class KivCore;
class KivVCProtocol;
class KivWndDelegate;
class QObject;
class QWidget;
class ZbxxInfo;
class timecfgInfo;
struct EKivSinHqInfo;

namespace kiv::charts {

class FxtHostCore : public KIVCoreSDKDelegateios {
public:
    virtual bool GetGgL2Hqflag() = 0;
    virtual QString GetBreedTypeStr2(std::int16_t setcode, const QString& code) = 0;
    virtual std::int16_t getMarketTypeFromSetCode(std::int16_t setcode) = 0;
    // The next lock index; none when the core gives none out.
    virtual std::optional<std::int64_t> GetLockIndex() = 0;
    // Sends a K-line request on the quote session (function 4654, the
    // target, no bridge, no cache) whose answer goes through the core's
    // relay of first answers (older false) or of older bars (true) with the
    // option; false when it was not submitted.
    virtual bool CallFxtRequest(const QByteArray& body, std::uint32_t target, bool older,
                                const QVariantMap& option) = 0;
    // Asks the quote of a security for dest (OnHQMmpRecive); false when the
    // core does not answer such requests.
    virtual bool FetchHqInfo(std::int32_t setcode, const QString& code, std::int32_t mmpnum, QObject* dest,
                             const QVariant& param) = 0;
    virtual EKivGetData* GetFxtColorData() = 0;
    // The delegate the chart view is made with.
    virtual KIVCoreSDKDelegateios* chartDelegate() { return this; }
    // The trading-time table; null without one.
    virtual const timecfgInfo* GetTimeCfgInfo() { return nullptr; }
    // The pushed quotes of a security for receiver, instead of what it
    // followed before (an empty code: none); and the subscriptions sent
    // again, for a link that reconnected. A core without pushes does
    // nothing.
    virtual void SubscribeQuotes(QObject* /*receiver*/, std::int16_t /*setcode*/, const QString& /*code*/,
                                 std::function<void(const EKivSinHqInfo&)> /*listener*/) {}
    virtual void RenewQuotes() {}
};

// The program's quote core; it outlives the host.
class KivCoreFxtHostCore final : public FxtHostCore {
public:
    explicit KivCoreFxtHostCore(KivCore& core) : m_core(core) {}

    QVariant CenterobjectForKey(const QString& key) override;
    void CenterSetObject(const QVariant& object, const QString& key) override;
    void CenterRemoveObjectForKey(const QString& key) override;
    std::optional<QVariantMap> GetParms(const QVariantMap& request) override;
    CMainCalcInterface* GetTCalc() override;
    CustomSetting* GetCustomSetting() override;
    PositionInfo* GetPosInfo() override;
    ColourInfo* GetColorInfo() override;
    ZbxxInfo* GetZbxxInfo() const override;
    bool GetGgL2Hqflag() override;
    QString GetBreedTypeStr2(std::int16_t setcode, const QString& code) override;
    std::int16_t getMarketTypeFromSetCode(std::int16_t setcode) override;
    std::optional<std::int64_t> GetLockIndex() override;
    bool CallFxtRequest(const QByteArray& body, std::uint32_t target, bool older, const QVariantMap& option) override;
    bool FetchHqInfo(std::int32_t setcode, const QString& code, std::int32_t mmpnum, QObject* dest,
                     const QVariant& param) override;
    EKivGetData* GetFxtColorData() override;
    KIVCoreSDKDelegateios* chartDelegate() override;
    const timecfgInfo* GetTimeCfgInfo() override;
    void SubscribeQuotes(QObject* receiver, std::int16_t setcode, const QString& code,
                         std::function<void(const EKivSinHqInfo&)> listener) override;
    void RenewQuotes() override;

private:
    KivCore& m_core;
};

// The indicator chooser of a pane.
class FxtZbChooser {
public:
    virtual ~FxtZbChooser() = default;
    virtual QWidget* view() = 0;
    virtual void setZbIndex(int index) = 0;
    virtual void Reset(bool mainPane, bool timeShare) = 0;
    virtual void setM_strbreedlb(const QString& breed) = 0;
    virtual void setVcdelegate(KivVCProtocol* vc) = 0;
};

// What the chooser tells its host.
class FxtZbChooserHost {
public:
    virtual ~FxtZbChooserHost() = default;
    virtual void OnSelFxtZb(int index) = 0;
    virtual void DoAfterChangeFxtZbParam() {}
};

// The history time-share view of one day.
class FxtHisZstView {
public:
    virtual ~FxtHisZstView() = default;
    virtual QWidget* view() = 0;
    virtual void SetZstMode(int mode) = 0;
    virtual void InitWithGGInfos(const QVariantList& infos) = 0;
    virtual void SetHisDate(int date) = 0;
    virtual void callfunc(const QVariantMap& message) = 0;
    virtual void UpdateSlide(int direction) = 0;
};

// The ex-rights list of one security.
class FxtCqcxList {
public:
    virtual ~FxtCqcxList() = default;
    virtual QWidget* view() = 0;
    virtual void setCurDate(int date) = 0;
    virtual void setM_zqdm(const QString& code) = 0;
    virtual void setM_nsetcode(int setcode) = 0;
    virtual void OnViewWillAppear() = 0;
    virtual void OnViewWillDisappear() = 0;
};

// The shared panel window (one per process).
class FxtPanelWindow {
public:
    virtual ~FxtPanelWindow() = default;
    virtual void SetWindowFrame(const QRect& frame) = 0;
    virtual void SetWindowTitle(const QString& title) = 0;
    virtual void setM_delegate(KivWndDelegate* delegate) = 0;
    virtual void RunFeModal(QWidget* view) = 0;
    virtual void RunFeModal_NoCenter(QWidget* view) = 0;
    virtual void CloseWindow() = 0;
};

// The panel window of the process: KivWindowController's.
FxtPanelWindow& SharedFxtPanelWindow();

// Makes the host's windows; a maker left empty makes nothing.
struct FxtHostFactory {
    // The chooser for the pane index, telling host (main-pane flag 1, the
    // breed label).
    std::function<std::unique_ptr<FxtZbChooser>(int zbIndex, FxtZbChooserHost* host, const QString& breed)> chooser;
    // The history time-share view; directions go to dealTheDirection2.
    std::function<std::unique_ptr<FxtHisZstView>(std::function<void(int)> dealTheDirection2)> hisZst;
    // The ex-rights list an ex-rights mark opens.
    std::function<std::unique_ptr<FxtCqcxList>()> cqcxList;
    // The panel window; empty: the process's.
    std::function<FxtPanelWindow&()> window;
    // The main screen's width, or none without a screen.
    std::function<std::optional<int>()> screenWidth;
};

}  // namespace kiv::charts
