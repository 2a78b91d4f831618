// What the chip (cost) distribution panel reads of the K-line chart beside
// it and asks of it: the chart is both the panel's parent (ChipFxtParent:
// the bar window, cursor, prices, flags and geometry) and its chip delegate
// (ChipFxtDelegate: the copies of the chip window's bars, the per-bar
// chips, the price axis, closing). ChipBars is the per-bar chips as the
// chart hands them over.
//
// Thread-safety: both interfaces are called on the main thread only.
// ChipBars is immutable once handed over, so a calculation thread may read
// a shared copy while the chart builds the next one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QRectF>
#include <QString>

// One price level of one bar: the price and the volume of that bar still
// held at it.
struct ChipPair {
    float price = 0;
    double volume = 0;
};

// The chips of the chip window, oldest bar first. Bar i holds the pairs
// pairs[first[i]] up to pairs[first[i + 1]], in ascending price; a bar
// without a distribution holds none. first has one entry more than there
// are bars (or is empty when there are none).
struct ChipBars {
    std::vector<ChipPair> pairs;
    std::vector<std::uint32_t> first;

    int barCount() const { return first.empty() ? 0 : static_cast<int>(first.size()) - 1; }
    std::span<const ChipPair> bar(int i) const {
        return {pairs.data() + first[static_cast<std::size_t>(i)],
                pairs.data() + first[static_cast<std::size_t>(i) + 1]};
    }
};

class ChipFxtDelegate {
public:
    virtual ~ChipFxtDelegate() = default;
    // Copies the bars of the chip window that ends at the bar chipindex
    // slots into the visible window (leftnum its first bar) as the pending
    // copy.
    virtual void GetChipAnalyseData_queue(int chipindex, int leftnum) = 0;
    // Takes the pending copy for a calculation: the number of bars in it,
    // 0 when the chip services are off.
    virtual int GetChipAnalyseData() = 0;
    // Builds the per-bar chips (the parent's m_ChipData) of the copy taken
    // last, for the bar chipindex slots into the window.
    virtual void CalcChip(int chipindex, int leftnum) = 0;
    // The price text of grid line i of eight of the price pane, and its
    // vertical offset inside the pane.
    virtual QString GetAxisPrice(int i) = 0;
    virtual float GetAxisTop(int i) = 0;
    // The panel's close button.
    virtual void OnCloseChip() = 0;
};

class ChipFxtParent {
public:
    virtual ~ChipFxtParent() = default;
    // Price decimals of the security, and those of the last CalcChip.
    virtual int GetXsFlag() const = 0;
    virtual int GetChipXSflag() const = 0;
    // The bars held: their number, and the date and close of one (0 for an
    // index outside them).
    virtual int barCount() const = 0;
    virtual int barDate(int index) const = 0;
    virtual float barClose(int index) const = 0;
    // The first visible bar, and the bar the chart's cursor is on.
    virtual int m_LeftNum() const = 0;
    virtual int GetCursor() const = 0;
    virtual int periodIndex() const = 0;
    virtual int m_nmulnum() const = 0;
    virtual int fqFlag() const = 0;
    // The security's code; empty without a quote.
    virtual QString gpcode() const = 0;
    virtual bool IsChipFlag() const = 0;
    virtual bool IsPanningFlag() const = 0;
    virtual bool IsFtMaxFlag2() const = 0;
    virtual bool m_bkivvertmode() const = 0;
    virtual bool m_bhideflag() const = 0;
    virtual double alphaValue() const = 0;
    // The crosshair's price, 0 without a crosshair.
    virtual float GetCrossPrice() const = 0;
    // The chip window's running extremes, and the visible bars' extremes
    // (the no-value marker when there is none).
    virtual float GetChipMaxPrice() = 0;
    virtual float GetChipMinPrice() = 0;
    virtual float GetChipMaxPrice_Cur() const = 0;
    virtual float GetChipMinPrice_Cur() const = 0;
    // The per-bar chips of the last CalcChip; null before the first.
    virtual std::shared_ptr<const ChipBars> m_ChipData() const = 0;
    virtual QRectF kLineRect() const = 0;
    virtual float titleHeight() const = 0;
    virtual float titleHeight_chip() const = 0;
    virtual float GetChipHeight() const = 0;
    virtual float GetChipTop() const = 0;
    // The help button: the chart's owner shows what it has; optional.
    virtual void OnChipHelp() {}
};
