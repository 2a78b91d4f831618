// The base view controller: typed keys into the keyboard wizard or paging
// notifications, the parameters copied at creation, the starting flags,
// the guarded parent and message delegate, the view's lifetime and the
// host it is made under.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

// Records the keyboard wizard's requests; the screen tree is not used here.
class WizardDelegate : public KIVCoreSDKDelegate {
public:
    QStringList opened;
    // The checks sit inside the call, so each request made in these tests must carry flag 0 and an
    // empty name; the typed characters are what varies.
    void PopKeyGuy(int nFlag, const QString& gname, const QString& chars) override {
        EXPECT_EQ(nFlag, 0);
        EXPECT_TRUE(gname.isEmpty());
        opened.append(chars);
    }
    std::unique_ptr<KivMacBaseViewController> CreateViewController(const std::shared_ptr<KivItemInfo>&,
                                                                   const std::optional<QVariantMap>&) override {
        return nullptr;
    }
    bool ConvergeMsg(KivVCProtocol*, KivVCProtocol*, const QVariantMap&) override { return false; }
    void DeliverMsg(KivVCProtocol*, const QVariantMap&) override {}
    bool IsKivMacGGViewController(const KivVCProtocol*) override { return false; }
};

// Counts the paging notifications while it lives.
class PagingWatch : public QObject {
public:
    QStringList seen;
    // Observing starts at construction, so the watch has to exist before the key is sent.
    PagingWatch() {
        for (const char* name : {kiv::notifications::MSG_HQ_PAGEUP, kiv::notifications::MSG_HQ_PAGEDOWN})
            kiv::platform::NotificationCenter::defaultCenter().addObserver(
                this, name, [this](const kiv::platform::Notification& n) {
                    // A paging notification carries its name alone: a listener learns the
                    // direction but not which controller posted it.
                    EXPECT_FALSE(n.object.isValid());
                    EXPECT_TRUE(n.userInfo.isEmpty());
                    seen.append(n.name);
                });
    }
};

// Key code and typed text are separate inputs, because the controller's answer depends on both.
// The two lists state the full outcome, and an empty list means that nothing may happen on that
// side.
struct KeyCase {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    QStringList wizard;   // characters the wizard is opened with
    QStringList notices;  // paging notifications posted
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase.
// Failures then show the description instead of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

class BaseViewControllerKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BaseViewControllerKeys, TypedKeyReachesWizardOrPaging) {
    const KeyCase& c = GetParam();
    WizardDelegate delegate;
    PagingWatch watch;
    KivMacBaseViewController controller(&delegate, std::make_shared<KivItemInfo>(), std::nullopt);
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text));
    // The first call of view() makes the widget. sendEvent delivers the key before it returns, so
    // the results can be checked at once without an event loop.
    QCoreApplication::sendEvent(controller.view(), &press);
    // Both outcomes are compared for each key, so one that opened the wizard and also paged would
    // fail.
    EXPECT_EQ(delegate.opened, c.wizard) << c.what;
    EXPECT_EQ(watch.seen, c.notices) << c.what;
}

// The pairs show the limits: y opens the wizard and z does not; Alt+E does nothing while it has
// typed no text, but "é" is passed on whole; Return has the text "\r" and is still ignored. The
// test names are built from the index because GoogleTest allows no blanks or punctuation in them.
INSTANTIATE_TEST_SUITE_P(
    BaseViewController, BaseViewControllerKeys,
    ::testing::Values(KeyCase{"a as typed", Qt::Key_A, Qt::NoModifier, "a", {"a"}, {}},
                      KeyCase{"shifted letter as typed", Qt::Key_M, Qt::ShiftModifier, "M", {"M"}, {}},
                      KeyCase{"y, the last letter taken", Qt::Key_Y, Qt::NoModifier, "y", {"y"}, {}},
                      KeyCase{"z ignored", Qt::Key_Z, Qt::NoModifier, "z", {}, {}},
                      KeyCase{"main-row digit", Qt::Key_0, Qt::NoModifier, "0", {"0"}, {}},
                      KeyCase{"keypad 5", Qt::Key_5, Qt::KeypadModifier, "5", {"5"}, {}},
                      KeyCase{"shift+8 types * and is ignored", Qt::Key_Asterisk, Qt::ShiftModifier, "*", {}, {}},
                      KeyCase{"keypad * is no digit key", Qt::Key_Asterisk, Qt::KeypadModifier, "*", {}, {}},
                      KeyCase{"page up", Qt::Key_PageUp, Qt::NoModifier, "", {}, {"MSG_HQ_PAGEUP"}},
                      KeyCase{"page down", Qt::Key_PageDown, Qt::NoModifier, "", {}, {"MSG_HQ_PAGEDOWN"}},
                      KeyCase{"dead key", Qt::Key_Dead_Acute, Qt::NoModifier, "", {}, {}},
                      KeyCase{"letter key that typed nothing yet", Qt::Key_E, Qt::AltModifier, "", {}, {}},
                      KeyCase{"return ignored", Qt::Key_Return, Qt::NoModifier, "\r", {}, {}},
                      KeyCase{"non-ASCII letter passed whole", Qt::Key_E, Qt::AltModifier, "é", {"é"}, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return "case" + std::to_string(info.index); });

TEST(BaseViewController, StartsWithTheItemAndTheFlags) {
    WizardDelegate delegate;
    const auto item = std::make_shared<KivItemInfo>();
    KivMacBaseViewController controller(&delegate, item, std::nullopt);
    EXPECT_EQ(controller.m_sdkdelegate(), &delegate);
    EXPECT_EQ(controller.iteminfo(), item);
    // No parameters is kept as an absent value, which differs from an empty map.
    EXPECT_FALSE(controller.m_param().has_value());
    EXPECT_EQ(controller.m_ntickflag, 1);
    EXPECT_FALSE(controller.m_bchangeggflag);
    EXPECT_FALSE(controller.m_bgggnflag);
    EXPECT_TRUE(controller.curcode().isNull());
    EXPECT_EQ(controller.cursetcode(), 0u);
    // Reading the members above must not build the view; it is made on the first request for it.
    EXPECT_FALSE(controller.isViewLoaded());
}

TEST(BaseViewController, KeepsTheParametersItWasGiven) {
    WizardDelegate delegate;
    QVariantMap param{{"ZQCODE", "600000"}};
    KivMacBaseViewController controller(&delegate, std::make_shared<KivItemInfo>(), param);
    // The caller's map is changed in both ways after creation, one entry replaced and one added,
    // and neither change may reach the controller.
    param.insert("ZQCODE", "000001");
    param.insert("EXTRA", 1);
    ASSERT_TRUE(controller.m_param().has_value());
    EXPECT_EQ(*controller.m_param(), (QVariantMap{{"ZQCODE", "600000"}}));
}

// Being a QObject as well lets the controller notice when this receiver is destroyed.
class Receiver : public QObject, public KivVCProtocol {
public:
    void OnPushVC(const QVariantMap&) override {}
};

// Has the protocol but no QObject part, so there is nothing through which its destruction could be
// noticed.
class PlainReceiver : public KivVCProtocol {
public:
    void OnPushVC(const QVariantMap&) override {}
};

TEST(BaseViewController, ParentAndDelegateReadNullOnceDestroyed) {
    WizardDelegate delegate;
    KivMacBaseViewController child(&delegate, std::make_shared<KivItemInfo>(), std::nullopt);
    auto parent = std::make_unique<KivMacBaseViewController>(&delegate, std::make_shared<KivItemInfo>(), std::nullopt);
    auto receiver = std::make_unique<Receiver>();
    // Neither setter takes ownership: the two unique_ptrs still own their objects and destroy them
    // below while the child lives on.
    child.setParentvc(parent.get());
    child.setVcdelegate(receiver.get());
    EXPECT_EQ(child.parentvc(), parent.get());
    EXPECT_EQ(child.vcdelegate(), receiver.get());
    parent.reset();
    receiver.reset();
    EXPECT_EQ(child.parentvc(), nullptr);
    EXPECT_EQ(child.vcdelegate(), nullptr);

    // A delegate that cannot be guarded is refused.
    PlainReceiver plain;
    // The delegate already reads null here, so this shows that the plain receiver is not stored.
    child.setVcdelegate(&plain);
    EXPECT_EQ(child.vcdelegate(), nullptr);
}

TEST(BaseViewController, ViewIsMadeOnceAndGoesWithTheController) {
    WizardDelegate delegate;
    // Declared outside the inner scope so that it can still be asked after the controller is gone;
    // a QPointer turns null when its widget is deleted.
    QPointer<QWidget> view;
    {
        KivMacBaseViewController controller(&delegate, std::make_shared<KivItemInfo>(), std::nullopt);
        view = controller.view();
        EXPECT_EQ(controller.view(), view.data());
        EXPECT_TRUE(controller.isViewLoaded());
    }
    EXPECT_TRUE(view.isNull());

    // A view deleted by its parent widget first is not deleted again.
    auto holder = std::make_unique<QWidget>();
    {
        KivMacBaseViewController controller(&delegate, std::make_shared<KivItemInfo>(), std::nullopt);
        // The new parent now owns the widget and deletes it on reset, while the controller is
        // still alive. The controller must then report no view, and its destructor runs at the end
        // of this scope with nothing left to delete.
        controller.view()->setParent(holder.get());
        holder.reset();
        EXPECT_FALSE(controller.isViewLoaded());
    }
}

// Notes, as its tree is built, the parent of the view and the palette
// that a widget made under it then has.
class HostedController : public KivMacBaseViewController {
public:
    using KivMacBaseViewController::KivMacBaseViewController;
    QWidget* parentAtLoad = nullptr;
    QColor childWindowAtLoad;
    int loads = 0;

protected:
    // view() is called while loading is still under way, so it must return the widget being set up
    // and not start a second load; loads would reveal that. The new child belongs to the view and
    // is deleted with it.
    void viewDidLoad() override {
        ++loads;
        parentAtLoad = view()->parentWidget();
        childWindowAtLoad = (new QWidget(view()))->palette().color(QPalette::Window);
    }
};

TEST(BaseViewController, ViewInBuildsTheTreeUnderItsHostThenMovesIt) {
    WizardDelegate delegate;
    // Both hosts are declared before the controller, so they outlive it and the controller deletes
    // its view first.
    QWidget host;
    QPalette dark = host.palette();
    dark.setColor(QPalette::Window, QColor(20, 30, 40));
    host.setPalette(dark);
    QWidget other;

    HostedController controller(&delegate, std::make_shared<KivItemInfo>(), std::nullopt);
    QWidget* view = controller.viewIn(&host);
    // The parent must be set before viewDidLoad runs. A widget takes its palette from its parent,
    // so the host's colour reaches the child through the view, and widgets built during loading
    // start with the right colours.
    EXPECT_EQ(controller.parentAtLoad, &host);
    EXPECT_EQ(controller.childWindowAtLoad, QColor(20, 30, 40));
    EXPECT_EQ(view->parentWidget(), &host);

    // Loaded once: later calls move the same view.
    EXPECT_EQ(controller.viewIn(&other), view);
    EXPECT_EQ(view->parentWidget(), &other);
    // Asking again with the same host changes nothing and returns the same widget.
    EXPECT_EQ(controller.viewIn(&other), view);
    EXPECT_EQ(controller.view(), view);
    EXPECT_EQ(controller.loads, 1);

    // The plain view is made without a host, as before.
    HostedController plain(&delegate, std::make_shared<KivItemInfo>(), std::nullopt);
    // view() gives the widget no parent, so it remains a separate top-level widget until someone
    // places it.
    EXPECT_EQ(plain.view()->parentWidget(), nullptr);
    EXPECT_EQ(plain.parentAtLoad, nullptr);
}

}  // namespace
