// KivTickViewController: the tick list beside a single-security screen
// (item type "TICK"): the latest 50 trades of the current security, asked
// with the tick request (function 4655) when the security is set and then
// on the panel's timer, drawn by a DataFulltickComponent in tick-list
// mode. A click on the list opens the full tick window of the day.
//
// An answer with a count of 0 or less empties the list; an error answer,
// or one too short to hold its count, keeps it.
//
// Thread-safety: main thread.
#pragma once

#include "quote/panels/KivSidePanelController.h"

class KivTickViewController : public KivSidePanelController, public KivMacGGViewMarker {
    Q_OBJECT
public:
    using KivSidePanelController::KivSidePanelController;

    // Sets the security from the first dictionary ("ZQCODE", "ZQNAME",
    // "ZQSETCODE"), asks at once and hands the list on to the component
    // (its full tick window); an empty list changes nothing.
    void InitWithGGInfos(const QVariantList& ggInfos) override;
    // Builds and sends the tick request.
    void FetchMmpInfo() override;
    // The tick answer; option names the security asked for.
    void OnHQTickRecive(const QVariantMap& answer, const QVariant& option);
    // YES draws the list's divider lines, NO hides them.
    void ShowDividflag(bool bFlag);

    // The market field and the target the next request carries.
    std::int16_t RequestMarket() const;
    std::int32_t RequestTarget() const;

protected:
    void configureComponent(DataFulltickComponent& component) override;
    std::uint32_t funcID() const override;
    void takeAnswer(const QVariantMap& answer, const QVariant& option) override { OnHQTickRecive(answer, option); }
};
