// FxtChipLink: the K-line chart as its chip panel sees it. It answers the
// panel's questions (ChipFxtParent) from the chart's model, layout and
// input, and serves its chip requests (ChipFxtDelegate) with the chart's
// FxtChipData: the bar copies and the per-bar chips are made here, on the
// main thread, under the chart's data lock and the chip copies' lock, and
// handed to the panel's calculation as one immutable snapshot.
//
// Thread-safety: main thread.
#pragma once

#include <functional>

#include "charts/indicators/ChipFxtDelegate.h"

class CustomSetting;

namespace kiv::charts {

class FxtInput;
class FxtLayout;
class FxtModel;

class FxtChipLink : public ChipFxtParent, public ChipFxtDelegate {
public:
    struct Hooks {
        std::function<double()> alpha;    // the chart's alpha
        std::function<void()> closeChip;  // the panel's close button
        std::function<void()> chipHelp;   // the panel's help button
    };

    FxtChipLink(FxtModel& model, FxtLayout& layout, const FxtInput& input, const CustomSetting& custom, Hooks hooks);

    // The chip services are on: the panel shown in the landscape layout or
    // vertical mode, a security with a code, not in trade analysis.
    bool available() const;

    // ChipFxtParent.
    int GetXsFlag() const override;
    int GetChipXSflag() const override;
    int barCount() const override;
    int barDate(int index) const override;
    float barClose(int index) const override;
    int m_LeftNum() const override;
    int GetCursor() const override;
    int periodIndex() const override;
    int m_nmulnum() const override;
    int fqFlag() const override;
    QString gpcode() const override;
    bool IsChipFlag() const override;
    bool IsPanningFlag() const override { return false; }
    bool IsFtMaxFlag2() const override;
    bool m_bkivvertmode() const override;
    bool m_bhideflag() const override;
    double alphaValue() const override { return hooks_.alpha ? hooks_.alpha() : 1; }
    float GetCrossPrice() const override;
    float GetChipMaxPrice() override;
    float GetChipMinPrice() override;
    float GetChipMaxPrice_Cur() const override;
    float GetChipMinPrice_Cur() const override;
    std::shared_ptr<const ChipBars> m_ChipData() const override;
    QRectF kLineRect() const override;
    float titleHeight() const override;
    float titleHeight_chip() const override;
    float GetChipHeight() const override;
    float GetChipTop() const override { return 0; }
    void OnChipHelp() override;

    // ChipFxtDelegate.
    void GetChipAnalyseData_queue(int chipindex, int leftnum) override;
    int GetChipAnalyseData() override;
    void CalcChip(int chipindex, int leftnum) override;
    QString GetAxisPrice(int i) override;
    float GetAxisTop(int i) override;
    void OnCloseChip() override;

private:
    // The user's chip settings as they stand now.
    void takeSettings();

    FxtModel& model_;
    FxtLayout& layout_;
    const FxtInput& input_;
    const CustomSetting& custom_;
    Hooks hooks_;
};

}  // namespace kiv::charts
