// Alerts and modal questions. Screens never show a message box
// themselves: they hand an AlertRequest to the current AlertPresenter. The
// program's presenter shows a QMessageBox; tests install a
// RecordingAlertPresenter, which records every request and answers from a
// script, so no headless run ever blocks on a dialog.
//
// Responses are the button's number as the screens test them: 1000 for the
// first button, 1001 for the second, 1002 for the third.
//
// Thread-safety: main thread only.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace kiv::platform {

inline constexpr int kAlertFirstButtonReturn = 1000;
inline constexpr int kAlertSecondButtonReturn = 1001;
inline constexpr int kAlertThirdButtonReturn = 1002;

struct AlertRequest {
    enum class Style { Warning, Informational, Critical };

    Style style = Style::Warning;
    QString messageText;      // the headline
    QString informativeText;  // the text below it; "\r" and "\r\n" break lines
    QStringList buttons;      // left to right as the screen lists them; none gives one "确定"
    // The window the alert belongs to: shown as a sheet (window-modal) on
    // it when set, application-modal otherwise.
    QPointer<QWidget> window;
    // A widget shown under the texts (a name field, say); the presenter
    // takes it over and deletes it with the alert.
    QPointer<QWidget> accessory;
    int tag = 0;  // the caller's own mark, handed back in records
};

class AlertPresenter {
public:
    using Completion = std::function<void(int response)>;

    virtual ~AlertPresenter() = default;

    // Shows the alert and returns at once; completion (may be empty) gets
    // the response on the main thread once the user has answered.
    virtual void present(const AlertRequest& request, Completion completion) = 0;
    // Shows the alert and waits for the answer (the real presenter runs a
    // local event loop meanwhile).
    virtual int runModal(const AlertRequest& request) = 0;

    // The presenter in use: the message-box one unless a test installed
    // another.
    static AlertPresenter& current();
    // Makes presenter (not owned) the current one; nullptr restores the
    // message-box presenter.
    static void install(AlertPresenter* presenter);
};

// The program's presenter: a QMessageBox, texts always shown as plain text.
class MessageBoxAlertPresenter final : public AlertPresenter {
public:
    void present(const AlertRequest& request, Completion completion) override;
    int runModal(const AlertRequest& request) override;
};

// The tests' presenter. Each request is recorded. runModal() answers at
// once; present() answers on the next turn of the event loop (a real alert
// never answers inside present()), or, with holdResponses() set, when the
// test calls respond(). Accessories live until clear() or the presenter's
// end, so a test can fill them in before it answers.
class RecordingAlertPresenter final : public AlertPresenter {
public:
    RecordingAlertPresenter() = default;
    ~RecordingAlertPresenter() override;
    RecordingAlertPresenter(const RecordingAlertPresenter&) = delete;
    RecordingAlertPresenter& operator=(const RecordingAlertPresenter&) = delete;

    struct Record {
        AlertRequest request;
        bool modal = false;
        std::optional<int> response;  // none while held
    };

    void present(const AlertRequest& request, Completion completion) override;
    int runModal(const AlertRequest& request) override;

    // The next answers, in order; when they run out, defaultResponse().
    void queueResponse(int response) { m_queued.push_back(response); }
    void setDefaultResponse(int response) { m_default = response; }
    int defaultResponse() const { return m_default; }
    // Keeps non-modal alerts open until respond() answers them.
    void holdResponses(bool hold) { m_hold = hold; }
    // Answers the oldest held alert; false when none is held.
    bool respond(int response);

    const std::vector<Record>& records() const { return m_records; }
    int heldCount() const { return static_cast<int>(m_held.size()); }
    void clear();

private:
    int nextResponse();

    std::vector<Record> m_records;
    std::deque<int> m_queued;
    std::deque<std::pair<std::size_t, Completion>> m_held;  // record index, completion
    int m_default = kAlertFirstButtonReturn;
    bool m_hold = false;
};

}  // namespace kiv::platform
