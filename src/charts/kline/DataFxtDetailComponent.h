// DataFxtDetailComponent: the small box the K-line chart shows beside its
// crosshair, eleven rows of label and value for the bar under the cursor
// (DataFxtDetailFormat.h), row 0 at the top. It keeps copies of the bar,
// the bar before it and the quote record, so later changes of the chart's
// series show only at the next showDetail. Until the first bar it draws
// only its background.
//
// Colours come from the quote core's scheme and settings; a core without
// them draws in black on white.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <optional>

#include <QWidget>

#include "charts/kline/DataFxtDetailFormat.h"
#include "formula/records/analyse_unit.h"
#include "quote/core/records/EKivSinHqInfo.h"

class ColourInfo;
class CustomSetting;
class KIVCoreSDKDelegateios;

class DataFxtDetailComponent : public QWidget {
public:
    static constexpr int kRowHeight = 20;

    DataFxtDetailComponent(const QRect& frame, KIVCoreSDKDelegateios* sdk, QWidget* parent = nullptr);

    void showDetail(const Analyse_Unit& bar, const Analyse_Unit& preInfo);
    void setCurrInfo(const EKivSinHqInfo& info) { m_currInfo = info; }
    void setShowType(std::int32_t showType) { m_showType = showType; }
    const std::optional<Analyse_Unit>& analyseInfo() const { return m_analyseInfo; }
    void setAnalyseInfo(const Analyse_Unit& bar);

    // The rows as they are drawn now (empty values before the first bar).
    kiv::charts::DetailRows rows() const;
    // The colour of a row's value in the current scheme.
    QColor colourOf(kiv::charts::DetailColour colour) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Analyse_Unit> m_analyseInfo;
    Analyse_Unit m_analyseInfoEx;
    EKivSinHqInfo m_currInfo;
    std::int32_t m_showType = 4;
    ColourInfo* m_ColourInfo = nullptr;
    CustomSetting* m_custom = nullptr;
};
