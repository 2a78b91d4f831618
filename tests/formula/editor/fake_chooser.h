// An indicator chooser that records what the editor asks of it.
#pragma once

#include "formula/editor/KivFxtZbDelegate.h"

namespace gsedittest {

class FakeChooser : public KivFxtZbDelegate {
public:
    void SetReloadFlag(int flag) override { nFlag = flag; }
    int GetReloadFlag() override { return nFlag; }
    void Reload() override { ++nReloads; }
    int nFlag = 0;
    int nReloads = 0;
};

}  // namespace gsedittest
