// PanelLabel: a label of the base-information panels that carries its tag,
// the number the panels find it again by (the slot of a field label).
//
// Thread-safety: main thread.
#pragma once

#include "ui/common/widgets/NSLabel.h"

class PanelLabel final : public NSLabel {
public:
    PanelLabel(int tag, const QRect& frame, QWidget* parent) : NSLabel(frame, parent), m_tag(tag) {}

    int tag() const { return m_tag; }
    // The tag of a label the panels made; -1 for any other label.
    static int TagOf(const NSLabel* label) {
        const auto* own = dynamic_cast<const PanelLabel*>(label);
        return own ? own->m_tag : -1;
    }

private:
    int m_tag;
};
