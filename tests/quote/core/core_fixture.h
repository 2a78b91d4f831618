// Helpers of the quote core's tests: a recording host, a core made by the
// start-up on a temporary home folder, and the shipped configuration
// copied into that folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QObject>

#include "quote/core/KivCore.h"
#include "support/ui/TempHome.h"
#include "ui/common/widgets/KivMacBaseViewController.h"

namespace coretest {

// A host that answers with its own bridge and records what it is asked,
// in order; it has no screens.
class RecordingHost : public KIVCoreSDKDelegate {
public:
    void PopKeyGuy(int, const QString&, const QString&) override { calls.push_back("PopKeyGuy"); }
    std::unique_ptr<KivMacBaseViewController> CreateViewController(const std::shared_ptr<KivItemInfo>&,
                                                                   const std::optional<QVariantMap>&) override {
        calls.push_back("CreateViewController");
        return nullptr;
    }
    bool ConvergeMsg(KivVCProtocol*, KivVCProtocol*, const QVariantMap&) override { return false; }
    void DeliverMsg(KivVCProtocol*, const QVariantMap&) override {}
    bool IsKivMacGGViewController(const KivVCProtocol*) override { return false; }
    SessionMgrBridge* GetSessionMgr() override {
        calls.push_back("GetSessionMgr");
        return bridge;
    }
    QVariant GetKivSkinImg(const QString& name) override {
        calls.push_back("GetKivSkinImg:" + name.toStdString());
        return QStringLiteral("image of %1").arg(name);
    }
    QVariant GetKivSkinImg2(const QString& folder, const QString& name) override {
        calls.push_back("GetKivSkinImg2:" + folder.toStdString() + "/" + name.toStdString());
        return QStringLiteral("image of %1/%2").arg(folder, name);
    }

    SessionMgrBridge* bridge = nullptr;
    std::vector<std::string> calls;
};

// Copies files of the shipped home folder into the temporary one.
inline void CopyShipped(const kivtest::TempHome& home, std::initializer_list<const char*> relatives) {
    for (const char* relative : relatives) {
        const std::filesystem::path to = home.home() + relative;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(std::string(KIV_SOURCE_DIR) + "/home/" + relative, to,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

class CoreTest : public ::testing::Test {
protected:
    KivCore& Core() {
        if (!m_core) m_core = KivCore::Create(&host);
        return *m_core;
    }
    void Restart() { m_core.reset(); }

    kivtest::TempHome home;
    RecordingHost host;

private:
    std::unique_ptr<KivCore> m_core;
};

}  // namespace coretest
