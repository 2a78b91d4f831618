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

#include <QString>
#include <QVariantMap>

class FrameConfigInfo;
class KIVCoreSDKDelegateios;
class KivItemInfo;
class KivMacBaseViewController;
class KivVCProtocol;

class KIVCoreSDKDelegate {
public:
    virtual ~KIVCoreSDKDelegate() = 0;

    // Shows the keyboard wizard (the security search panel) in front, its
    // group name set when gname is not empty, its input primed with chars.
    // nFlag is not used.
    virtual void PopKeyGuy(int nFlag, const QString& gname, const QString& chars) = 0;

    // ---- The screen tree ----

    // The view factory: a new item view controller for the layout item
    // (not yet shown, owned by the caller), or null when no screen answers
    // the item. param goes to "Custom" screens only.
    virtual std::unique_ptr<KivMacBaseViewController> CreateViewController(
        const std::shared_ptr<KivItemInfo>& item, const std::optional<QVariantMap>& param) = 0;
    // Offers msg to the sender's parent (delegate) marked as converging;
    // false, sending nothing, when msg is marked as delivered, the
    // delegate is null or the delegate is the sender.
    virtual bool ConvergeMsg(KivVCProtocol* sender, KivVCProtocol* delegate, const QVariantMap& msg) = 0;
    // Hands msg, marked as delivered, to screen (nothing for null).
    virtual void DeliverMsg(KivVCProtocol* screen, const QVariantMap& msg) = 0;
    // Whether the screen is one of the single-security screens.
    virtual bool IsKivMacGGViewController(const KivVCProtocol* screen) = 0;

    // ---- Shared models ----

    // The screen layout; null before it is loaded.
    virtual FrameConfigInfo* fci() { return nullptr; }
    // The quote core (what KivCore's sharedInstanceios answers for this
    // delegate); null when there is none.
    virtual KIVCoreSDKDelegateios* quoteCore() { return nullptr; }
};

inline KIVCoreSDKDelegate::~KIVCoreSDKDelegate() = default;
