// KivMmpViewController: the order book beside a single-security screen
// (item type "MMP"): 5 bid and ask levels of the current security, or 10
// with level-2 quotes, asked with the order-book request (function 4650)
// when the security is set and then on the panel's timer, drawn by a
// DataFulltickComponent in order-book mode.
//
// Thread-safety: main thread.
#pragma once

#include "quote/panels/KivSidePanelController.h"

class KivMmpViewController : public KivSidePanelController, public KivMacGGViewMarker {
    Q_OBJECT
public:
    using KivSidePanelController::KivSidePanelController;

    // The component's tick flag when the view is built (1 unless set).
    void SetTickFlag(int nFlag) { m_ntickflag = nFlag; }
    // Sets the security from the first dictionary and hands it to the
    // component, then asks at once; an empty list changes nothing.
    void InitWithGGInfos(const QVariantList& ggInfos) override;
    // Builds and sends the order-book request.
    void FetchMmpInfo() override;

    // The market field, the level count and the target of the next
    // request.
    std::int16_t RequestMarket() const;
    int RequestLevels() const;
    std::int32_t RequestTarget() const;

protected:
    void configureComponent(DataFulltickComponent& component) override;
    std::uint32_t funcID() const override;
    void takeAnswer(const QVariantMap& answer, const QVariant& option) override { OnHQMmpRecive(answer, option); }

private:
    QString breed() const;
};
