// DataFxtDetailComponent: the small box the K-line chart shows beside its
// crosshair, eleven rows of label and value for the bar under the cursor
// (DataFxtDetailFormat.h), row 0 at the top. It keeps copies of the bar,
// the bar before it and the quote record, so later changes of the chart's
// series show only at the next showDetail. Until the first bar it draws
// only its background.
//
// Colours come from the quote core's scheme and settings; a core without
// them draws in black on white. A new bar repaints only the values whose
// texts or colours differ from the ones shown (the box follows every move
// of the crosshair); the whole box when a bar came or went, or the box's
// own colours or font changed.
//
// Thread-safety: main thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QHashFunctions>
#include <QString>
#include <QWidget>

#include "charts/kline/DataFxtDetailFormat.h"
#include "formula/records/analyse_unit.h"
#include "quote/core/records/EKivSinHqInfo.h"
#include "ui/common/widgets/KivTextDraw.h"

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
    // All a paint draws from: the rows, their colours and the box's own.
    struct Look {
        bool bar = false;
        kiv::charts::DetailRows rows;
        std::array<QColor, kiv::charts::kDetailRowCount> colours;
        QColor title, back, border;
        QFont font;
        bool operator==(const Look&) const = default;
    };
    Look look() const;
    // Where a row's title and value are drawn.
    static QRectF titleRect(int row);
    QRectF valueRect(int row) const;
    // Marks for repaint what differs from the look marked last.
    void lookChanged();

    std::optional<Look> m_marked;
    // The rows of a bar as last worked out, with what they came from.
    struct RowsFor {
        Analyse_Unit bar, pre;
        EKivSinHqInfo info;
        std::int32_t showType;
        bool adjusted;
        kiv::charts::DetailRows rows;
    };
    mutable std::optional<RowsFor> m_rowsFor;
    // The rows' texts as laid out, by row, column and text, for the
    // box's width and font; the box shows the same bars again and again
    // as the pointer goes back and forth. Bounded: past the bound the
    // memo starts afresh.
    struct LaidKey {
        int row;
        bool value;
        QString text;
        bool operator==(const LaidKey&) const = default;
    };
    struct LaidKeyHash {
        std::size_t operator()(const LaidKey& k) const { return qHashMulti(0, k.row, k.value, k.text); }
    };
    const KivLaidOutText& laidOut(int row, bool value, const QString& text, const QFont& font);
    std::unordered_map<LaidKey, KivLaidOutText, LaidKeyHash> m_laid;
    int m_laidWidth = -1;
    QFont m_laidFont;
    std::optional<Analyse_Unit> m_analyseInfo;
    Analyse_Unit m_analyseInfoEx;
    EKivSinHqInfo m_currInfo;
    std::int32_t m_showType = 4;
    ColourInfo* m_ColourInfo = nullptr;
    CustomSetting* m_custom = nullptr;
};
