// KivKcbPhZst: the chart of a STAR-market security's after-hours
// fixed-price trades: one volume bar per minute from 15:04 to 15:29, the
// value axis on the left, minute labels below and, in the title row, the
// last trade's minute and price and the number of trades.
//
// It asks for the trades itself (function 4643) almost at once after
// viewWilAppear and then every nHQReflushTime seconds (at least one),
// while its alpha is not 0. The refresh stops on viewWilDisAppear, with
// the chart, and while the chart is hidden (its window closed); shown
// again before viewWilDisAppear, it resumes.
//
// The view is flipped (y grows downwards).
//
// Thread-safety: main thread; dataCondition guards the trade list.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include "quote/panels/records/TickInfo.h"

class EKivGetData;
class HqResultData;
class KivVCProtocol;
class PanelCore;
class QTimer;

class KivKcbPhZst : public QWidget {
    Q_OBJECT
public:
    // initWithFrame:getdata:kivCoreSDKDelegate:. Neither the colour store
    // nor the core is owned; both outlive the chart.
    KivKcbPhZst(const QRect& frame, EKivGetData* getdata, PanelCore* sdk, QWidget* parent = nullptr);
    ~KivKcbPhZst() override;

    void setFrame(const QRect& frame);
    // Empties the chart and starts asking.
    void viewWilAppear();
    // Stops asking.
    void viewWilDisAppear();
    void ProcessTimerInfo();
    void OnTime();
    void FetchPhzstInfo();
    // The bridge's answer (option unused).
    void OnPhZstReceive(const QVariantMap& answer, const QVariant& option);
    // An answer of the auxiliary socket (function 4643 only).
    void OnReceiveData(int funcId, int reserved, const HqResultData& result);
    // Takes a new trade list and sums it by minute.
    void ShowPhzst(const std::vector<TickInfo>& trades);
    void drawRect(QPainter& painter, const QRectF& rect);

    std::int16_t m_setcode = 0;
    QString m_zqdm;
    KivVCProtocol* vcdelegate = nullptr;

    static constexpr float m_titleheight = 35;
    static constexpr float m_fleftblank = 50;
    static constexpr float m_frightblank = 10;
    static constexpr float m_ftimeheight = 25;

    const std::array<std::int64_t, 35>& m_nphvol() const { return m_vol; }
    std::int64_t m_nmaxvol() const { return m_maxvol; }
    float m_flastprice() const { return m_lastprice; }
    std::int32_t m_ntickcount() const { return m_tickcount; }
    std::int32_t m_nlastminute() const { return m_lastminute; }
    float perSecWidth() const { return m_perSecWidth; }
    std::vector<TickInfo> m_phzstarr() const;
    // The repeating refresh runs.
    bool timerActive() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void stopTimer();

    EKivGetData* eGetData;
    PanelCore* m_SDKDelegate;
    mutable std::mutex dataCondition;
    std::vector<TickInfo> m_trades;
    QRect m_rect;
    QTimer* m_timer = nullptr;
    // Between viewWilAppear and viewWilDisAppear.
    bool m_bappeared = false;
    float m_perSecWidth = 0;
    std::array<std::int64_t, 35> m_vol{};
    std::int64_t m_maxvol = 0;
    float m_lastprice = 0;
    std::int32_t m_tickcount = 0;
    std::int32_t m_lastminute = 0;
};
