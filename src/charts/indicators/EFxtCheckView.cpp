/*
 * Paints one button of a bar and keeps its look, title and font fit in step. setCheck picks the
 * colours from the colour store; the constructor, SetCheckMode and a scheme change all go through
 * it, and paintEvent fills with the m_back it leaves. Size changes end in layoutTitle, which sizes
 * the label to its font, lets fitTitle choose that font and then puts the underline below the
 * title. Clicks and UpdateInfo both reach the delegate as OnClick with the index and request id.
 */
#include "charts/indicators/EFxtCheckView.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "charts/indicators/ChartKeyFilter.h"
#include "charts/indicators/CheckViewDelegate.h"
#include "charts/indicators/ChartViewTag.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/config/EKivGetData.h"

namespace {

constexpr int kMinFontSize = 8;
constexpr int kPadding = 15;

QSizeF titleSize(const QString& text, double fontSize) {
    return sizeWithMyFont2(text, kivFontOfSize(fontSize, false), NSLabel::kVersion);
}

QColor storeColour(const EKivGetData* data, _EKIVCOLORREF tagEKIVCLRCFG::*field) {
    // The field comes in as a member pointer, so callers can choose it without touching data,
    // which may be null.
    if (!data) return Qt::transparent;
    return toQColor(EKivGetData::GetNSColor(data->colorcfg().*field));
}

}  // namespace

EFxtCheckView::EFxtCheckView(const QRect& frame, const QString& title, int selflag, int index, int reqid,
                             const EKivGetData* getdata, bool vertflag, KIVCoreSDKDelegateios* sdk, int ckmode,
                             QWidget* parent)
    : QWidget(parent),
      m_bSelected(selflag != 0),
      m_index(index),
      m_bvertflag(vertflag),
      m_ncheckmode(ckmode),
      m_eGetData(getdata),
      m_SDKDelegate(sdk) {
    // The widget is still hidden, so Qt holds its resize event back; layoutTitle, which uses the
    // label unchecked, cannot run before the label exists.
    setGeometry(frame);
    setFocusPolicy(Qt::ClickFocus);
    m_checkLabel = new NSLabel(QRect(0, 0, frame.width(), frame.height()), this);
    kiv::charts::setViewTag(m_checkLabel, kLabelTag);
    m_checkLabel->setBackgroundColor(Qt::transparent);
    m_checkLabel->setAlignment(KivTextAlign::Center);
    m_checkLabel->setFont(kivFontOfSize(m_nfontsize, false));
    // The label only draws; clicks belong to the button.
    m_checkLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCheck(selflag);
    m_checkLabel->setText(KivUtil::F(title).value_or(QString()));
    m_nreqid = reqid;
}

int EFxtCheckView::setCheck(int flag) {
    m_bSelected = flag != 0;
    const EKivGetData* d = m_eGetData;
    QColor text;
    // The order of these tests matters: the vertical flag is asked first, so for a vertical bar
    // the mode branches below are not reached.
    if (m_bvertflag) {
        text = storeColour(
            d, m_bSelected ? &tagEKIVCLRCFG::HQ_FXTZQSEG_SELTXTCOLOR2 : &tagEKIVCLRCFG::HQ_FXTZQSEG_TXTCOLOR2);
        m_back = storeColour(
            d, m_bSelected ? &tagEKIVCLRCFG::HQ_FXTZQSEG_BACKCOLOR_SEL2 : &tagEKIVCLRCFG::HQ_FXTZQSEG_BACKCOLOR2);
    } else if (m_ncheckmode == 1) {
        text = storeColour(d, m_bSelected ? &tagEKIVCLRCFG::CMFB_TxtColor3_Sel : &tagEKIVCLRCFG::CMFB_TxtColor);
        m_back = storeColour(d, &tagEKIVCLRCFG::CMFB_BackColor);
        m_imageHighlighted = m_bSelected;
        if (m_checkImageView) m_checkImageView->update();
    } else if (m_ncheckmode == 2) {
        text = storeColour(
            d, m_bSelected ? &tagEKIVCLRCFG::HQ_FXTZQSEG_BACKCOLOR_SEL : &tagEKIVCLRCFG::HQ_FXTZQSEG_TXTCOLOR);
        m_back = storeColour(d, &tagEKIVCLRCFG::HQ_FXTZQSEG_BACKCOLOR);
        if (m_sellineview) {
            QPalette palette = m_sellineview->palette();
            palette.setColor(QPalette::Window, m_bSelected ? storeColour(d, &tagEKIVCLRCFG::HQ_FXTZQSEG_BACKCOLOR_SEL)
                                                           : QColor(Qt::transparent));
            m_sellineview->setPalette(palette);
        }
    } else {
        text = storeColour(
            d, m_bSelected ? &tagEKIVCLRCFG::HQ_FXTZQSEG_SELTXTCOLOR : &tagEKIVCLRCFG::HQ_FXTZQSEG_TXTCOLOR);
        m_back = storeColour(
            d, m_bSelected ? &tagEKIVCLRCFG::HQ_FXTZQSEG_BACKCOLOR_SEL : &tagEKIVCLRCFG::HQ_FXTZQSEG_BACKCOLOR);
    }
    m_checkLabel->setTextColor(text);
    m_checkLabel->update();
    update();
    return 1;
}

void EFxtCheckView::SetCheckMode(int mode) {
    m_ncheckmode = mode;
    if (mode == 2) {
        if (!m_sellineview) {
            m_sellineview = new QWidget(m_checkLabel);
            QPalette clear = m_sellineview->palette();
            clear.setColor(QPalette::Window, Qt::transparent);
            m_sellineview->setPalette(clear);
            m_sellineview->setAutoFillBackground(true);
            m_sellineview->show();
        }
        placeUnderline();
    } else if (mode == 1) {
        const char* name = m_index == 0 ? "chip_l_unsel" : m_index == 1 ? "chip_r_unsel" : nullptr;
        if (name && !m_checkImageView) {
            const QImage image = GetKivSkinImg2(QStringLiteral("KivCore"), QString::fromLatin1(name));
            m_checkImageView = new KivNSImageView(QRect(m_checkLabel->pos(), image.size()), this);
            m_checkImageView->setImage(image);
            m_checkImageView->show();
            // The image was added after the label and would cover the title without this.
            m_checkLabel->raise();
        }
    }
    setCheck(m_bSelected);
}

void EFxtCheckView::SetFontSize(int size) {
    m_nfontsize = size;
    m_checkLabel->setFont(kivFontOfSize(size, false));
}

int EFxtCheckView::setWindowText(const QString& text) {
    m_checkLabel->setText(KivUtil::F(text).value_or(QString()));
    return 1;
}

void EFxtCheckView::SetTitle(const QString& text) { m_checkLabel->setText(text); }

QString EFxtCheckView::GetTitle() const { return m_checkLabel->text(); }

int EFxtCheckView::setTextColor(const QColor& colour) {
    m_checkLabel->setTextColor(colour);
    m_checkLabel->update();
    return 1;
}

void EFxtCheckView::UpdateInfo(int reqid, const QString& name) {
    // The id alone decides: a new name under the same id is ignored and the delegate hears
    // nothing. A new id is stored before the call, so OnClick already carries it.
    if (reqid == m_nreqid) return;
    m_nreqid = reqid;
    SetTitle(name);
    if (m_delegate) m_delegate->OnClick(m_index, m_nreqid);
}

int EFxtCheckView::GetTotalSize() const {
    // Measured at size 12 whatever font the label holds now, so a shrunk title does not shrink the
    // length a bar gives its button. A title 30.6 wide gives 45.6, cut to 45.
    return static_cast<int>(titleSize(GetTitle(), kDefaultFontSize).width() + kPadding);
}

int EFxtCheckView::GetLabelTextHeight() const {
    return static_cast<int>(titleSize(GetTitle(), kDefaultFontSize).height() + kPadding);
}

int EFxtCheckView::GetLabelTop() const {
    const QRect label = m_checkLabel->geometry();
    return static_cast<int>(label.y() + (label.height() - titleSize(GetTitle(), kDefaultFontSize).height()) / 2);
}

void EFxtCheckView::setFrame(const QRect& frame) {
    setGeometry(frame);
    // Called directly because a hidden widget gets its resize event only when shown, and a move
    // alone sends none.
    layoutTitle();
}

void EFxtCheckView::resizeEvent(QResizeEvent*) { layoutTitle(); }

void EFxtCheckView::layoutTitle() {
    // The label is as tall as a title in its font. When the fit changes the
    // font (a title shrunk in a narrow button grows back in a wide one) it
    // is laid out once more in the new font: else it keeps the shrunk
    // font's height and cuts the tops and feet off the grown title.
    for (int pass = 0; pass < 2; ++pass) {
        const QFont current = m_checkLabel->font().value_or(kivFontOfSize(m_nfontsize, false));
        // A fixed sample gives the font's height, so the label's height does not depend on the
        // title, even an empty one. With g 16.4 in a button 30 high the label gets y 6 and height
        // 17.
        const double g = sizeWithMyFont2(QStringLiteral("日K"), current, NSLabel::kVersion).height();
        m_checkLabel->setFrame(QRect(0, static_cast<int>((height() - g) / 2), width(), static_cast<int>(std::ceil(g))));
        fitTitle();
        // Two passes are enough: fitTitle depends on the title, m_nfontsize and the label's width,
        // and the second pass changes none of them, so it picks the same font.
        if (m_checkLabel->font() == current) break;
    }
    if (m_ncheckmode == 2) placeUnderline();
}

void EFxtCheckView::fitTitle() {
    const QString title = GetTitle();
    if (title.isEmpty()) return;
    // Starts from the full size, not the current one, so a title can grow again. From 12 the loop
    // tries 12, 11, 10 and 9 and settles on 8 even if the title is still too wide.
    int n = m_nfontsize;
    const int room = m_checkLabel->width() - 2;
    while (n > kMinFontSize && titleSize(title, n).width() > room) --n;
    m_checkLabel->setFont(kivFontOfSize(n, false));
}

void EFxtCheckView::placeUnderline() {
    if (!m_sellineview) return;
    const QFont font = m_checkLabel->font().value_or(kivFontOfSize(m_nfontsize, false));
    const double tw = sizeWithMyFont2(GetTitle(), font, NSLabel::kVersion).width();
    const int labelWidth = m_checkLabel->width();
    // Five pixels beyond the title on each side, capped at the label: a title 40 wide in a label
    // of 80 gives u 50 at x 15, a title of 75 gives u 80 at x 0. The underline is the label's
    // child, so these are label coordinates.
    const int u = static_cast<int>(std::min<double>(tw + 10, labelWidth));
    m_sellineview->setGeometry((labelWidth - u) / 2, m_checkLabel->height() - 1, u, 1);
}

void EFxtCheckView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_back);
}

// Accepting the press makes this widget the mouse grabber, so the release comes here; QWidget's
// own handler would pass the press to the parent.
void EFxtCheckView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void EFxtCheckView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // Set ahead of the delegate call, so getCheck answers 1 inside the handler. The colours wait
    // for a setCheck, which EFxtSegment::OnClick makes on its buttons.
    if (!m_bSelected) {
        m_bSelected = true;
        m_checkLabel->update();
    }
    // Sent for an already selected button too. Keep it last, since the handler may replace the
    // bar's buttons.
    if (m_delegate) m_delegate->OnClick(m_index, m_nreqid);
}

void EFxtCheckView::keyPressEvent(QKeyEvent* event) {
    if (!kiv::charts::dealChartKey(*event, m_app)) QWidget::keyPressEvent(event);
}
