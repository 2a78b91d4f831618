/*
 * Lays one formula out as a scrolling column of rows above a fixed strip of buttons. Construction
 * picks a store, loads the record into the model, then makes the scroll area and buttons before
 * the first layout. Each layout deletes the rows and builds them again from the model, and typing
 * in a value field writes straight back to it, so a rebuild keeps the text. Rows are counted in
 * one flat sequence, title rows included, and the section functions translate that number.
 */
#include "charts/indicators/EKivZbEditViewController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "charts/indicators/IndicatorScrollArea.h"
#include "charts/indicators/KivSelFxtZbDelegate.h"
#include "charts/indicators/ZbFormulaStore.h"
#include "formula/indexinfo.h"
#include "quote/core/Gb18030Text.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/KivWindowController2.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/widgets/AlertPresenter.h"

using kiv::charts::ZbEditModel;

namespace {

QColor colourOf(const ColourInfo* colours, const char* key, const QColor& fallback) {
    const KivColour c = colours ? colours->colourForKey(QLatin1String(key)) : KivColour();
    return c ? toQColor(*c) : fallback;
}

QString paramName(const tag_INDEXINFO& record, int i) {
    const tag_ParaInfo& p = record.aPara[i];
    return kiv::quote::DecodeGb18030Field(QByteArrayView(p.acParaName, sizeof p.acParaName)).value_or(QString());
}

QString wholeText(float v) { return QString::asprintf("%.0f", static_cast<double>(v)); }

// A plain view of one colour.
class FilledView : public QWidget {
public:
    FilledView(const QColor& colour, QWidget* parent) : QWidget(parent), colour_(colour) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (colour_.alpha() > 0) QPainter(this).fillRect(rect(), colour_);
    }

private:
    QColor colour_;
};

}  // namespace

EKivZbEditViewController::EKivZbEditViewController(const QRect& frame, KIVCoreSDKDelegateios* sdk, int zbindex,
                                                   int zstflag, ZbFormulaStore* store, QWidget* parent)
    : QWidget(parent),
      m_ownStore(store ? nullptr : std::make_unique<EngineFormulaStore>(sdk)),
      m_store(store ? store : m_ownStore.get()),
      m_zbIndex(zbindex),
      m_bzstflag(zstflag != 0),
      m_frame(frame) {
    // The widget is still hidden here, so Qt holds its resize event back until it is shown. An
    // event now would reach layoutFor before the model and the scroll area exist.
    setGeometry(frame);
    setKIVCoreSDKDelegate(sdk);
    m_model = std::make_unique<ZbEditModel>(m_store->GetFormula(zbindex), sdk ? sdk->GetZbxxInfo() : nullptr);
    viewDidLoad();
}

EKivZbEditViewController::~EKivZbEditViewController() { pdeledicts.clear(); }

// A null sdk clears the cached pointers, which puts their readers on defaults. Rows already built
// are not redone; a change shows at the next layout.
void EKivZbEditViewController::setKIVCoreSDKDelegate(KIVCoreSDKDelegateios* sdk) {
    m_SDKDelegate = sdk;
    m_ColourInfo = sdk ? sdk->GetColorInfo() : nullptr;
    m_PosInfo = sdk ? sdk->GetPosInfo() : nullptr;
    m_custom = sdk ? sdk->GetCustomSetting() : nullptr;
}

bool EKivZbEditViewController::tirb() const { return m_custom && m_custom->btirbflag(); }

void EKivZbEditViewController::viewDidLoad() {
    if (const tag_INDEXINFO* record = m_model->record(); record && m_SDKDelegate) {
        const QString code = formulaName(*record);
        if (!code.isEmpty())
            m_SDKDelegate->SetParms({{QStringLiteral("MSGTYPE"), QStringLiteral("SetBehaviorAnalysisData")},
                                     {QStringLiteral("PARAM0"), QStringLiteral("ZBPARAMEDIT")},
                                     {QStringLiteral("PARAM1"), QStringLiteral("ZBPARAMEDIT")},
                                     {QStringLiteral("PARAM4"), QStringLiteral("PageChange")},
                                     {QStringLiteral("PARAM5"), code},
                                     {QStringLiteral("PARAM6"), QString()}});
    }
    m_scroll = newIndicatorScrollArea(
        this, toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("SCGrid"), QStringLiteral("BackColor"))));
    m_tableView = new FilledView(colourOf(m_ColourInfo, "ZBSET_BackColor", Qt::white), nullptr);
    m_scroll->setWidget(m_tableView);
    m_buttons = new KivZbEditCell6(m_SDKDelegate, this);
    m_buttons->setM_delegate(this);
    m_buttons->setLayerBackground(colourOf(m_ColourInfo, "ZBSET_BackColor", Qt::white));
    // Must come last: layoutFor uses both m_scroll and m_buttons without a check.
    setFrame(m_frame);
}

void EKivZbEditViewController::setFrame(const QRect& frame) {
    m_frame = frame;
    setGeometry(frame);
    // Called directly because a hidden widget's resize event is deferred and an unchanged size
    // sends none. The later event then finds m_laidOut equal and does not build the rows again.
    layoutFor(frame.size());
}

void EKivZbEditViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The window's layout sizes the editor: the rows follow.
    if (event->size() != m_laidOut) layoutFor(event->size());
}

void EKivZbEditViewController::layoutFor(const QSize& size) {
    m_laidOut = size;
    const int W = size.width(), H = size.height();
    // In a height of 400 the scroll area takes 340 and the strip starts at 340. Below 60 the
    // scroll area has no height and the strip stays at the top.
    m_scroll->setGeometry(0, 0, W, std::max(0, H - kStripHeight));
    m_buttons->setFrame(QRect(0, std::max(0, H - kStripHeight), W, kStripHeight));
    // Runs after the geometry is set, since the rows take their width, and in the TIRB layout the
    // last height, from the scroll area.
    buildRows();
}

// ---- Table ----

int EKivZbEditViewController::numberOfRowsInSection(int section) const {
    switch (section) {
        case 0: return 2;
        case 1: return m_model->parameterCount() + 1;
        case 2: return tirb() ? 2 : 1;
        default: return 0;
    }
}

int EKivZbEditViewController::numberOfRowsInTableView() const {
    // Starts from one title row per section. With two parameters the standard layout gives 3 + 2 +
    // 3 + 1 = 9 rows, and TIRB gives 10.
    int rows = GetSectionNum();
    for (int s = 0; s < GetSectionNum(); ++s) rows += numberOfRowsInSection(s);
    return rows;
}

// Answers only for title rows and gives -1 for others. With two parameters the titles are rows 0,
// 3 and 7.
int EKivZbEditViewController::GetSectionIndex(int row) const {
    int at = 0;
    for (int s = 0; s < GetSectionNum(); ++s) {
        if (row == at) return s;
        at += numberOfRowsInSection(s) + 1;
    }
    return -1;
}

// A title row belongs to the section it opens. With two parameters section 1 covers rows 3 to 6; a
// row outside the table gives -1.
int EKivZbEditViewController::GetSectionFromRow(int row) const {
    int at = 0;
    for (int s = 0; s < GetSectionNum(); ++s) {
        const int next = at + numberOfRowsInSection(s) + 1;
        if (row >= at && row < next) return s;
        at = next;
    }
    return -1;
}

// Position below the section's title: row 5 in section 1 gives 5 - 3 - 1 = 1, the first parameter,
// as 0 is the column header. A title row gives -1, so callers test for titles first.
int EKivZbEditViewController::GetRowIndex(int row, int section) const {
    int at = 0;
    for (int s = 0; s < section; ++s) at += numberOfRowsInSection(s) + 1;
    return row - at - 1;
}

double EKivZbEditViewController::heightOfRow(int row) const {
    const float H = m_PosInfo ? m_PosInfo->SCLABEL_Height() : 24;
    const int n = m_model->parameterCount();
    const int title = GetSectionIndex(row);
    // 0.001 collapses a row to nothing visible while it keeps its number, so both layouts share
    // the row arithmetic.
    if (title >= 0) return title == 0 ? 0.001f : H;
    const int section = GetSectionFromRow(row), r = GetRowIndex(row, section);
    if (section == 0) return tirb() ? 0.001f : H;
    if (section == 1) return r == 0 && tirb() ? 0.001f : H;
    // The usage row takes a height worked out from the frame, but at least one row. With a frame
    // 600 high, two parameters and H of 24 it is 600 - 8 x 24 - 9 = 399.
    if (!tirb()) return std::max(H, static_cast<float>(m_frame.height()) - static_cast<float>(n + 6) * H - 9);
    if (r == 0) return H;
    // Here the measure is the scroll area, already without the strip: 540 - 6 x 24 - 9 = 387 for
    // the same frame.
    return std::max(H, static_cast<float>(m_scroll->height()) - static_cast<float>(n + 4) * H - 9);
}

QWidget* EKivZbEditViewController::titleRow(const QString& title) {
    if (title.isEmpty()) return new FilledView(Qt::transparent, m_tableView);
    auto* bar = new FilledView(colourOf(m_ColourInfo, "ZBSET_TitleBackColor", Qt::lightGray), m_tableView);
    auto* label = new NSLabel(bar);
    // buildRows finds the label by this name to size it, so the two must match.
    label->setObjectName(QStringLiteral("title"));
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(colourOf(m_ColourInfo, "ZBSET_TitleTxtColor", Qt::black));
    label->setFont(kivFontOfSize(m_PosInfo && m_PosInfo->SCLABEL_Font() > 0 ? m_PosInfo->SCLABEL_Font() : 13,
                                 m_PosInfo && m_PosInfo->SCLABEL_FontBold() != 0));
    label->setText(title);
    return bar;
}

// Creates and fills the widget for one flat row number; buildRows places and shows it. It also
// renews the stored row pointers, which would otherwise still point at deleted rows after a
// rebuild.
QWidget* EKivZbEditViewController::viewForRow(int row) {
    const tag_INDEXINFO* record = m_model->record();
    const int n = m_model->parameterCount();
    const int title = GetSectionIndex(row);
    if (title >= 0) {
        static const char* const kTitles[] = {"", "指标参数", "指标使用说明"};
        return titleRow(title == 1 && tirb() ? QStringLiteral("参数设置") : QString::fromUtf8(kTitles[title]));
    }
    const int section = GetSectionFromRow(row), r = GetRowIndex(row, section);
    const QString code = record ? formulaName(*record) : QString();
    const QString desc = record ? formulaDescription(*record) : QString();
    if (section == 0) {
        auto* cell = new KivZbEditCell1(m_SDKDelegate, m_tableView);
        // In the TIRB layout these two rows are collapsed, so they get no text; name and
        // description appear in section 2 instead.
        if (!tirb()) {
            cell->SetLabelInfo(r == 0 ? QStringLiteral("公式名称") : QStringLiteral("公式描述"));
            cell->SetInfo(r == 0 ? code : desc, 0);
        }
        (r == 0 ? m_gsmc : m_gsdesc) = cell;
        return cell;
    }
    if (section == 1 && r == 0) return new KivZbEditCell3(m_SDKDelegate, m_tableView);
    if (section == 1) {
        const int i = r - 1;
        // The record is not tested here: a parameter row exists only when the model counts a
        // parameter, so the count must be zero without a record.
        const tag_ParaInfo& p = record->aPara[i];
        QLineEdit* field = nullptr;
        KivZBEditDelegate* row4 = nullptr;
        QWidget* view = nullptr;
        if (!tirb()) {
            auto* cell = new KivZbEditCell4(m_SDKDelegate, m_tableView);
            cell->SetLabelInfo(QString::number(i + 1));
            cell->SetInfo(paramName(*record, i), 0);
            cell->SetInfo(wholeText(p.nMin), 1);
            cell->SetInfo(wholeText(p.nMax), 2);
            cell->SetInfo(m_model->valueText(i), 3);
            field = cell->m_text4;
            row4 = cell;
            view = cell;
        } else {
            auto* cell = new KivZbEditCell7(m_SDKDelegate, m_tableView);
            double widest = 0;
            // Measures every parameter's label, not just this one's, so that all the rows are
            // given the same width.
            for (int k = 0; k < n; ++k)
                widest = std::max(widest, sizeWithMyFont2(QStringLiteral("%1当前值").arg(paramName(*record, k)),
                                                          kivFontOfSize(16, false), NSLabel::kVersion)
                                                  .width() +
                                              5);
            cell->SetInfo(QStringLiteral("%1当前值").arg(paramName(*record, i)), 0);
            cell->SetInfo(QString::asprintf("%.0f", widest), -1);
            cell->SetInfo(
                QString::asprintf("可设置范围%.0f~%.0f", static_cast<double>(p.nMin), static_cast<double>(p.nMax)), 1);
            cell->SetInfo(m_model->valueText(i), 2);
            field = cell->m_text4;
            row4 = cell;
            view = cell;
        }
        pdeledicts[static_cast<std::size_t>(i)] = row4;
        // Connected after the initial text is set, so filling the row does not write to the model.
        // The row is the context object, so the connection ends when the row is deleted.
        QObject::connect(field, &QLineEdit::textChanged, view,
                         [this, i](const QString& text) { m_model->setValueText(i, text); });
        return view;
    }
    if (tirb() && r == 0) {
        auto* cell = new KivZbEditCell8(m_SDKDelegate, m_tableView);
        cell->SetInfo(QStringLiteral("%1--%2").arg(code, desc), 0);
        // Held only briefly: the usage row comes next in the loop and replaces this pointer.
        m_zbsysm = cell;
        return cell;
    }
    auto* usage = new KivZbEditCell5(m_SDKDelegate, m_tableView);
    // The record is packed: its text pointer is read as a value.
    const char* help = record ? record->lpszHelp : nullptr;
    if (help && help[0] != '\0')
        usage->SetInfo(kiv::quote::DecodeGb18030Bytes(QByteArrayView(help, std::strlen(help))).value_or(QString()), 0);
    m_zbsysm = usage;
    return usage;
}

void EKivZbEditViewController::buildRows() {
    for (QWidget* row : m_rows) delete row;
    m_rows.clear();
    // Sized before the loop, because viewForRow stores each parameter row by index.
    pdeledicts.assign(static_cast<std::size_t>(m_model->parameterCount()), nullptr);
    // The scroller's room is kept whether it shows or not.
    const int W = std::max(1, m_scroll->width() - m_scroll->verticalScrollBar()->sizeHint().width());
    double y = 0;
    for (int row = 0; row < numberOfRowsInTableView(); ++row) {
        QWidget* view = viewForRow(row);
        // y adds up unrounded heights and only the frames are rounded, so fractions do not pile up
        // down the column.
        const double h = heightOfRow(row);
        const QRect frame = QRectF(0, y, W, h).toRect();
        if (auto* cell = dynamic_cast<KivZbEditCell*>(view)) cell->setFrame(frame);
        else view->setGeometry(frame);
        if (auto* title = view->findChild<NSLabel*>(QStringLiteral("title"), Qt::FindDirectChildrenOnly)) {
            const double edge = m_PosInfo ? m_PosInfo->SCLABEL_Edge() : 8;
            title->setFrame(QRectF(edge, 0, W - edge, frame.height()).toRect());
        }
        // Qt leaves a child hidden when it is added to a parent already on screen.
        view->show();
        m_rows.push_back(view);
        y += h;
    }
    // The scroll area does not resize its content, so the size is set here; rounding up keeps the
    // last row whole.
    m_tableView->resize(W, std::max(1, static_cast<int>(std::ceil(y))));
}

KivZBEditDelegate* EKivZbEditViewController::parameterRow(int i) const {
    return i >= 0 && i < static_cast<int>(pdeledicts.size()) ? pdeledicts[static_cast<std::size_t>(i)] : nullptr;
}

QWidget* EKivZbEditViewController::rowView(int row) const {
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

// ---- Buttons ----

void EKivZbEditViewController::OnSaveParam() {
    const ZbEditModel::SaveResult result = m_model->OnSaveParam();
    if (result.changed) {
        if (!result.catalogueWritten) {
            kiv::platform::AlertRequest alert;
            alert.window = window();
            alert.messageText = QStringLiteral("指标参数保存失败");
            alert.informativeText = QStringLiteral("新的参数只在本次运行中有效");
            kiv::platform::AlertPresenter::current().present(alert, {});
        }
    }
    // The host is told after the save, even when no value changed or the catalogue could not be
    // written. The flag picks one host; the other is not tried in its place.
    if (m_bzstflag) {
        if (m_zstdelegate) m_zstdelegate->DoAfterChangeZstZbParam();
    } else if (m_delegate) {
        m_delegate->DoAfterChangeFxtZbParam();
    }
    closeWindow();
}

void EKivZbEditViewController::ReturnDefault() {
    m_model->ReturnDefault();
    // Slot 2 or 3 must match the value slot that viewForRow fills for each layout.
    for (int i = 0; i < m_model->parameterCount(); ++i)
        if (KivZBEditDelegate* row = parameterRow(i)) row->SetInfo(m_model->valueText(i), tirb() ? 2 : 3);
}

void EKivZbEditViewController::OnCancelGsParam() { closeWindow(); }

// Closes the shared window only if it shows this editor. Otherwise the editor closes itself when
// it is a top-level widget, and does nothing when embedded in another.
void EKivZbEditViewController::closeWindow() {
    KivWindowController2* controller = KivWindowController2::sharedInstance(nullptr);
    if (controller->contentView() == this) controller->CloseWindow();
    else if (window() == this) close();
}
