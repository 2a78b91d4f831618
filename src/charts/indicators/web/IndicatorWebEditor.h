// The formula web editor for the indicator chooser: installed once by the
// program (before a chooser's "+ 新建指标" or edit icon is used), it makes
// the editor's view (EKivWebGsDetailController) for a new formula or a user
// formula, tells it the chooser to reload after a save, and loads the
// editor page at the chooser's address.
//
// Thread-safety: main thread.
#pragma once

namespace kiv::charts {

void InstallIndicatorWebEditor();

}  // namespace kiv::charts
