// KIVCoreSDKDelegateios: the services the quote core offers the screens
// and the models of the user interface (skin switches, live views, the
// formula engine). The quote core implements it; holders do not own it.
//
// Each screen family adds here the operations its own screens call; tests
// use fakes.
//
// Thread-safety: main thread.
#pragma once

class KIVCoreSDKDelegateios {
public:
    virtual ~KIVCoreSDKDelegateios() = 0;
};

inline KIVCoreSDKDelegateios::~KIVCoreSDKDelegateios() = default;
