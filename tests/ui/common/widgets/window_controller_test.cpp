// The shared window controllers: one instance per class, the close
// delegate, Escape by key code, modal runs that end on close, and the
// window's reuse.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "ui/common/widgets/KivSharedWindowController.h"
#include "ui/common/widgets/KivWindowController2.h"
#include "ui/common/widgets/KivWindowController3.h"

namespace {

class Closes : public KivWndDelegate {
public:
    int told = 0;
    void OnCloseWindowController() override { ++told; }
};

struct Controller {
    const char* name;
    KivSharedWindowController* (*shared)();
};

const Controller kControllers[] = {
    {"KivWindowController", []() -> KivSharedWindowController* { return KivWindowController::sharedInstance(); }},
    {"KivWindowController2", []() -> KivSharedWindowController* { return KivWindowController2::sharedInstance(); }},
    {"KivWindowController3", []() -> KivSharedWindowController* { return KivWindowController3::sharedInstance(); }},
};

class WindowController : public ::testing::TestWithParam<Controller> {
protected:
    KivSharedWindowController* controller() const { return GetParam().shared(); }
    ~WindowController() override {
        // The instance lives on: leave it closed and without a delegate.
        controller()->CloseWindow();
        controller()->setM_delegate(nullptr);
    }
    void press(int qtKey, const QString& text, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, text);
        QCoreApplication::sendEvent(controller()->myWindow(), &event);
    }
};

TEST_P(WindowController, EachClassKeepsOneInstance) {
    EXPECT_EQ(GetParam().shared(), GetParam().shared());
    const QSet<KivSharedWindowController*> three = {KivWindowController::sharedInstance(),
                                                    KivWindowController2::sharedInstance(nullptr),
                                                    KivWindowController3::sharedInstance()};
    EXPECT_EQ(three.size(), 3);
    EXPECT_TRUE(three.contains(controller()));
    EXPECT_EQ(controller()->myWindow()->size(), KivSharedWindowController::kContentSize);
}

TEST_P(WindowController, EscapeClosesAModelessWindowAndTellsTheDelegateOnce) {
    Closes delegate;
    QWidget* view = new QWidget;
    controller()->setM_delegate(&delegate);
    controller()->RunFeModal(view);
    ASSERT_TRUE(controller()->myWindow()->isVisible());
    EXPECT_EQ(controller()->contentView(), view);
    EXPECT_FALSE(controller()->m_bmodalflag());

    press(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(controller()->myWindow()->isVisible());
    EXPECT_EQ(delegate.told, 1);
    EXPECT_EQ(controller()->m_delegate(), nullptr) << "told once, then forgotten";
    EXPECT_EQ(controller()->contentView(), nullptr);
    EXPECT_EQ(view->parentWidget(), nullptr) << "the view goes back to its owner";
    controller()->CloseWindow();
    EXPECT_EQ(delegate.told, 1);
    delete view;
}

// Keys pressed in an open window, modeless and modal.
struct WindowControllerKeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    bool modal;
    bool closes;
    const char* note;
};

TEST_P(WindowController, OnlyEscapeClosesAndOnlyAModelessWindow) {
    const WindowControllerKeyCase cases[] = {
        {Qt::Key_Escape, {}, "\x1b", false, true, "Escape, modeless"},
        {Qt::Key_Escape, {}, "\x1b", true, false, "Escape, modal"},
        {Qt::Key_Escape, {}, "", false, false, "Escape without text: a dead key, ignored"},
        {Qt::Key_Return, {}, "\r", false, false, "Return"},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", false, false, "keypad Enter"},
        {Qt::Key_Tab, {}, "\t", false, false, "Tab"},
        {Qt::Key_A, {}, "a", false, false, "a letter"},
        {Qt::Key_Dead_Acute, {}, "", false, false, "a dead key"},
    };
    for (const WindowControllerKeyCase& c : cases) {
        Closes delegate;
        QWidget view;
        controller()->setM_delegate(&delegate);
        bool closed = false;
        if (c.modal) {
            QTimer::singleShot(0, [&] {
                press(c.key, QString::fromUtf8(c.text), c.modifiers);
                closed = !controller()->myWindow()->isVisible();
                controller()->CloseWindow();
            });
            controller()->RunModal(&view);
        } else {
            controller()->RunFeModal(&view);
            press(c.key, QString::fromUtf8(c.text), c.modifiers);
            closed = !controller()->myWindow()->isVisible();
            controller()->CloseWindow();
        }
        EXPECT_EQ(closed, c.closes) << c.note;
        EXPECT_EQ(delegate.told, 1) << c.note;
    }
}

TEST_P(WindowController, ClosingAModalWindowEndsTheRun) {
    Closes delegate;
    QWidget view;
    controller()->setM_delegate(&delegate);
    bool modalInside = false;
    QTimer::singleShot(20, [&] {
        modalInside = controller()->m_bmodalflag() && controller()->myWindow()->isVisible();
        controller()->CloseWindow();
    });
    controller()->RunModal(&view);
    EXPECT_TRUE(modalInside);
    EXPECT_FALSE(controller()->m_bmodalflag());
    EXPECT_FALSE(controller()->myWindow()->isVisible());
    EXPECT_EQ(delegate.told, 1);
}

TEST_P(WindowController, AnotherDelegateTellsTheFirstOnceAndTheSameOneNothing) {
    Closes first, second;
    controller()->setM_delegate(&first);
    controller()->setM_delegate(&first);
    EXPECT_EQ(first.told, 0);
    controller()->setM_delegate(&second);
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(controller()->m_delegate(), &second);
    controller()->setM_delegate(&second);
    EXPECT_EQ(second.told, 0);
    controller()->setM_delegate(nullptr);
    EXPECT_EQ(second.told, 1);
    EXPECT_EQ(first.told, 1);
}

TEST_P(WindowController, AfterACloseTheSameWindowShowsTheNextViewWithTheLastTitle) {
    QWidget first, second;
    QWidget* window = controller()->myWindow();
    controller()->SetWindowTitle(QString::fromUtf8("系统设置"));
    controller()->RunFeModal_NoCenter(&first);
    controller()->CloseWindow();
    EXPECT_EQ(controller()->contentView(), nullptr);
    EXPECT_TRUE(window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) << "no content after close";

    controller()->RunFeModal(&second);
    EXPECT_EQ(controller()->myWindow(), window);
    EXPECT_EQ(second.parentWidget(), window);
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("系统设置"));
    controller()->CloseWindow();
}

TEST_P(WindowController, ClosingAWindowThatIsNotOpenDoesNothing) {
    Closes delegate;
    controller()->setM_delegate(&delegate);
    controller()->CloseWindow();
    EXPECT_EQ(delegate.told, 0);
    EXPECT_EQ(controller()->m_delegate(), &delegate);
    controller()->setM_delegate(nullptr);
    EXPECT_EQ(delegate.told, 1) << "replaced by none";
}

TEST_P(WindowController, AReplacedWindowGivesItsViewBackAndTheNewOneClosesOnEscape) {
    Closes delegate;
    QWidget view;
    controller()->setM_delegate(&delegate);
    controller()->RunFeModal(&view);
    QPointer<QWidget> old = controller()->myWindow();

    auto* replacement = new QWidget(nullptr, Qt::Window);
    controller()->setMyWindow(replacement);
    EXPECT_TRUE(old.isNull()) << "the old window is deleted";
    EXPECT_EQ(view.parentWidget(), nullptr) << "the view outlives the window it was in";
    EXPECT_EQ(controller()->contentView(), nullptr);
    EXPECT_EQ(delegate.told, 1);
    EXPECT_EQ(controller()->myWindow(), replacement);

    controller()->RunFeModal(&view);
    EXPECT_EQ(view.parentWidget(), replacement);
    ASSERT_TRUE(replacement->isVisible());
    press(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(replacement->isVisible());
    EXPECT_EQ(view.parentWidget(), nullptr);

    controller()->setMyWindow(nullptr);
    EXPECT_NE(controller()->myWindow(), nullptr) << "a fresh window is made on use";
    EXPECT_EQ(controller()->myWindow()->size(), KivSharedWindowController::kContentSize);
}

INSTANTIATE_TEST_SUITE_P(Classes, WindowController, ::testing::ValuesIn(kControllers),
                         [](const ::testing::TestParamInfo<Controller>& info) { return std::string(info.param.name); });

}  // namespace
