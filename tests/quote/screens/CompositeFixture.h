// Fakes of the composite screens' tests: a host whose view factory makes
// recording children of any class (except those a test leaves out), a
// screen layout read from a temporary home, and the log of what the
// children were told, in order.
#pragma once

#include <memory>
#include <set>
#include <string>

#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include "support/ui/TempHome.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/common/widgets/KivViewClassFactory.h"
#include "ui/config/FrameConfigInfo.h"

namespace combotest {

// "<class>:<item> <what>": "gg <ZQCODE>[ zoom]" for InitWithGGInfos (with
// "zoom" when ZOOMFLAG is "1"), "msg <MSGTYPE>" for OnPushVC, "appear",
// "disappear", "scheme", "select <i>", "resize".
QStringList& log();
// The log entries that start with prefix.
QStringList logOf(const QString& prefix);

// A child screen of any class; it records what reaches it.
class Child : public KivMacBaseViewController, public KivGGInfosReceiver, public KivTabContainerScreen {
public:
    Child(QString className, KIVCoreSDKDelegate* delegate, const KivItemInfoPtr& item);
    const QString className;
    QString name() const;
    QVariantList lastInfos;
    void InitWithGGInfos(const QVariantList& infos) override;
    void OnPushVC(const QVariantMap& msg) override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;
    void SelectIndex(int index) override;
    void ResetViewSize() override;
    // Sends msg to the child's message delegate, as a screen does.
    void send(const QVariantMap& msg);
};

class Host : public KIVCoreSDKDelegate, public KivViewClassFactory {
public:
    // A layout holding these frame items.
    explicit Host(const std::string& frameItems);
    ~Host() override;

    void PopKeyGuy(int, const QString&, const QString&) override {}
    std::unique_ptr<KivMacBaseViewController> CreateViewController(const std::shared_ptr<KivItemInfo>&,
                                                                   const std::optional<QVariantMap>&) override {
        return nullptr;
    }
    std::unique_ptr<KivMacBaseViewController> CreateViewControllerOfClass(
        const QString& className, const std::shared_ptr<KivItemInfo>& item,
        const std::optional<QVariantMap>& param) override;
    bool ConvergeMsg(KivVCProtocol*, KivVCProtocol*, const QVariantMap&) override { return false; }
    void DeliverMsg(KivVCProtocol*, const QVariantMap&) override {}
    bool IsKivMacGGViewController(const KivVCProtocol*) override { return false; }
    FrameConfigInfo* fci() override { return m_layout.get(); }
    double GetMainViewHeight() override { return mainViewHeight; }
    void setM_fGgtitlex(double x) override { titlex = x; }

    KivItemInfoPtr item(const QString& id) const { return m_layout->GetFrameItem(id); }

    double mainViewHeight = 900;
    double titlex = -1;
    // Classes no module registered: no child is made for them.
    std::set<QString> missing;

private:
    kivtest::TempHome m_home;
    std::unique_ptr<FrameConfigInfo> m_layout;
};

// The frame items of the single-stock composite: lists with the recently
// viewed list third, pages, and the pane's unit and tabs.
extern const char* const kGgComboItems;

QVariantMap message(const QString& type, const QVariantMap& extra = {});
QVariantMap security(const QString& code, int setcode);

// The child among a screen's views (by class and item), null when none.
Child* childOf(KivMacBaseViewController* child);

}  // namespace combotest
