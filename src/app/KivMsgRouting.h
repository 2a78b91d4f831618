// Message routing between the screens of one page. A message climbs from
// its sender to the page's root (converges), then goes down to every
// screen below the root (is delivered); a delivered message never climbs
// again, so each screen sees it once, marked "MSG_DIRECTION_DELIVER".
// "GGVIEW" reaches single-security screens through InitWithGGInfos and the
// others as a delivered message.
//
// Thread-safety: main thread; synchronous (the whole subtree has seen a
// message when the call returns).
#pragma once

#include <vector>

#include <QVariantMap>

#include "ui/common/KivVCProtocol.h"

class KIVCoreSDKDelegate;
class KivMacBaseViewController;

// Passes a copy of msg marked "MSG_DIRECTION_CONVERGE" to delegate, unless
// msg is marked "MSG_DIRECTION_DELIVER", delegate is null or is the sender;
// true when it was passed.
bool ConvergeMsg(KivVCProtocol* sender, KivVCProtocol* delegate, const QVariantMap& msg);
// Passes a copy of msg marked "MSG_DIRECTION_DELIVER" to screen (nothing
// for null).
void DeliverMsg(KivVCProtocol* screen, const QVariantMap& msg);
// Whether screen is a single-security screen (KivMacGGViewMarker).
bool IsKivMacGGViewController(const KivVCProtocol* screen);

// The container's relay (split, scroll and tab containers): offers msg to
// the container's vcdelegate; when it does not climb, a "GGVIEW" sets the
// container's current security from "PARAM0", then every child in order
// gets InitWithGGInfos([PARAM0]) when it is a single-security screen that
// takes it (and, with shownOnly, only while its view is shown: alpha 1
// inside a parent view), and the delivered message otherwise. Null
// children are skipped.
void RelayContainerMsg(KIVCoreSDKDelegate& sdk, KivMacBaseViewController& container,
                       const std::vector<KivMacBaseViewController*>& children, const QVariantMap& msg, bool shownOnly);

// Whether the controller's view is the one shown in its container: alpha
// exactly 1 and inside a parent view.
bool IsShownChild(KivMacBaseViewController& child);
