// MainFrameWindow: the application's main window. It keeps the native
// frame with an empty native title and stacks, inside, the title strip
// (FrameTitleBarView), the content and a bottom strip of the same height.
// Its background follows the skin ("SCGrid"/"BackColor"); screens set its
// title with MSG_GGHQ_TITLE; letters, digits and Page Up/Down typed into it
// go where RouteMainKey sends them, whichever of its children has the
// focus (a list table, a chart), unless that child takes text (an entry
// field, a web page) or a modifier makes the key a shortcut.
#pragma once

#include <QMainWindow>

#include "ui/platform/widgets/WindowBars.h"

class ColourInfo;
class FrameTitleBarView;
class KIVCoreSDKDelegate;

class MainFrameWindow : public QMainWindow {
public:
    // delegate: the application delegate (keys go to its PopKeyGuy);
    // colours: the quote core's scheme; titlex: the delegate's
    // GetGgTitlex.
    MainFrameWindow(KIVCoreSDKDelegate* delegate, ColourInfo* colours, std::function<double()> titlex);

    // The native title always stays empty; the strip is redrawn.
    void setTitle(const QString& ignored);
    // The widget between the strips.
    void setContentView(QWidget* content);
    QWidget* contentView() const { return m_frame->content(); }
    // Replaces the bottom strip (the window owns it; same height as the
    // title strip).
    void setBottomBar(QWidget* bar);
    QWidget* bottomBar() const { return m_frame->bottomBar(); }
    FrameTitleBarView* titleBar() const { return m_titleBar; }

    // Recolours the window and content background for the current skin and
    // redraws both strips.
    void changeScheme();
    // Handles a MSG_GGHQ_TITLE user information.
    void OnGgHqTitle(const QVariantMap& userInfo);

    // Asked before the window closes; answering false keeps it open.
    std::function<bool()> windowShouldClose;
    // Told once the window has closed.
    std::function<void()> windowDidClose;
    // Takes each MSG_GGHQ_TITLE (the poster and the user information)
    // instead of OnGgHqTitle when set: the main window shows the title of
    // the page on screen.
    std::function<void(const QVariant& poster, const QVariantMap& userInfo)> titleRouter;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyBackground();
    void applyMenuColours();

    KIVCoreSDKDelegate* m_appDelegate;
    kiv::platform::WindowBarFrame* m_frame;
    FrameTitleBarView* m_titleBar;
};
