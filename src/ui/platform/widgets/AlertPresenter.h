// Alerts and modal questions. Screens never show a message box
// themselves: they hand an AlertRequest to the current AlertPresenter. The
// program's presenter shows a QMessageBox; tests install a
// RecordingAlertPresenter, which records every request and answers from a
// script, so no headless run ever blocks on a dialog.
//
// Responses are the button's number as the screens test them: 1000 for
// the first button, 1001 for the second, 1002 for the third;
// kAlertDismissedReturn when the box was closed because what it told of is
// over.
//
// One box per cause: a request that names a cause (a lost link, say)
// updates the open box of that cause instead of opening another, and
// dismiss(cause) closes it once the cause has ended. A request equal to an
// open box (same owner, style, texts and buttons) joins that box too. Every
// completion of a joined box gets the box's one response.
//
// Boxes stay in front: a box whose window is not on screen (or that names
// none) belongs to the active window, else to the main window the program
// registered, so it is never left behind a full-screen window.
//
// Thread-safety: main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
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
inline constexpr int kAlertDismissedReturn = 0;

struct AlertRequest {
    enum class Style { Warning, Informational, Critical };

    Style style = Style::Warning;
    QString messageText;  // the headline
    // The text below it; "\r" and "\r\n" break lines; empty lines at its end
    // show nothing.
    QString informativeText;
    QStringList buttons;  // left to right as the screen lists them; none gives one "确定"
    // The window the alert belongs to: shown as a sheet (window-modal) on
    // it while it is on screen; otherwise over the active or main window,
    // in front of it and not blocking it (application-modal when no window
    // is on screen).
    QPointer<QWidget> window;
    // A widget shown under the texts (a name field, say); the presenter
    // takes it over and deletes it with the alert.
    QPointer<QWidget> accessory;
    int tag = 0;  // the caller's own mark, handed back in records
    // What the box tells of; empty for a box of its own. See above.
    QString cause;
};

// The window a box shows over: the request's window while it is on
// screen, else the active modal widget or window, else the main window
// registered with AlertPresenter::setMainWindow while it is on screen;
// null when there is none.
QWidget* alertOwner(const AlertRequest& request);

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
    // Closes the open box of cause, if there is one; its completions get
    // kAlertDismissedReturn.
    virtual void dismiss(const QString& cause) = 0;

    // The presenter in use: the message-box one unless a test installed
    // another.
    static AlertPresenter& current();
    // Makes presenter (not owned) the current one; nullptr restores the
    // message-box presenter.
    static void install(AlertPresenter* presenter);
    // The program's main window, which boxes without a shown window of
    // their own stay in front of (not owned; cleared when it goes).
    static void setMainWindow(QWidget* window);
    static QWidget* mainWindow();
};

// The program's presenter: a QMessageBox, texts always shown as plain text
// and ending with their last line that shows something (the box is as tall
// as those lines), titled with the program's name and wide enough for its
// title bar to show that name in full beside the window's icon and buttons.
class MessageBoxAlertPresenter final : public AlertPresenter {
public:
    MessageBoxAlertPresenter();
    ~MessageBoxAlertPresenter() override;
    void present(const AlertRequest& request, Completion completion) override;
    int runModal(const AlertRequest& request) override;
    void dismiss(const QString& cause) override;
    // The boxes open now (each joined request counts once).
    int openCount() const;

private:
    struct Open;
    std::vector<std::unique_ptr<Open>> m_open;
    // Lives as long as the presenter, for the boxes that outlive it.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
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
        // The earlier record whose open box this request joined.
        std::optional<std::size_t> joined;
        bool dismissed = false;  // closed by dismiss()
    };

    void present(const AlertRequest& request, Completion completion) override;
    int runModal(const AlertRequest& request) override;
    void dismiss(const QString& cause) override;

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
    // The boxes open now: held, or answered on the next turn.
    int openCount() const { return static_cast<int>(m_open.size()); }
    // The requests of the boxes open now, with the texts they show.
    std::vector<AlertRequest> openRequests() const;
    void clear();

private:
    struct Box {
        quint64 id;
        AlertRequest request;               // as shown: the newest texts of its cause
        std::optional<std::size_t> record;  // none once the records are cleared
        std::vector<Completion> completions;
    };
    int nextResponse();
    Box* joinable(const AlertRequest& request);
    void close(quint64 id, int response);

    std::vector<Record> m_records;
    std::deque<int> m_queued;
    std::deque<quint64> m_held;  // the held boxes, oldest first
    std::vector<Box> m_open;
    quint64 m_lastBox = 0;
    // Answers posted for the next turn run only while the presenter lives.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    int m_default = kAlertFirstButtonReturn;
    bool m_hold = false;
};

}  // namespace kiv::platform
