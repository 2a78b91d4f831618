// MessageCenter: the "消息中心" window's view. It collects every notice
// posted as MSG_POPUP_INFO (the object is the text) and shows one at a
// time with a counter and buttons to page through them; the shell shows it
// in the shared KivWindowController3 window at the lower right of the main
// window.
//
// Notices that arrive before the shell has shown its main window wait: the
// shell then sets m_bmainframeflag and, when m_bnewmsgflag is set, calls
// ShowNotify. After that every notice opens the window at once. Closing
// the window keeps the notices; ShowNotify (the message-centre command)
// reopens it on the notice last shown.
//
// The application delegate (for GetMainViewFrame) is
// KivSharedWindowController::ApplicationDelegate() at creation.
//
// Thread-safety: main thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/MessageCenterModel.h"
#include "ui/common/widgets/KivSharedWindowController.h"

class KIVCoreSDKDelegate;
class QLabel;
class QPushButton;
class QTextEdit;

class MessageCenter : public QWidget, public KivWndDelegate {
    Q_OBJECT
public:
    // The window size the shell gives the centre's window.
    static constexpr QSize kWindowSize{490, 300};

    explicit MessageCenter(QWidget* parent = nullptr);
    ~MessageCenter() override;

    // A notice arrived (the MSG_POPUP_INFO handler).
    void OnPopInfo(const QString& text);
    // Stores a notice and shows it in the view.
    void ShowQsNotify(const QString& text);
    // Opens the window on the current notice (the message-centre command).
    void ShowNotify();
    // Opens it beside a window shown before the main one (the login
    // window), so that a notice of the start-up is read at once; it then
    // waits no more for the main window.
    void ShowNotifyBeside(const QWidget* window);
    // The window's frame: lower right of the main view.
    QRect GetWindowFrame() const;
    // Shows one notice and the counter.
    void ShowInfo(int index);

    void preButtonClick();
    void nextButtonClick();
    // Closes the window; the notices stay.
    void doneButtonClick();

    void viewWillAppear() {}
    void OnCloseWindowController() override {}

    bool m_bnewmsgflag() const { return m_model.m_bnewmsgflag(); }
    void setM_bnewmsgflag(bool flag) { m_model.setM_bnewmsgflag(flag); }
    bool m_bmainframeflag() const { return m_model.m_bmainframeflag(); }
    void setM_bmainframeflag(bool flag) { m_model.setM_bmainframeflag(flag); }
    int m_nmsgindex() const { return m_model.m_nmsgindex(); }
    const QStringList& m_infoarr() const { return m_model.m_infoarr(); }

    // The window the view is shown in (not owned); KivWindowController3's
    // shared instance unless set otherwise.
    KivSharedWindowController* m_window() const;
    void setM_window(KivSharedWindowController* window) { m_windowController = window; }

    // The controls, for the shell's tests and the screenshot tool.
    QTextEdit* m_texttip() const { return m_text; }
    QLabel* m_numtip() const { return m_counter; }
    QPushButton* m_prebut() const { return m_previous; }
    QPushButton* m_nextbut() const { return m_next; }
    QPushButton* m_bokbut() const { return m_ok; }

    void changeScheme();

private:
    void openWindow(const QWidget* beside = nullptr);

    MessageCenterModel m_model;
    KIVCoreSDKDelegate* m_appdelegate = nullptr;
    QPointer<KivSharedWindowController> m_windowController;
    QTextEdit* m_text = nullptr;
    QLabel* m_counter = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_ok = nullptr;
};
