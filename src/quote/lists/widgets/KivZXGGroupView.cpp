/*
 * Keeps three rows in step by one index: the segment buttons, the stack's pages and m_controllers,
 * where 0 is the default group and i stands for m_groups[i - 1]. A left click arrives in
 * segmentControlClick, which shows the page and has its table made on the first visit. Creating or
 * deleting a group goes through an alert to the watch-list service; then the group list is reread,
 * and button, page and controller are added or dropped together. Marking a button does not turn
 * the page, so setSelectedIndex and ShowPage are called side by side.
 */
#include "quote/lists/widgets/KivZXGGroupView.h"

#include <memory>

#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivZXGManager.h"
#include "quote/lists/widgets/KivZXGTableViewController.h"
#include "quote/lists/widgets/ListScreenKit.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kAddGap = 20;

// A plain child widget does not fill its own background: without autoFillBackground the Window
// colour would not show.
void Paint(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

}  // namespace

KivZXGGroupView::KivZXGGroupView(KIVCoreSDKDelegate* delegate, KivVCProtocol* msgDelegate, bool ggflag,
                                 KivListBridge* bridge, QWidget* parent)
    : QWidget(parent), m_appDelegate(delegate), m_vcdelegate(msgDelegate), m_bgggnflag(ggflag), m_bridge(bridge) {
    loadZXGGroups();
    QStringList titles{QStringLiteral("自选股")};
    QStringList groups{QString::fromLatin1(KivZXGManager::kDefaultGroup)};
    for (const QVariant& item : m_groups) {
        const QVariantMap group = item.toMap();
        if (!group.value("Name").toString().isEmpty()) titles.append(group.value("Name").toString());
        if (!group.value("GroupName").toString().isEmpty()) groups.append(group.value("GroupName").toString());
    }
    m_segment = new KivZXGSegmentControl(QSize(int(itemWidth * double(titles.size())), int(itemHeight)), titles, this);
    m_segment->setDelegate(this);
    m_segment->setSelectedIndex(0);
    m_tabView = new QStackedWidget(this);
    m_add = new QToolButton(this);
    m_add->setAutoRaise(true);
    m_add->setIcon(GetKivSkinPixmap(QStringLiteral("NavBar"), QStringLiteral("zxgadd@2x")));
    m_add->setToolTip(QStringLiteral("新建分组"));
    connect(m_add, &QToolButton::clicked, this, [this] { btnAddZXGClick(); });
    for (const QString& group : groups) AddPage(group);
    ShowPage(0);
    Recolour();
    updateConstraints();
}

KivZXGGroupView::~KivZXGGroupView() {
    // The pages are the tables' views: the tables take them away first.
    for (auto& controller : m_controllers) {
        // Asked first because view() on a page never shown would build a table just to destroy it.
        if (controller->isViewLoaded()) controller->view()->setParent(nullptr);
    }
    m_controllers.clear();
}

// Without a session service the list is empty, which leaves just the default group.
void KivZXGGroupView::loadZXGGroups() {
    SessionMgrBridge* service = ZXGSessionOf(m_appDelegate).bridge();
    m_groups = service ? service->OperateZXG({{"MSGTYPE", "GetAllGroup"}}).toList() : QVariantList();
}

void KivZXGGroupView::AddPage(const QString& groupName) {
    auto controller = std::make_unique<KivZXGTableViewController>(m_appDelegate, groupName, m_bridge);
    // Set before the view can exist: the table reads the flag when it sizes and aligns its
    // columns.
    controller->m_bgggnflag = m_bgggnflag;
    controller->setVcdelegate(m_vcdelegate);
    // A group's table is made when its page is first shown: a page shows
    // one group, and the others' tables cost as much to make.
    m_tabView->addWidget(new QWidget);
    m_controllers.push_back(std::move(controller));
}

void KivZXGGroupView::ShowPage(int index) {
    if (index < 0 || index >= m_tabView->count()) return;
    KivZXGTableViewController& controller = *m_controllers[std::size_t(index)];
    if (!controller.isViewLoaded()) {
        QWidget* stand = m_tabView->widget(index);
        // The insert pushes the empty page to index + 1, and its removal brings the later pages
        // back to their places: with index 1 of three pages, page 2 goes to 3 and returns to 2.
        // removeWidget leaves the widget alive, hence the delete.
        m_tabView->insertWidget(index, controller.view());
        m_tabView->removeWidget(stand);
        delete stand;
    }
    m_tabView->setCurrentIndex(index);
}

void KivZXGGroupView::Recolour() {
    Paint(this, SkinColour("ZXGrid", "BackColor"));
    Paint(m_tabView, SkinColour("ZXGrid", "BackColor"));
}

void KivZXGGroupView::changeScheme() {
    Recolour();
    m_segment->changeScheme();
    for (auto& controller : m_controllers) controller->changeScheme();
}

void KivZXGGroupView::viewDidDisappear() {
    if (!m_controllers.empty()) m_controllers.front()->viewDidDisappear();
}

// The width counts m_groups plus the default group, so the list must be reread before this runs.
// Two custom groups give 100 * 3 = 300 and put the "+" button at x = 320. The pages get the height
// under the 25-pixel row, or 0 when there is none.
void KivZXGGroupView::updateConstraints() {
    const int width = int(itemWidth * double(m_groups.size() + 1));
    m_segment->setGeometry(0, 0, width, int(itemHeight));
    m_add->setGeometry(width + kAddGap, 0, int(itemHeight), int(itemHeight));
    m_tabView->setGeometry(0, int(itemHeight), this->width(), std::max(0, height() - int(itemHeight)));
}

void KivZXGGroupView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateConstraints();
}

void KivZXGGroupView::segmentControlClick(PlainFaceButton*, qint64 index) {
    if (index >= 0 && index < m_tabView->count()) ShowPage(int(index));
}

void KivZXGGroupView::Alert(const QString& message) {
    kiv::platform::AlertRequest alert;
    alert.messageText = message;
    alert.buttons = {QStringLiteral("确定")};
    alert.window = window();
    kiv::platform::AlertPresenter::current().present(alert, {});
}

void KivZXGGroupView::btnAddZXGClick() {
    // With 7 groups one more is let in; with 8 the test 8 > 7 refuses.
    if (m_groups.size() > kMaxGroups - 1) {
        Alert(QStringLiteral("目前只支持8组自定义分组与手机同步!"));
        return;
    }
    auto* field = new QLineEdit;
    field->setFixedSize(200, 24);
    field->setPlaceholderText(QStringLiteral("请输入中文或者英文"));
    // Kept outside the field, so that the answer can read the text without the field being alive.
    // The QPointer below covers the view in the same way.
    auto typed = std::make_shared<QString>();
    connect(field, &QLineEdit::textChanged, field, [typed](const QString& text) { *typed = text; });
    kiv::platform::AlertRequest alert;
    alert.messageText = QStringLiteral("请输入分组名称");
    alert.buttons = {QStringLiteral("确定"), QStringLiteral("取消")};
    alert.window = window();
    alert.accessory = field;
    QPointer<KivZXGGroupView> self(this);
    kiv::platform::AlertPresenter::current().present(alert, [self, typed](int response) {
        if (self && response == kiv::platform::kAlertFirstButtonReturn) self->CreateNamed(*typed);
    });
    field->setFocus();
}

// A name of blanks is refused here; other names go on untrimmed. A missing service ends in the
// same alert as a refusal.
void KivZXGGroupView::CreateNamed(const QString& name) {
    if (name.trimmed().isEmpty() && !name.contains(QChar(0))) {
        Alert(QStringLiteral("输入不合规范，添加分组失败!"));
        return;
    }
    SessionMgrBridge* service = ZXGSessionOf(m_appDelegate).bridge();
    const bool created = service && service->OperateZXG({{"MSGTYPE", "CreateGroup"}, {"GroupName", name}}).toBool();
    if (!created) {
        Alert(QStringLiteral("添加失败，已有相同组名或拼音首字母相同!"));
        return;
    }
    loadZXGGroups();
    // The page needs the service's identifier, not the title. It is looked up by Name in the
    // reread list; without a match the typed name serves.
    QString identifier = name;
    for (const QVariant& item : m_groups) {
        if (item.toMap().value("Name").toString() == name) {
            identifier = item.toMap().value("GroupName").toString();
            break;
        }
    }
    AddPage(identifier);
    m_segment->addItem(name);
    updateConstraints();
    // The new group is taken to be the last: with 3 groups after the reread it has index 3, as the
    // default group holds 0.
    m_segment->setSelectedIndex(m_groups.size());
    ShowPage(int(m_groups.size()));
}

void KivZXGGroupView::segmentControlRightClickIndex(qint64 index) {
    if (index < 1 || index > m_groups.size()) return;
    kiv::platform::AlertRequest alert;
    alert.messageText = QStringLiteral("确定删除该分组?");
    alert.buttons = {QStringLiteral("确定"), QStringLiteral("取消")};
    alert.window = window();
    QPointer<KivZXGGroupView> self(this);
    kiv::platform::AlertPresenter::current().present(alert, [self, index](int response) {
        if (!self || response != kiv::platform::kAlertFirstButtonReturn) return;
        // The groups may have changed while the alert was open, so the index is checked against
        // the list again.
        if (index > self->m_groups.size()) return;
        const QString group = self->m_groups[index - 1].toMap().value("GroupName").toString();
        if (SessionMgrBridge* service = ZXGSessionOf(self->m_appDelegate).bridge())
            service->OperateZXG({{"MSGTYPE", "DelGroup"}, {"GroupName", group}});
        self->loadZXGGroups();
        if (index < qint64(self->m_controllers.size())) {
            QWidget* page = self->m_tabView->widget(int(index));
            self->m_tabView->removeWidget(page);
            // A page never shown is the empty widget from AddPage, which nobody owns after
            // removeWidget. A loaded one belongs to its controller, whose destructor deletes it
            // during the erase below.
            if (!self->m_controllers[std::size_t(index)]->isViewLoaded()) delete page;
            self->m_controllers.erase(self->m_controllers.begin() + index);
        }
        self->m_segment->removeItemAtIndex(index);
        self->updateConstraints();
        self->m_segment->setSelectedIndex(0);
        self->ShowPage(0);
        // Called directly, so that the default table rereads its rows and restarts its timer even
        // if its page was already on show.
        self->m_controllers.front()->viewDidAppear();
    });
}
