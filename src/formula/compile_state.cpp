/*
 * Keeps per-formula compile records in one flat array, a fixed stretch per list, beside a stack of
 * heap-allocated identities; SlotOf raises a per-list mark that bounds what Reset and ForgetFrom
 * clear.
 */
#include "formula/compile_state.h"

#include "vezeveza/check.h"
#include "vezeveza/memory.h"

SharedCompileState::SharedCompileState() : slots_(new Slot[kSlotLists * kSlotsPerList]) {}

SharedCompileState& SharedCompileState::Instance() {
    // Never deleted, so it outlives static destruction at exit.
    static SharedCompileState* state = new SharedCompileState();
    return *state;
}

SharedCompileState::Slot* SharedCompileState::SlotOf(int32_t identity) {
    int index = IndexOf(identity);
    int list = ListOf(identity);
    if (identity < 0 || list >= kSlotLists || index >= kSlotsPerList) return nullptr;
    // Any lookup raises the mark, even one that only reads: identity 0x30002 is index 3 of list 2,
    // so used_[2] becomes at least 4 and the slot is 2 * 5001 + 3 = 10005.
    if (index >= used_[list]) used_[list] = index + 1;
    return &slots_[list * kSlotsPerList + index];
}

bool SharedCompileState::OnStack(int32_t identity) const {
    for (int i = 0; i < compileStack.count(); ++i) {
        if (compileStack.intAt(i) == identity) return true;
    }
    return false;
}

void SharedCompileState::PopIdentity(int32_t identity) {
    for (int i = compileStack.count() - 1; i >= 0; --i) {
        if (compileStack.intAt(i) == identity) {
            // Fetched first: after the removal, position i no longer leads to this cell.
            void* cell = compileStack.get(i);
            compileStack.removeAt(i);
            clibFree(cell);
            return;
        }
    }
}

void SharedCompileState::Reset() {
    compileStack.clearOwned();
    for (int list = 0; list < kSlotLists; ++list) {
        for (int i = list * kSlotsPerList; i < list * kSlotsPerList + used_[list]; ++i) {
            slots_[i].compiled = 0;
            slots_[i].dependencies.clearOwned();
        }
        used_[list] = 0;
    }
}

void SharedCompileState::ForgetFrom(int index) {
    // List 0 starts at slot 0, so i indexes slots_ directly.
    for (int i = index < 0 ? 0 : index; i < used_[0]; ++i) {
        slots_[i].compiled = 0;
        slots_[i].dependencies.clearOwned();
    }
}
