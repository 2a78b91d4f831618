/*
 * Builds the indicator chooser from a segment bar, a scrolled painted table and, when the model
 * has user formulas on, a strip along the bottom edge. State lives in the model; each handler that
 * changes it ends in rebuildTable, which drops the cached row views and recomputes the row offsets
 * that painting and hit testing share. A left click travels from the table through rowAt and
 * singleClick to the row view, which calls back with requests by formula index number. Parameter,
 * web editor and chooser all run in one shared window, and openEditor keeps a single editor alive
 * at a time.
 */
#include "charts/indicators/EKivSelFxtZb.h"

#include <QDir>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrlQuery>

#include "charts/indicators/EFxtSegment.h"
#include "charts/indicators/EKivZbEditViewController.h"
#include "charts/indicators/IndicatorScrollArea.h"
#include "charts/indicators/KivSelFxtZbDelegate.h"
#include "charts/indicators/KivSelFxtZbViewCell.h"
#include "charts/indicators/ZbFormulaStore.h"
#include "quote/core/KivCore.h"
#include "SessionManager/bridge/text/KivQsCfg.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivWindowController2.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/widgets/AlertPresenter.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace kiv::charts;

namespace {

// One opener serves all choosers of the process. It is built empty on first use, so callers must
// test it before calling it.
FormulaEditorOpener& editorOpener() {
    static FormulaEditorOpener opener;
    return opener;
}

// The painted table: the rows on screen, from the chooser's row views.
class ChooserTable : public QWidget {
public:
    ChooserTable(EKivSelFxtZb& chooser, QWidget* parent) : QWidget(parent), chooser_(chooser) {
        // Qt no longer erases the background under this attribute, so paintEvent has to fill the
        // whole exposed area itself before drawing rows.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QRect exposed = event->rect();
        painter.fillRect(exposed, chooser_.background());
        // rowAt gives -1 when the area starts outside the rows; max turns that into row 0, and an
        // empty table leaves the loop at once.
        for (int row = std::max(0, chooser_.rowAt(exposed.top())); row >= 0 && row < chooser_.numberOfRowsInTableView();
             ++row) {
            const double top = chooser_.rowTop(row);
            // Row tops never decrease, so the first row that starts below the exposed area ends
            // the work. Views are thus made only for rows being painted.
            if (top > exposed.bottom()) break;
            // Collapsed rows get no view at all.
            if (chooser_.heightOfRow(row) < 1) continue;
            KivSelFxtZbViewCell* cell = chooser_.viewForRow(row);
            painter.save();
            painter.translate(0, top);
            // The clip is set after the translation, in the row's own coordinates, so a long title
            // cannot spill into the next row; restore undoes both.
            painter.setClipRect(QRectF(QPointF(), cell->frame().size()));
            cell->paint(painter);
            painter.restore();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        const QPointF p = event->position();
        const int row = chooser_.rowAt(p.y());
        // The row view expects its own coordinates: with a row top of 48, a click at y 60 arrives
        // as 12.
        if (row >= 0) chooser_.singleClick(row, QPointF(p.x(), p.y() - chooser_.rowTop(row)));
    }

private:
    EKivSelFxtZb& chooser_;
};

// Falls back to 24 when there is no position info or its height is not positive, so the layout
// never gets a zero or negative bar.
double barHeightOf(const PositionInfo* p) { return p && p->GGBAR_Height() > 0 ? p->GGBAR_Height() : 24; }
double headerHeightOf(const PositionInfo* p) { return p && p->SCLABEL_Height() > 0 ? p->SCLABEL_Height() : 24; }

// A missing entry or text that is not a number counts as off, because toInt yields 0 for it.
bool userFormulasOn() {
    const std::optional<QString> value =
        KivQsCfg::sharedInstance().GetValue(QStringLiteral("HQ"), QStringLiteral("GGFXYHZB"), TextEncoding::UTF8);
    return value && value->trimmed().toInt() != 0;
}

// The colour store is reachable only through KivCore. A null sdk or another implementation of the
// delegate gives null.
const EKivGetData* colourStoreOf(KIVCoreSDKDelegateios* sdk) {
    const auto* core = dynamic_cast<const KivCore*>(sdk);
    return core ? core->GetFxtColorData() : nullptr;
}

}  // namespace

// The initialisers depend on the declaration order in the class: m_ownStore, then m_store, then
// m_model, which is built on *m_store. Moving m_model ahead of them would hand it an unset
// pointer. An own store is made only when the caller gives none.
EKivSelFxtZb::EKivSelFxtZb(const QRect& frame, int curindex, KIVCoreSDKDelegateios* sdk, KivSelFxtZbDelegate* fxtdele,
                           bool mainzbflag, const QString& breedlb, QWidget* parent, ZbFormulaStore* store,
                           const EKivGetData* getdata)
    : QWidget(parent),
      m_ownStore(store ? nullptr : std::make_unique<EngineFormulaStore>(sdk)),
      m_SDKDelegate(sdk),
      m_ColourInfo(sdk ? sdk->GetColorInfo() : nullptr),
      m_PosInfo(sdk ? sdk->GetPosInfo() : nullptr),
      m_custom(sdk ? sdk->GetCustomSetting() : nullptr),
      m_store(store ? store : m_ownStore.get()),
      m_model(*m_store, sdk ? sdk->GetZbxxInfo() : nullptr, userFormulasOn(), mainzbflag, breedlb),
      m_look(std::make_shared<ChooserLook>(chooserLook(sdk))),
      m_host(fxtdele) {
    setGeometry(frame);
    // curindex counts from 1 here: 5 becomes 4, and 0 or less becomes 0. setZbIndex stores its
    // argument without this shift.
    m_model.m_nzbindex = curindex < 1 ? 0 : curindex - 1;
    const double bar = barHeightOf(m_PosInfo), strip = headerHeightOf(m_PosInfo);

    m_segment = new EFxtSegment(QRect(0, 0, frame.width(), static_cast<int>(bar)), false, m_model.segmentTitles(),
                                getdata ? getdata : colourStoreOf(sdk), 0, 1, false, false, sdk, this);
    m_segment->setM_delegate(this);
    // A provisional width; the setFrame call below replaces it with an equal share of the bar.
    m_segment->SetSegWidth(89);
    m_segment->setBfillresetflag(true);
    m_segment->SetFontSize(14);

    m_scroll = newIndicatorScrollArea(this, m_look->back);
    m_tableView = new ChooserTable(*this, nullptr);
    // The scroll area takes ownership of the table, which is why the table was made without a
    // parent.
    m_scroll->setWidget(m_tableView);

    if (m_model.m_bhaveyhzbflag) {
        // Starts 100 below the chooser's bottom edge until layoutFor places it. m_strip stays null
        // without user formulas, so its users test it first.
        m_strip = new KivSelFxtZbView2(QRect(0, frame.height() + 100, frame.width(), static_cast<int>(strip)), m_look,
                                       fxtdele, this);
        m_strip->setM_delegate(this);
    }
    m_segment->SelSegment(0);
    setFrame(frame);
    Reload();
}

// The QPointer reads null once the editor has been destroyed elsewhere, so this cannot delete it
// twice.
EKivSelFxtZb::~EKivSelFxtZb() { delete m_editor; }

// Cached row views hold the host too and must be told; views made later receive m_host on
// creation.
void EKivSelFxtZb::setM_delegate(KivSelFxtZbDelegate* host) {
    m_host = host;
    for (auto& [row, cell] : m_rowdict) cell->setM_fxtdelegate(host);
}

// A hidden widget gets its resize event only when shown, so the parts are laid out here directly.
// m_laidOut then lets resizeEvent skip a size already handled.
void EKivSelFxtZb::setFrame(const QRect& frame) {
    setGeometry(frame);
    layoutFor(frame.size());
}

void EKivSelFxtZb::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The window's layout sizes the chooser: its parts follow.
    if (event->size() != m_laidOut) layoutFor(event->size());
}

QColor EKivSelFxtZb::background() const { return m_look->back; }

void EKivSelFxtZb::layoutFor(const QSize& size) {
    m_laidOut = size;
    const int W = size.width(), H = size.height();
    const int bar = static_cast<int>(barHeightOf(m_PosInfo)), strip = static_cast<int>(headerHeightOf(m_PosInfo));
    // Integer division leaves a remainder that the last button takes: 1024 over 3 segments gives
    // 341 each and 342 for the last.
    m_segment->SetSegWidth(W / m_model.m_nsegnum());
    m_segment->setFrame(QRect(0, 0, W, bar));
    if (m_strip) {
        // The strip's height is reserved even while the strip is transparent, so the table keeps
        // its size across segments. At a height of 622 with a bar and strip of 24, the table gets
        // 574.
        m_scroll->setGeometry(0, bar, W, std::max(0, H - bar - strip));
        m_strip->setFrame(QRect(0, H - strip, W, strip));
        stripAlpha();
    } else {
        m_scroll->setGeometry(0, bar, W, std::max(0, H - bar));
    }
    rebuildTable();
}

// Only segment 1 shows the strip. It is made transparent rather than hidden, so it keeps its place
// in the layout.
void EKivSelFxtZb::stripAlpha() {
    if (m_strip) kiv::platform::setAlphaValue(m_strip, m_model.m_nsegindex() == 1 ? 1 : 0);
}

void EKivSelFxtZb::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), m_look->back); }

// ---- Hosts ----

void EKivSelFxtZb::ShowForPane(int zbindex, bool mainPane, bool timeShare, KivVCProtocol* vc,
                               KivWndDelegate* windowOwner) {
    setVisible(true);
    setVcdelegate(vc);
    setZbIndex(zbindex);
    Reset(mainPane, timeShare);
    KivWindowController2* window = KivWindowController2::sharedInstance(nullptr);
    window->SetWindowTitle(QStringLiteral("选择指标"));
    window->SetWindowFrame(QRect(QPoint(), kWindowSize));
    // This holds until an editor is opened: openEditor makes the chooser itself the window's
    // delegate.
    window->setM_delegate(windowOwner);
    window->RunFeModal(this);
}

void EKivSelFxtZb::setZbIndex(int index) {
    m_model.m_nzbindex = index;
    rebuildTable();
}

// takeSkin does not touch the cached row views; the rebuild at the end discards them, so rows are
// made anew with the current look.
void EKivSelFxtZb::Reset(bool mainPane, bool timeShare) {
    takeSkin();
    m_model.Reset(mainPane, timeShare);
    m_segment->SelSegment(0);
    stripAlpha();
    rebuildTable();
}

void EKivSelFxtZb::takeSkin() {
    // A chart keeps its chooser for its life and shows it again after the
    // user changed the skin: each showing takes the colours and images of
    // the skin in force.
    const ChooserLook look = chooserLook(m_SDKDelegate);
    // cacheKey compares the image's identity, not its pixels, so an equal image loaded separately
    // merely causes an extra refresh.
    if (look.back == m_look->back && look.titleBack == m_look->titleBack && look.text == m_look->text &&
        look.selected == m_look->selected && look.note == m_look->note && look.add.cacheKey() == m_look->add.cacheKey())
        return;
    *m_look = look;
    // The look was overwritten in place because the strip and row views were handed the same
    // shared object. The scroll area and its viewport carry their own palettes and need the colour
    // separately.
    for (QWidget* area : {static_cast<QWidget*>(m_scroll), m_scroll->viewport()}) {
        QPalette palette = area->palette();
        palette.setColor(QPalette::Window, look.back);
        area->setPalette(palette);
    }
    if (m_strip) m_strip->takeLook();
    update();
}

// The bar's tag is ignored since there is only one bar. An index the model turns down leaves the
// table as it is.
void EKivSelFxtZb::OnClick(int, int index) {
    if (!m_segment || !m_model.selectSegment(index)) return;
    stripAlpha();
    rebuildTable();
}

// ---- Table ----

void EKivSelFxtZb::Reload() {
    m_model.Reload();
    rebuildTable();
}

// Must run after any change to the rows or their heights. It destroys the row views, so pointers
// obtained from viewForRow are invalid afterwards. m_rowTop gets one entry more than there are
// rows, the last being the total height: heights 24, 24 and 30 give 0, 24, 48, 78.
void EKivSelFxtZb::rebuildTable() {
    m_rowdict.clear();
    m_rowTop.assign(static_cast<std::size_t>(m_model.numberOfRows()) + 1, 0);
    for (int row = 0; row < m_model.numberOfRows(); ++row)
        m_rowTop[static_cast<std::size_t>(row) + 1] = m_rowTop[static_cast<std::size_t>(row)] + heightOfRow(row);
    // The scroller's room is kept whether it shows or not.
    const int width = m_scroll->width() - m_scroll->verticalScrollBar()->sizeHint().width();
    // Rounding up keeps the last row whole when heights are fractional, and the minimum of 1
    // covers an empty table or a very narrow chooser.
    m_tableView->resize(std::max(1, width), std::max(1, static_cast<int>(std::ceil(m_rowTop.back()))));
    m_tableView->update();
}

double EKivSelFxtZb::heightOfRow(int row) const {
    return m_model.heightOfRow(row, barHeightOf(m_PosInfo), headerHeightOf(m_PosInfo));
}

// Finds the first top beyond y and steps back one. With tops 0, 24, 48, 78, y 24 gives row 1, and
// y 78 gives index 3, past the last row, hence -1. Among equal tops the last wins, so a row of
// zero height is never hit.
int EKivSelFxtZb::rowAt(double y) const {
    if (y < 0) return -1;
    const auto it = std::upper_bound(m_rowTop.begin(), m_rowTop.end(), y);
    const int row = static_cast<int>(it - m_rowTop.begin()) - 1;
    return row < m_model.numberOfRows() ? row : -1;
}

// Views are cached by row number, which holds only because rebuildTable empties the cache when
// rows change. Whether a view is a header or data row is fixed at creation; its contents are
// filled again on each call. The row must be in range.
KivSelFxtZbViewCell* EKivSelFxtZb::viewForRow(int row) {
    const ChooserRow& r = m_model.row(row);
    const QRectF frame(0, 0, m_tableView->width(), heightOfRow(row));
    auto& cell = m_rowdict[row];
    if (cell) {
        cell->cleanscreen();
        cell->setFrame(frame);
    } else if (r.header) {
        cell = KivSelFxtZbViewCell::headerRow(frame, QStringLiteral("contcol_header"), m_look, m_host);
    } else {
        cell = KivSelFxtZbViewCell::dataRow(frame, QStringLiteral("contcol"), m_look, m_host);
    }
    if (r.header) {
        // Headers belong to no formula, so their texts carry -1 as index number.
        cell->SetInfo(r.title, 0, -1);
        if (!r.hint.isEmpty()) cell->SetInfo(r.hint, 1, -1);
        return cell.get();
    }
    for (std::size_t i = 0; i < r.cells.size(); ++i)
        cell->SetInfo(r.cells[i].name, static_cast<int>(i), r.cells[i].index);
    cell->SetCurZbIndex(m_model.m_nzbindex);
    cell->setM_delegate(this);
    cell->SetImageInfo(m_model.rowMode(), r.section);
    return cell.get();
}

// The range test has to come before the model is asked for the row. The view is created here if
// the row was never painted.
void EKivSelFxtZb::singleClick(int row, QPointF point) {
    if (row < 0 || row >= m_model.numberOfRows() || m_model.row(row).header) return;
    viewForRow(row)->OnClick(point);
}

// ---- Requests of the rows ----

void EKivSelFxtZb::OnClickFxtZb(int nIndexNo, int action) {
    if (m_model.OnClickFxtZb(nIndexNo, action)) rebuildTable();
}

QSize EKivSelFxtZb::windowSize() const {
    const QWidget* w = window();
    return w && w != this ? w->size() : size();
}

// Takes over the editor and deletes the previous one, unless the same widget was handed in again.
void EKivSelFxtZb::openEditor(QWidget* editor, const QString& title) {
    const QSize size = windowSize();
    if (m_editor && m_editor != editor) delete m_editor;
    m_editor = editor;
    KivWindowController2* window = KivWindowController2::sharedInstance(nullptr);
    window->SetWindowTitle(title);
    // Centres a column 400 wide: a window 1024 wide puts it at x 312.
    window->SetWindowFrame(QRect((size.width() - 400) / 2, 0, 400, size.height()));
    // Makes the window report its closing to OnCloseWindowController, which disposes of the
    // editor.
    window->setM_delegate(this);
    window->RunFeModal(editor);
}

void EKivSelFxtZb::OnClickGsParam(int nIndexNo) {
    if (!m_model.formula(nIndexNo)) return;
    const QSize size = windowSize();
    auto* editor = new EKivZbEditViewController(QRect((size.width() - 400) / 2, 0, 400, size.height()), m_SDKDelegate,
                                                nIndexNo, 0, m_store);
    // The parameter editor reports to the host directly, not through the chooser, while working on
    // the same store as the table.
    editor->setM_delegate(m_host);
    openEditor(editor, QStringLiteral("参数设置"));
}

void EKivSelFxtZb::openWebEditor(int gsindex, const QString& title) {
    const FormulaEditorOpener& opener = editorOpener();
    // Without an installed opener the request does nothing. An opener that returns null likewise
    // leaves the current editor in place.
    if (!opener) return;
    const QSize size = windowSize();
    FormulaEditorRequest request;
    request.frame = QRect((size.width() - 400) / 2, 0, 400, size.height());
    request.sdk = m_SDKDelegate;
    request.gsindex = gsindex;
    request.mainzbflag = m_model.m_bmainzbflag ? 1 : 0;
    request.chooser = this;
    request.address = FormulaEditorAddress(m_custom ? m_custom->skin_foldername() : QString());
    if (QWidget* editor = opener(request)) openEditor(editor, title);
}

void EKivSelFxtZb::OnClickNewGs() { openWebEditor(-1, QStringLiteral("新建公式")); }

void EKivSelFxtZb::OnEditYhzb(int nIndexNo) {
    if (m_model.formula(nIndexNo)) openWebEditor(nIndexNo, QStringLiteral("编辑公式"));
}

void EKivSelFxtZb::OnDelYhzb(int nIndexNo) {
    const ChooserFormula* f = m_model.formula(nIndexNo);
    if (!f) return;
    // The name is copied because the answer may come after a reload has replaced the model's
    // formulas.
    const QString name = f->name;
    kiv::platform::AlertRequest alert;
    alert.window = window();
    if (const std::optional<QString> refusal = m_model.deletionRefusal(name)) {
        alert.messageText = *refusal;
        kiv::platform::AlertPresenter::current().present(alert, {});
        return;
    }
    // Only a confirmed deletion resets this to -1; after a cancel it still names the formula last
    // asked about.
    m_pendingDeletion = nIndexNo;
    alert.messageText = QStringLiteral("你确定要删除%1指标吗?").arg(name);
    alert.buttons = {QStringLiteral("确定"), QStringLiteral("取消")};
    // The chooser may be destroyed while the question is open; the QPointer lets the callback
    // notice and return.
    const QPointer<EKivSelFxtZb> self(this);
    kiv::platform::AlertPresenter::current().present(alert, [self, name](int response) {
        if (!self || response != kiv::platform::kAlertFirstButtonReturn) return;
        self->m_pendingDeletion = -1;
        // Deletes by the name shown in the question, so a change of index numbers in the meantime
        // does not matter.
        if (!self->m_store->DeleteFormula(name)) {
            kiv::platform::AlertRequest failed;
            failed.window = self->window();
            failed.messageText = QStringLiteral("%1指标删除失败").arg(name);
            kiv::platform::AlertPresenter::current().present(failed, {});
        }
        // Runs after a failed deletion as well, so the table shows what the store really holds.
        self->Reload();
    });
}

// Deferred to the event loop because the editor may still be on the call stack while its window
// closes.
void EKivSelFxtZb::OnCloseWindowController() {
    if (m_editor) m_editor->deleteLater();
}

// ---- The formula web editor ----

void EKivSelFxtZb::SetFormulaEditorOpener(FormulaEditorOpener opener) { editorOpener() = std::move(opener); }

bool EKivSelFxtZb::HasFormulaEditorOpener() { return static_cast<bool>(editorOpener()); }

QString EKivSelFxtZb::FormulaEditorAddress(const QString& skinFolder) {
    // The path must end in a separator, since the folder and page names are appended to it
    // directly.
    const QString home = KivUtil::GetHomePath();
    // A plain folder name of the home folder's skins, nothing else.
    const bool known = !skinFolder.isEmpty() && !skinFolder.contains(QLatin1Char('/')) &&
                       !skinFolder.contains(QLatin1Char('\\')) && skinFolder != QLatin1String(".") &&
                       skinFolder != QLatin1String("..") && QDir(home + QStringLiteral("skin/") + skinFolder).exists();
    // The query encodes the folder name: "my skin" is sent as my%20skin. A name that fails the
    // test above is not passed on, but the color item is still present.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("color"), known ? skinFolder : QStringLiteral(""));
    return QStringLiteral("%1%2/%3?")
               .arg(home, QStringLiteral("webApp/app/mainhtml"), QStringLiteral("kivgsedit/indexedit.html")) +
           query.toString(QUrl::FullyEncoded);
}
