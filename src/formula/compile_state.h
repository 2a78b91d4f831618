// The compile state shared by every compiler instance: the stack of formulas
// being compiled (innermost last), each formula's record of whether it
// compiled and which formulas it references, and the counter for generated
// output names. A formula's identity is (list-0 index << 16) | list.
//
// Engine-wide state, one per process. Thread-safety: none (main thread).
#pragma once

#include "formula/compiler_containers.h"

#include <cstdint>

class SharedCompileState {
public:
    static constexpr int kSlotLists = 5;
    static constexpr int kSlotsPerList = 5001;

    struct Slot {
        uint8_t compiled = 0;
        PtrArray dependencies;  // heap int32 identities
    };

    static SharedCompileState& Instance();

    static int32_t Identity(int index, int list) { return (index << 16) | list; }
    static int IndexOf(int32_t identity) { return identity >> 16; }
    static int ListOf(int32_t identity) { return identity & 0xFFFF; }

    PtrArray compileStack;  // heap int32 identities
    // Generated output names are "KIVSTEP" and the counter, which must fit
    // the 15 bytes of a word: past kLastStep the counter starts again.
    static constexpr int32_t kFirstStep = 100;
    static constexpr int32_t kLastStep = 99999999;
    int32_t stepCounter = kFirstStep;

    // Null for formulas without a slot (list >= 5, index outside 0..5000).
    Slot* SlotOf(int32_t identity);
    bool OnStack(int32_t identity) const;
    // Removes the innermost occurrence of an identity from the stack.
    void PopIdentity(int32_t identity);
    // Empties the stack and every dependency list (a new engine).
    void Reset();
    // Forgets what is known of list-0 positions from `index` on (their
    // formulas moved or went away).
    void ForgetFrom(int index);

private:
    SharedCompileState();
    Slot* slots_;
    // One past the highest index handed out of each list since the last
    // reset: only those slots can hold anything, and a new engine clears
    // them rather than all 25,005.
    int used_[kSlotLists] = {};
};
