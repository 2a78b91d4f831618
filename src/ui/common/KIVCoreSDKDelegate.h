// KIVCoreSDKDelegate: the services the application delegate (the shell)
// offers the screens. Every item view controller and every shared window
// controller holds one, not owned; the delegate outlives them.
//
// Each screen family adds here the operations its own screens call; the
// shell implements them and tests use fakes.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <optional>

#include <QRect>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class FrameConfigInfo;
class KIVCoreSDKDelegateios;
class KivItemInfo;
class KivMacBaseViewController;
class KivVCProtocol;
class SessionMgrBridge;

class KIVCoreSDKDelegate {
public:
    virtual ~KIVCoreSDKDelegate() = 0;

    // Shows the keyboard wizard (the security search panel) in front, its
    // group name set when gname is not empty, its input primed with chars.
    // nFlag is not used.
    virtual void PopKeyGuy(int nFlag, const QString& gname, const QString& chars) = 0;
    // The watch-list group the keyboard wizard adds into from now on.
    virtual void SetKeyGuyGroup(const QString& gname) { static_cast<void>(gname); }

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

    // ---- The screen tree ----

    // The view factory: a new item view controller for the layout item
    // (not yet shown, owned by the caller), or null when no screen answers
    // the item. param goes to "Custom" screens only.
    virtual std::unique_ptr<KivMacBaseViewController> CreateViewController(const std::shared_ptr<KivItemInfo>& item,
                                                                           const std::optional<QVariantMap>& param) = 0;
    // Offers msg to the sender's parent (delegate) marked as converging;
    // false, sending nothing, when msg is marked as delivered, the
    // delegate is null or the delegate is the sender.
    virtual bool ConvergeMsg(KivVCProtocol* sender, KivVCProtocol* delegate, const QVariantMap& msg) = 0;
    // Hands msg, marked as delivered, to screen (nothing for null).
    virtual void DeliverMsg(KivVCProtocol* screen, const QVariantMap& msg) = 0;
    // Whether the screen is one of the single-security screens.
    virtual bool IsKivMacGGViewController(const KivVCProtocol* screen) = 0;

    // ---- The main window ----

    // Switches the main window to the single-security page of the
    // security (code, market number).
    virtual void SWitchGg(const QString& code, int setcode) {
        static_cast<void>(code);
        static_cast<void>(setcode);
    }
    // The main window's content area in global screen coordinates (top-left
    // origin); empty without a main window.
    virtual QRect GetMainViewFrame() { return {}; }
    // The height of the main window's content area; 0 without a main window.
    virtual double GetMainViewHeight() { return 0; }
    // Where the main window's title strip starts its title text.
    virtual void setM_fGgtitlex(double x) { static_cast<void>(x); }
    // Ends the system configuration sheet (its Done or Cancel).
    virtual void closeSysConfig() {}

    // ---- Shared models ----

    // The screen layout; null before it is loaded.
    virtual FrameConfigInfo* fci() { return nullptr; }
    // The quote core (what KivCore's sharedInstanceios answers for this
    // delegate); null when there is none.
    virtual KIVCoreSDKDelegateios* quoteCore() { return nullptr; }
};

inline KIVCoreSDKDelegate::~KIVCoreSDKDelegate() = default;
