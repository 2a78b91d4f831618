// KivF10ViewController: the F10 company-information screen (view name
// "F10"). Its view is the F10 text view; the container hands it the
// security with InitWithGGInfos and its appearance, which registers and
// unregisters the view for answers.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <memory>

#include <QPointer>
#include <QString>

#include "ui/common/KivVCProtocol.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "web/EUF10.h"

class CustomSetting;

class F10Host;

class KivF10ViewController : public KivMacBaseViewController, public KivGGInfosReceiver, public KivMacGGViewMarker {
    Q_OBJECT

public:
    // host: the quote core as the page uses it (not owned); null takes the
    // program's core.
    KivF10ViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param,
                         F10Host* host = nullptr);
    ~KivF10ViewController() override;

    static void ActiveController() {}

    // Takes "ZQCODE" and "ZQSETCODE" of the first entry and asks for its
    // chapters; an empty list does nothing.
    void InitWithGGInfos(const QVariantList& ggInfos) override;
    void viewWillAppear();
    void viewWillDisappear();
    // Containers report appearance once, after the fact: the view is
    // registered and unregistered from these.
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void changeScheme() override;

    EUF10* m_f10() const { return m_view.data(); }
    const QString& m_zqdm() const { return m_code; }
    std::int32_t m_setcode() const { return m_market; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    std::unique_ptr<F10Host> m_ownHost;
    F10Host* m_host;
    CustomSetting* m_custom = nullptr;
    QPointer<EUF10> m_view;
    QString m_code;
    std::int32_t m_market = 0;
};
