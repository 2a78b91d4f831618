/*
 * Turns show and hide events of a screen's view into the screen's appear and disappear hooks.
 */
#include "ui/common/widgets/ShowHideForwarding.h"

#include <QEvent>

#include "ui/common/widgets/KivMacBaseViewController.h"

namespace kiv::screens {

void ForwardShowHide(KivMacBaseViewController& screen, QObject* watched, QEvent* event) {
    // The loaded test comes first, so view() is not called before there is a view.
    if (!screen.isViewLoaded() || watched != screen.view() || event->spontaneous()) return;
    if (event->type() == QEvent::Show) screen.viewDidAppear();
    if (event->type() == QEvent::Hide) screen.viewDidDisappear();
}

}  // namespace kiv::screens
