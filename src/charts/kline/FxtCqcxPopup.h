// FxtCqcxPopup: what an ex-rights mark's click opens: the ex-rights and
// dividend list of the chart's security in the shared panel window,
// positioned on the mark's date. The list is made on the first click and
// kept; it unregisters only when the window that showed it closes.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "charts/kline/DataFxtDrawViewEx.h"
#include "charts/kline/FxtHostParts.h"
#include "ui/common/widgets/KivSharedWindowController.h"

namespace kiv::charts {

class FxtCqcxPopup final : public FxtCqcxOpener, public KivWndDelegate {
public:
    // The chart's quote record as it stands at the click (none: nothing
    // opens); the maker of the list (empty: there is none yet); the window
    // (empty: the process's).
    FxtCqcxPopup(std::function<const EKivSinHqInfo*()> quote, std::function<std::unique_ptr<FxtCqcxList>()> makeList,
                 std::function<FxtPanelWindow&()> window = {});

    void PopUpCqcx(int date) override;
    void OnCloseWindowController() override;
    bool m_bcqcxflag() const { return m_shown; }
    FxtCqcxList* list() const { return m_list.get(); }
    // "%@  %@ 除权除息".
    static QString Title(const QString& name, const QString& code);

private:
    std::function<const EKivSinHqInfo*()> m_quote;
    std::function<std::unique_ptr<FxtCqcxList>()> m_makeList;
    std::function<FxtPanelWindow&()> m_window;
    std::unique_ptr<FxtCqcxList> m_list;
    bool m_shown = false;
};

}  // namespace kiv::charts
