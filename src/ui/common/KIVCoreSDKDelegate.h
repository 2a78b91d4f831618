// KIVCoreSDKDelegate: the services the application delegate (the shell)
// offers the screens. Every item view controller and every shared window
// controller holds one, not owned; the delegate outlives them.
//
// Each screen family adds here the operations its own screens call; the
// shell implements them and tests use fakes.
//
// Thread-safety: main thread.
#pragma once

#include <QString>
#include <QVariant>

class SessionMgrBridge;

class KIVCoreSDKDelegate {
public:
    virtual ~KIVCoreSDKDelegate() = 0;

    // Shows the keyboard wizard (the security search panel) in front, its
    // group name set when gname is not empty, its input primed with chars.
    // nFlag is not used.
    virtual void PopKeyGuy(int nFlag, const QString& gname, const QString& chars) = 0;

    // The host's session bridge; null when it has none.
    virtual SessionMgrBridge* GetSessionMgr() { return nullptr; }
    // A skin image by name, and by folder and name; invalid when unknown.
    virtual QVariant GetKivSkinImg(const QString& name) {
        static_cast<void>(name);
        return {};
    }
    virtual QVariant GetKivSkinImg2(const QString& folder, const QString& name) {
        static_cast<void>(folder);
        static_cast<void>(name);
        return {};
    }
};

inline KIVCoreSDKDelegate::~KIVCoreSDKDelegate() = default;
