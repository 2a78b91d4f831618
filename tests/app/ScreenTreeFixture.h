// Fakes for the screen-tree tests: recording leaf screens registered
// under the screen classes of later modules, recording subclasses of the
// containers, a host (the application delegate's screen half) and a
// temporary home holding a layout file.
#pragma once

#include <memory>
#include <optional>

#include <QStringList>
#include <QWidget>

#include "app/KivMacCore.h"
#include "app/KivScreenHost.h"
#include "app/KivScrollViewController.h"
#include "app/KivTabViewController.h"
#include "app/KivViewLayoutViewController.h"
#include "support/ui/TempHome.h"
#include "ui/config/FrameConfigInfo.h"

namespace kivtest {

// What the screens saw, in order: "<ID> <MSGTYPE> <mark>" for a message
// (mark "up", "down" or "-" for none) and "<ID> gg <ZQCODE>" for a new
// security; "made <ID>" when a leaf is built.
QStringList& screenLog();

QString describe(const QString& id, const QVariantMap& msg);

// A leaf screen of any class; className is the class it stands for.
class FakeScreen : public KivMacBaseViewController {
public:
    FakeScreen(QString className, KIVCoreSDKDelegate* delegate, const KivItemInfoPtr& item,
               const std::optional<QVariantMap>& param);
    const QString className;
    int refreshes = 0;
    int schemeChanges = 0;
    QString id() const { return iteminfo() ? iteminfo()->itemID() : QString(); }
    void OnPushVC(const QVariantMap& msg) override { screenLog().append(describe(id(), msg)); }
    void RefreshView() override { ++refreshes; }
    void changeScheme() override { ++schemeChanges; }
    // Sends msg upwards, as a screen does.
    void send(const QVariantMap& msg) {
        if (KivVCProtocol* parent = vcdelegate()) parent->OnPushVC(msg);
    }
};

// A single-security screen that takes new securities.
class FakeGGScreen : public FakeScreen, public KivGGInfosReceiver, public KivMacGGViewMarker {
public:
    using FakeScreen::FakeScreen;
    QVariantList lastInfos;
    void InitWithGGInfos(const QVariantList& infos) override;
};

// Records what reaches a container, then lets it work.
template <class Container>
class Recording : public Container {
public:
    using Container::Container;
    void OnPushVC(const QVariantMap& msg) override {
        screenLog().append(describe(this->iteminfo()->itemID(), msg));
        Container::OnPushVC(msg);
    }
};
class RecordingTab : public Recording<KivTabViewController> {
public:
    using Recording<KivTabViewController>::Recording;
    void InitWithGGInfos(const QVariantList& infos) override;
};

// Takes messages sent to a container's parent.
class ParentProbe : public QObject, public KivVCProtocol {
public:
    QList<QVariantMap> received;
    void OnPushVC(const QVariantMap& msg) override { received.append(msg); }
};

// The creator of a fake screen class standing for className.
template <class Screen>
KivViewCreator fakeCreator(const QString& className) {
    return [className](KIVCoreSDKDelegate* delegate, const KivItemInfoPtr& item,
                       const std::optional<QVariantMap>& param) {
        return std::unique_ptr<KivMacBaseViewController>(std::make_unique<Screen>(className, delegate, item, param));
    };
}

// The classes the fakes stand for.
extern const char* const kSingleSecurityClasses[];
extern const char* const kOtherScreenClasses[];

class TestHost : public KivScreenHost {
public:
    // With recording, the containers are the recording subclasses.
    explicit TestHost(bool recordingContainers);
    QStringList wizard;
    void PopKeyGuy(int, const QString&, const QString& chars) override { wizard.append(chars); }
};

// A temporary home with a layout file, its model and a host.
class ScreenTree {
public:
    explicit ScreenTree(const std::string& layoutXml, bool recordingContainers = true);
    FrameConfigInfo& layout() { return *m_layout; }
    TestHost& host() { return m_host; }
    const TempHome& home() const { return m_home; }
    KivItemInfoPtr item(const QString& id) const { return m_layout->GetFrameItem(id); }
    // The screen of the frame item, its view loaded, sized and shown.
    std::unique_ptr<KivMacBaseViewController> build(const QString& id, QSize size = QSize(1000, 600));

private:
    TempHome m_home;
    std::unique_ptr<FrameConfigInfo> m_layout;
    TestHost m_host;
};

// A layout file with one frame holding these items.
std::string layoutWith(const std::string& items);

// The fake leaf under a container, by item ID (depth-first over the
// built screens).
FakeScreen* findScreen(KivMacBaseViewController& root, const QString& id);
// Any built screen by item ID.
KivMacBaseViewController* findController(KivMacBaseViewController& root, const QString& id);

QVariantMap message(const QString& type, const QVariantMap& extra = {});
QVariantMap security(const QString& code, qulonglong setcode);

}  // namespace kivtest
