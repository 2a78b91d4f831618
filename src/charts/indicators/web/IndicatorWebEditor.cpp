/*
 * Gives the chooser a function that builds the web editor, so a view comes into being only when
 * one is requested.
 */
#include "charts/indicators/web/IndicatorWebEditor.h"

#include "charts/indicators/EKivSelFxtZb.h"
#include "formula/editor/web/EKivWebGsDetailController.h"

namespace kiv::charts {

void InstallIndicatorWebEditor() {
    EKivSelFxtZb::SetFormulaEditorOpener([](const FormulaEditorRequest& request) -> QWidget* {
        auto* editor =
            new EKivWebGsDetailController(request.frame, request.sdk, request.gsindex, 1, request.mainzbflag);
        // The chooser is set before the page starts loading.
        editor->SetFxtDelegate(request.chooser);
        editor->LoadHtml(request.address);
        return editor;
    });
}

}  // namespace kiv::charts
