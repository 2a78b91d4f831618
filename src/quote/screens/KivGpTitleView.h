// KivGpTitleView: the one-line title bar above a security's charts: the
// code and name on the left and, right after the name, the latest price,
// the change and the change in per cent in the rising, level or falling
// colour. It asks the quote core for the security's quote when it gets a
// security and again on the user's refresh period while its owner shows
// it. An answer for another security (a late one after a change) is
// dropped.
//
// Flipped (y grows downwards). Thread-safety: main thread.
#pragma once

#include <cstdint>

#include <QRect>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include "quote/core/RelayReceivers.h"
#include "ui/config/ColourInfo.h"
#include "ui/platform/Timer.h"

class KivVCProtocol;
class NSLabel;
class PanelCore;

namespace kiv::screens {

class KivGpTitleView : public QWidget, public KivHqMmpReceiver {
    Q_OBJECT
public:
    // initWithFrame:sdk:. The core outlives the bar.
    KivGpTitleView(const QRect& frame, PanelCore* sdk, QWidget* parent = nullptr);
    ~KivGpTitleView() override;

    bool isFlipped() const { return true; }
    void setFrame(const QRect& frame);
    // Takes the first security and asks for its quote; an empty array is
    // ignored.
    void InitWithGGInfos(const QVariantList& infos);
    void ProcessTimer(bool start);
    bool timerActive() const { return m_Timer.isActive(); }
    void OnTime() { FetchBaseInfo(); }
    void FetchBaseInfo();
    // Shows a quote dictionary; false (and nothing changes) for one of at
    // most 7 entries or one of another security.
    bool TakeQuote(const QVariantMap& quote);
    void OnHQMmpRecive(const QVariantMap& result, const QVariant& option) override;
    // The price colour of a difference: up above 0, level at 0, down below
    // (and for a difference that is no number).
    KivColour GetHqColor2(float difference) const;
    void changeScheme();
    void viewWillAppear() {}
    void viewWillDisappear() {}

    KivVCProtocol* vcdelegate = nullptr;
    const QString& m_zqcode() const { return m_code; }
    const QString& m_zqname() const { return m_name; }
    std::int32_t m_setcode() const { return m_market; }
    NSLabel* m_gginfolabel() const { return m_infoLabel; }
    NSLabel* m_gghqlabel() const { return m_quoteLabel; }

private:
    void showName();
    // The quote label's frame right after the measured name.
    void placeQuoteLabel();

    PanelCore* m_SDKDelegate;
    NSLabel* m_infoLabel;
    NSLabel* m_quoteLabel;
    std::int32_t m_market = 0;
    QRect m_rect;
    QString m_code;
    QString m_name;
    kiv::platform::Timer m_Timer;
};

}  // namespace kiv::screens
