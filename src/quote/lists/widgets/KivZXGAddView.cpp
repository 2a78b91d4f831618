/*
 * Searches securities as the user types and lets them be added to a watch-list group or opened.
 * Text from the field goes through FetchInfo to the session bridge, and OnGetSymbol puts the
 * sorted answer into m_array, which the table model reads through CellData. m_serial marks the
 * latest search, so late answers are discarded. m_members caches what the group already holds;
 * Reload drops it and resets the model, and IsAdded fetches it again when next needed.
 */
#include "quote/lists/widgets/KivZXGAddView.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivZXGManager.h"
#include "quote/lists/widgets/ListScreenKit.h"
#include "quote/lists/widgets/ListTableKit.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace {

constexpr int kRowHeight = 25;
constexpr int kActionWidth = 80;
constexpr int kFieldHeight = 30;
const char* const kTitles[] = {"证券名称", "证券代码", "市场类型", "操作"};

// Group identifiers 8001 to 8006 are the default group's old numbers.
QString Normalised(const QString& group) {
    // Text that is not a number reads as 0 and so keeps its name, while " 8003 " is trimmed, read
    // as 8003 and mapped to the default group.
    const int number = group.trimmed().toInt();
    if (group.isEmpty() || (number >= 8001 && number <= 8006)) return KivZXGManager::kDefaultGroup;
    return group;
}

bool ShortCodeBefore(const QVariant& a, const QVariant& b) {
    const QString x = a.toMap().value("ZQCODE").toString(), y = b.toMap().value("ZQCODE").toString();
    if (x.size() > 6 || y.size() > 6) return false;
    // Compared as numbers, not as text: 000002 counts as 2 and comes before 600000. A code with
    // letters reads as 0.
    return x.toLongLong() < y.toLongLong();
}

QFont PanelFont() {
    QFont font;
    font.setPixelSize(15);
    return font;
}

// The action cell draws the add image in a 30 × 20 box at its left.
class AddCellDelegate : public ListCellDelegate {
public:
    using ListCellDelegate::ListCellDelegate;
    // The ordinary cell is painted first so that the image lies on top of its background. Cells
    // without a decoration, which are the first three columns and rows already added, stop after
    // that.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ListCellDelegate::paint(painter, option, index);
        const QImage image = index.data(Qt::DecorationRole).value<QImage>();
        if (image.isNull()) return;
        // Half the spare space goes on each side: an image of 16 × 12 starts 7 pixels from the
        // left and 4 from the top of the cell.
        const QPointF at(option.rect.left() + (30 - image.width()) / 2.0,
                         option.rect.top() + (20 - image.height()) / 2.0);
        painter->drawImage(at, image);
    }
};

// The skin's list colours on the panel and its rows; the field keeps the
// application's palette, which is the skin's.
void PaintAddView(QWidget& view, NSRightClickSelTableView& table) {
    PaintListView(view);
    PaintListTable(table);
}

}  // namespace

KivZXGAddView::KivZXGAddView(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item, const std::optional<QVariantMap>& param)
    : KivMacBaseViewController(delegate, std::move(item), param), m_frameConfig(&FrameConfigInfo::sharedInstance()) {
    // A missing parameter map and a map without a group name both end up as an empty string, and
    // so as the default group.
    const QString group = param ? param->value(QStringLiteral("groupName")).toString() : QString();
    m_groupName = group.isEmpty() ? QString::fromLatin1(KivZXGManager::kDefaultGroup) : group;
    // The delegate and its bridge are looked up at each call rather than stored. If either is
    // absent nothing is sent and the result is 0.
    m_send = [this](const QVariantMap& request, const SessionCallParam& callBack) -> qint64 {
        KIVCoreSDKDelegate* sdk = m_sdkdelegate();
        SessionMgrBridge* bridge = sdk ? sdk->GetSessionMgr() : nullptr;
        return bridge ? bridge->GetSymbol(request, 0, 0, 0, callBack) : 0;
    };
    // Membership is forgotten at once, but the reload waits for the event loop. Three notices in a
    // row thus cause one reload: the first sets m_reloadQueued and the other two return early. The
    // flag is cleared before OnZxgChange, so a notice raised during the reload queues another.
    // With this object as the timer's context, a pending reload is dropped if the controller is
    // destroyed.
    kiv::platform::NotificationCenter::defaultCenter().addObserver(this, kiv::notifications::Notification_ZXGChange,
                                                                   [this](const auto&) {
                                                                       m_members.reset();
                                                                       if (m_reloadQueued) return;
                                                                       m_reloadQueued = true;
                                                                       QTimer::singleShot(0, this, [this] {
                                                                           m_reloadQueued = false;
                                                                           OnZxgChange();
                                                                       });
                                                                   });
}

KivZXGAddView::~KivZXGAddView() {
    // Emptied before the widgets go, so that CellData answers nothing for a row asked about while
    // the table is torn down.
    m_array.clear();
    if (isViewLoaded()) delete view();
}

QWidget* KivZXGAddView::loadView() {
    auto* view = new QWidget;
    view->resize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_field = new QLineEdit(view);
    m_field->setFixedHeight(kFieldHeight);
    m_field->setClearButtonEnabled(true);
    // textEdited reports the user's edits but not setText, which is why readyinput has to start
    // its search itself.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { controlTextDidChange(text); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { openChosen(); });
    layout->addWidget(m_field);

    m_table = new NSRightClickSelTableView(view);
    m_model = new ListTableModel({[this] { return numberOfRowsInTableView(); }, [] { return 4; },
                                  [this](int row, int column, int role) { return CellData(row, column, role); },
                                  [](int column, int role) {
                                      return role == Qt::DisplayRole ? QVariant(QString::fromUtf8(kTitles[column]))
                                                                     : QVariant();
                                  }},
                                 m_table);
    // Rows can be selected only while they lie within the current result list.
    SetUpListTable(
        *m_table, m_model, [this](int row) { return row >= 0 && row < numberOfRowsInTableView(); }, kRowHeight);
    m_table->horizontalHeader()->hide();
    // The view does not own its delegate, so replacing it would leave the former one behind. It is
    // fetched before the change and deleted only after the table has stopped using it.
    QAbstractItemDelegate* old = m_table->itemDelegate();
    // The name column keeps its quarter of the panel: a longer name
    // (*ST海纳食品) ends in "…" rather than in half a character.
    auto* cells = new AddCellDelegate(TableRow(), m_table);
    cells->setElideMode(Qt::ElideRight);
    m_table->setItemDelegate(cells);
    delete old;
    const int column = int((kWidth - 20) * 0.25);
    for (int c = 0; c < 3; ++c) m_table->setColumnWidth(c, column);
    m_table->setColumnWidth(3, kActionWidth);
    connect(m_table, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { singleClick(index.row(), index.column()); });
    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { doubleClickRow(index.isValid() ? index.row() : -1); });
    // Both widgets are watched, so Escape closes the wizard whichever of them has the focus.
    m_table->installEventFilter(this);
    m_field->installEventFilter(this);
    layout->addWidget(m_table);
    PaintAddView(*view, *m_table);
    m_field->setFocus();
    return view;
}

void KivZXGAddView::changeScheme() {
    if (!isViewLoaded()) return;
    PaintAddView(*view(), *m_table);
    // The rows are read again too, since their colours and the add image come from the skin
    // through CellData.
    Reload();
}

// Returning true keeps a handled key from the widget itself. Enter in the field is let through, or
// returnPressed would not be sent.
bool KivZXGAddView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_table || watched == m_field) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            CloseWizard();
            return true;
        }
        // The field's own Enter comes as returnPressed.
        if (watched == m_table && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            openChosen();
            return true;
        }
    }
    return KivMacBaseViewController::eventFilter(watched, event);
}

void KivZXGAddView::openChosen() {
    const QModelIndex current = m_table ? m_table->currentIndex() : QModelIndex();
    // With no current row the first hit is taken, so typing a code and pressing Enter opens the
    // top result without touching the table.
    const int row = current.isValid() ? current.row() : 0;
    // Nothing found yet: the wizard stays for the answer.
    if (row < 0 || row >= m_array.size()) return;
    doubleClickRow(row);
    CloseWizard();
}

void KivZXGAddView::CloseWizard() {
    if (!isViewLoaded()) return;
    QWidget* window = view()->window();
    // The window is closed only if it is a separate widget around the view; a view that is its own
    // top-level window stays open.
    if (window != view()) window->close();
}

void KivZXGAddView::setGroupName(const QString& group) {
    m_groupName = group.isEmpty() ? QString::fromLatin1(KivZXGManager::kDefaultGroup) : group;
    m_members.reset();
    Reload();
}

// The one way to refresh the rows: call it after each change to m_array or the group. Dropping the
// cache together with the reset makes the rows redrawn next show the group's present members.
void KivZXGAddView::Reload() {
    m_members.reset();
    if (m_model) m_model->Reset();
}

void KivZXGAddView::readyinput(const QString& characters) {
    // Asking for the view builds it if needed; m_field does not exist before that.
    view();
    m_array.clear();
    Reload();
    m_field->setText(characters);
    m_field->selectAll();
    // The cursor ends up behind the text with nothing selected, so the next key extends it: "60"
    // followed by 1 gives "601".
    m_field->setCursorPosition(int(characters.size()));
    // The keys typed next go on into the search, however the wizard was
    // called up.
    m_field->setFocus(Qt::OtherFocusReason);
    if (!characters.isEmpty()) FetchInfo(characters);
}

void KivZXGAddView::continueinput(const QString& characters) {
    view();
    // Moves to the end without selecting, so the insertion appends and replaces nothing.
    m_field->end(false);
    // Inserted as typing is: the field reports the edit and the search follows.
    m_field->insert(characters);
}

void KivZXGAddView::controlTextDidChange(const QString& text) {
    if (!text.isEmpty()) {
        FetchInfo(text);
        return;
    }
    // Nothing asked any more: an answer still on its way is dropped.
    ++m_serial;
    m_array.clear();
    Reload();
}

void KivZXGAddView::FetchInfo(const QString& text) {
    const QVariantMap request{{"Code", text},     {"WantCount", kWantCount},
                              {"Restrict", 0},    {"FindByClass", 1},
                              {"FindSHSZ", 1},    {"FindHK", 1},
                              {"FindQH", 1},      {"FindUS", 1},
                              {"FindALLOTHER", 1}};
    // Each search takes a new number and its callback remembers it. Typing "6" and then "60" makes
    // searches 1 and 2; if the answer to 1 comes last, m_serial is already 2 and the answer is
    // ignored. The number is set before sending, so an answer delivered during the call is
    // accepted too.
    const quint64 serial = ++m_serial;
    SessionCallParam record;
    record.CallBackObj = this;
    record.Sel = [this, serial](const QVariant& answer, const QVariant& option) {
        if (serial == m_serial) OnGetSymbol(answer.toMap(), option);
    };
    if (m_send) m_send(request, record);
}

void KivZXGAddView::OnGetSymbol(const QVariantMap& answer, const QVariant&) {
    // Cleared before the error check, so a failed search shows an empty list rather than the hits
    // of an earlier text. An answer without ERR_CODE reads as 0 and counts as success.
    m_array.clear();
    if (answer.value("ERR_CODE").toInt() == 0) {
        QVariantList found = answer.value("KEY_DATA").toList();
        // The sort is stable: hits that compare equal stay in the order in which they arrived.
        std::stable_sort(found.begin(), found.end(), ShortCodeBefore);
        m_array = found;
    }
    Reload();
}

// Loads the group's members on the first question after a Reload and answers later ones from the
// set, so painting many cells costs one request. Without a bridge the set stays empty and each row
// counts as not added.
bool KivZXGAddView::IsAdded(int row) {
    if (row < 0 || row >= m_array.size()) return false;
    if (!m_members) {
        m_members.emplace();
        KIVCoreSDKDelegate* sdk = m_sdkdelegate();
        SessionMgrBridge* bridge = sdk ? sdk->GetSessionMgr() : nullptr;
        const QVariant held =
            bridge ? bridge->OperateZXG({{"MSGTYPE", "GetAllZXG"}, {"GroupName", Normalised(m_groupName)}})
                   : QVariant();
        for (const QVariant& pair : held.toList()) {
            // An entry is a pair of market and code; [" 1", "600000"] is stored as (1, "600000"),
            // and shorter entries are skipped. Market and code must both match, so the same code
            // in another market is not taken as added.
            const QVariantList entry = pair.toList();
            if (entry.size() >= 2) m_members->emplace(entry[0].toString().trimmed().toLongLong(), entry[1].toString());
        }
    }
    const QVariantMap record = m_array[row].toMap();
    return m_members->count({record.value("ZQSETCODE").toLongLong(), record.value("ZQCODE").toString()}) > 0;
}

QString KivZXGAddView::getMarketName(qint64 setcode) {
    // The first matching test decides, and a set code that none of them accepts is labelled "其他".
    if (KivZXGManager::isHuShenStock(setcode)) return QStringLiteral("沪深");
    if (KivZXGManager::isHKStock(setcode)) return QStringLiteral("港股");
    if (KivZXGManager::isUSStock(setcode)) return QStringLiteral("美股");
    if (KivZXGManager::isQiHuoStock(setcode)) return QStringLiteral("期货");
    return QStringLiteral("其他");
}

QVariant KivZXGAddView::CellData(int row, int column, int role) {
    if (row < 0 || row >= m_array.size()) return {};
    const QVariantMap record = m_array[row].toMap();
    if (role == Qt::FontRole) return PanelFont();
    // The action cell shows either the text or the image, not both: an added row has "已添加" and no
    // decoration, another row has empty text and the image that AddCellDelegate draws.
    if (column == 3) {
        const bool added = IsAdded(row);
        switch (role) {
            case Qt::DisplayRole: return added ? QStringLiteral("已添加") : QString();
            case Qt::ForegroundRole: return SkinColour("SCGrid", "ZxgInScNameColor");
            case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
            case Qt::DecorationRole:
                return added ? QVariant()
                             : QVariant(
                                   GetKivSkinImg2(QStringLiteral("KivController_Resource"), QStringLiteral("zxg_add")));
            default: return {};
        }
    }
    switch (role) {
        case Qt::DisplayRole:
            if (column == 0) return record.value("ZQNAME").toString();
            if (column == 1) return record.value("ZQCODE").toString();
            return getMarketName(record.value("ZQSETCODE").toLongLong());
        case Qt::ForegroundRole:
            if (column == 0) return SkinColour("ZXGrid", "NameColor");
            return SkinColour("SCGrid", column == 1 ? "CodeColor" : "OtherColor");
        case Qt::TextAlignmentRole: return int(Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
    }
}

void KivZXGAddView::singleClick(int row, int column) {
    // Only the action column adds, and a row already in the group is ignored, so clicking it again
    // does not add it twice.
    if (column == 3 && row >= 0 && row < m_array.size() && !IsAdded(row)) btnAddZXGClick(row);
}

void KivZXGAddView::btnAddZXGClick(qint64 row) {
    if (row < 0 || row >= m_array.size()) return;
    const QVariantMap record = m_array[row].toMap();
    KivZXGManager::AddZXG(ZXGSessionOf(m_sdkdelegate()), record.value("ZQCODE").toString(),
                          record.value("ZQSETCODE").toInt(), record.value("ZQNAME").toString(), m_groupName);
    // Rereads the membership straight away, so the row can change to "已添加" without waiting for the
    // change notice.
    Reload();
}

void KivZXGAddView::doubleClickRow(int row) {
    if (row < 0 || row >= m_array.size()) return;
    const QVariantMap record = m_array[row].toMap();
    // The history entry needs both fields in the record; the switch to the security below does not
    // depend on this check.
    if (record.contains("ZQCODE") && record.contains("ZQSETCODE"))
        m_frameConfig->AddHistoryStock(QString::number(record.value("ZQSETCODE").toInt()),
                                       record.value("ZQCODE").toString());
    if (KIVCoreSDKDelegate* sdk = m_sdkdelegate())
        sdk->SWitchGg(record.value("ZQCODE").toString(), record.value("ZQSETCODE").toInt());
}

void KivZXGAddView::OnZxgChange() { Reload(); }
