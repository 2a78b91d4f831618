#include "ScreenTreeFixture.h"

#include <QCoreApplication>

namespace kivtest {

QStringList& screenLog() {
    static QStringList log;
    return log;
}

QString describe(const QString& id, const QVariantMap& msg) {
    const QString mark = msg.value("KEY_MSG_DIRECTION").toString();
    const QString shown = mark == "MSG_DIRECTION_CONVERGE" ? "up" : mark == "MSG_DIRECTION_DELIVER" ? "down" : "-";
    return id + " " + msg.value("MSGTYPE").toString() + " " + shown;
}

FakeScreen::FakeScreen(QString name, KIVCoreSDKDelegate* delegate, const KivItemInfoPtr& item,
                       const std::optional<QVariantMap>& param)
    : KivMacBaseViewController(delegate, item, param), className(std::move(name)) {
    screenLog().append("made " + id());
}

void FakeGGScreen::InitWithGGInfos(const QVariantList& infos) {
    lastInfos = infos;
    screenLog().append(id() + " gg " + infos.value(0).toMap().value("ZQCODE").toString());
}

void RecordingTab::InitWithGGInfos(const QVariantList& infos) {
    screenLog().append(iteminfo()->itemID() + " gg " + infos.value(0).toMap().value("ZQCODE").toString());
    KivTabViewController::InitWithGGInfos(infos);
}

const char* const kSingleSecurityClasses[] = {
    "KivGGViewController",  "KivFxtViewController",   "KivFxtZhViewController",
    "KivZstViewController", "KivFxZstViewController", "KivTickViewController",
    "KivMmpViewController", "KivWebViewController",   nullptr};
const char* const kOtherScreenClasses[] = {"KivMGViewController",
                                           "KivZXGViewController",
                                           "KivBaseInfoViewController",
                                           "KivStockConnectViewController",
                                           "KivObserveViewController",
                                           "KivZxgComboController",
                                           "KivGgComboController",
                                           "KivZxComboController",
                                           "KivJyComboController",
                                           "KivGgInfoComboController",
                                           nullptr};

TestHost::TestHost(bool recordingContainers) {
    KivViewFactory& factory = viewFactory();
    if (recordingContainers) {
        factory.RegisterViewClass("KivTabViewController", KivViewFactory::creatorOf<RecordingTab>());
        factory.RegisterViewClass("KivViewLayoutViewController",
                                  KivViewFactory::creatorOf<Recording<KivViewLayoutViewController>>());
        factory.RegisterViewClass("KivScrollViewController",
                                  KivViewFactory::creatorOf<Recording<KivScrollViewController>>());
    }
    for (const char* const* name = kSingleSecurityClasses; *name; ++name)
        factory.RegisterViewClass(*name, fakeCreator<FakeGGScreen>(*name));
    for (const char* const* name = kOtherScreenClasses; *name; ++name)
        factory.RegisterViewClass(*name, fakeCreator<FakeScreen>(*name));
    KivMacCore::KivMacCore_Init(*this);
}

std::string layoutWith(const std::string& items) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><UI><Nav><Frame FirstItem=\"PAGE\">\n" + items +
           "\n</Frame></Nav></UI></Root>\n";
}

ScreenTree::ScreenTree(const std::string& layoutXml, bool recordingContainers) : m_host(recordingContainers) {
    m_home.write("syscfg/UIConfig.xml", layoutXml);
    m_layout = std::make_unique<FrameConfigInfo>();
    m_host.setFci(m_layout.get());
    screenLog().clear();
}

std::unique_ptr<KivMacBaseViewController> ScreenTree::build(const QString& id, QSize size) {
    auto screen = m_host.CreateViewController(item(id), std::nullopt);
    // Shown, so that every resize reaches the layout at once.
    if (screen) {
        screen->view()->resize(size);
        screen->view()->show();
    }
    return screen;
}

namespace {

std::vector<KivMacBaseViewController*> childrenOf(KivMacBaseViewController& screen) {
    if (auto* tab = dynamic_cast<KivTabViewController*>(&screen)) {
        std::vector<KivMacBaseViewController*> built;
        for (int i = 0; i < tab->slotCount(); ++i) built.push_back(tab->slotAt(i));
        return built;
    }
    if (auto* split = dynamic_cast<KivViewLayoutViewController*>(&screen)) return split->viewControllers();
    if (auto* scroll = dynamic_cast<KivScrollViewController*>(&screen)) return scroll->viewControllers();
    return {};
}

}  // namespace

KivMacBaseViewController* findController(KivMacBaseViewController& root, const QString& id) {
    if (root.iteminfo() && root.iteminfo()->itemID() == id) return &root;
    for (KivMacBaseViewController* child : childrenOf(root))
        if (child)
            if (KivMacBaseViewController* found = findController(*child, id)) return found;
    return nullptr;
}

FakeScreen* findScreen(KivMacBaseViewController& root, const QString& id) {
    return dynamic_cast<FakeScreen*>(findController(root, id));
}

QVariantMap message(const QString& type, const QVariantMap& extra) {
    QVariantMap msg = extra;
    msg.insert("MSGTYPE", type);
    return msg;
}

QVariantMap security(const QString& code, qulonglong setcode) {
    return QVariantMap{{"ZQCODE", code}, {"ZQSETCODE", setcode}};
}

}  // namespace kivtest
