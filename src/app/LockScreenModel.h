// LockScreenModel: what the trading lock screen decides, without a window.
// A typed password that equals the trading password of any logged-in
// account unlocks (the trading core's lock is cleared with that account's
// record, then MSG_UNLOCK_OK is posted); an empty entry and the first four
// wrong ones each give an alert; the fifth wrong entry in a row gives the
// last alert, after which trading ends for all accounts (MSG_UNLOCK_QUIT).
// The counter lives as long as the model, so it carries over from one
// lock to the next until a success or the fifth failure resets it.
//
// Passwords are compared in a time that depends only on their lengths.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>

#include <QString>

#include "ui/platform/widgets/AlertPresenter.h"

class KivJyCoreV2;

class LockScreenModel {
public:
    // Tags of handleResult: 1 after an input error, 8 when trading ends.
    static constexpr int kErrorTag = 1;
    static constexpr int kQuitTag = 8;
    static constexpr int kMaxWrongEntries = 5;

    static const QString kTipText;
    static const QString kAlertTitle;
    static const QString kEmptyText;
    static const QString kTriesLeftText;  // %1: entries left
    static const QString kTooManyText;
    static const QString kQuitQuestion;

    enum class Outcome { Unlocked, Empty, Wrong, TooMany };
    struct Check {
        Outcome outcome = Outcome::Unlocked;
        // The alert to show (none for Unlocked); its tag goes back to
        // handleResult with the answer.
        kiv::platform::AlertRequest alert;
        // The entry field is emptied after the check.
        bool clearField = true;
    };

    explicit LockScreenModel(KivJyCoreV2& core) : m_core(core) {}

    // doneButtonClick's decision for the typed text.
    Check checkPassword(const QString& text);
    // The question of the "退出" label (tag kQuitTag).
    static kiv::platform::AlertRequest quitQuestion();
    // result 1 is the default button. True when the field should take the
    // focus back; the quit tag posts MSG_UNLOCK_QUIT and resets the counter.
    bool handleResult(int result, int tag);
    // The "取消" label: the user leaves the locked page.
    static void cancel();

    std::int32_t nerrornum() const { return m_nerrornum; }

private:
    static kiv::platform::AlertRequest alert(const QString& text, int tag);

    KivJyCoreV2& m_core;
    std::int32_t m_nerrornum = 0;
};
