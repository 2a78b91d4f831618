// KivMacGG: the module of the single-stock screens. Its entry point makes
// the ten view names of the single-stock screens known to the view factory,
// in this order, each with no parameter:
//
//   "HQGG" KivGGViewController, "ZST" KivZstViewController, "FXTHERI"
//   KivFxtViewController, "FXTZH" KivFxtZhViewController, "MMP"
//   KivMmpViewController, "TICK" KivTickViewController, "SSXS"
//   KivBaseInfoViewController, "FSFX" KivFxZstViewController, "F10"
//   KivF10ViewController, "DGTLCOMBO" KivDgtlController.
//
// The classes themselves are registered by KivSingleStockScreens once the
// quote core exists (they draw on it), together with the composite screens
// of the basic module's names; the K-line item controller's class comes
// with the K-line module (KivFxtModule).
//
// Thread-safety: main thread.
#pragma once

#include <memory>

#include <QPointer>
#include <QVariant>
#include <QVariantMap>

class KivCore;
class KivCoreBaseInfoCore;
class KivScreenHost;
class KivVCProtocol;
class PanelCore;
class QObject;

class KivMacGG {
public:
    // Called once at launch after the basic module; param is not used. A
    // second call offers the same names, which the factory refuses.
    static void KivMacGG_Init(KivScreenHost& registrar, const QVariant& param = {});

    bool callfunc(const QVariantMap& msg) {
        static_cast<void>(msg);
        return false;
    }
    KivVCProtocol* vcdelegate() const;
    void setVcdelegate(KivVCProtocol* delegate);

private:
    QPointer<QObject> m_vcdelegateObject;
    KivVCProtocol* m_vcdelegate = nullptr;
};

// The classes of the single-stock screens and of the composite screens,
// over the program's quote core: the single-stock page, the combined
// K-line page, the time-share pages, the base-information panel (with its
// view), the multi-security panel, the single-stock, watch-list, quote and
// information composites and the security-information pane.
class KivSingleStockScreens {
public:
    // Registers the classes with the host's factory; core and panels (not
    // owned) outlive every screen made.
    KivSingleStockScreens(KivScreenHost& host, KivCore& core, PanelCore* panels);
    ~KivSingleStockScreens();

private:
    std::unique_ptr<KivCoreBaseInfoCore> m_baseInfoCore;
};
