/*
 * Draws and hit-tests the chooser's rows through a painter it is given, and provides the strip
 * that starts a new formula. A row holds three slots, each with a label, an index number and up to
 * two icons. SetInfo has to fill the slots first, as SetCurZbIndex and SetImageInfo read what it
 * stored. A click is turned into a slot and region, then into a request, which goes to the chart
 * host for a choice and to m_delegate for the rest. Rows and strip take their colours and font
 * from a shared look.
 */
#include "charts/indicators/KivSelFxtZbViewCell.h"

#include <algorithm>

#include <QPainter>

#include "charts/indicators/KivSelFxtZbDelegate.h"
#include "formula/editor/KivFxtZbDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/PositionInfo.h"

using namespace kiv::charts;

namespace {

QSizeF sizeOf(const QImage& image) {
    // Size in points, not pixels: a 40 x 40 image with a pixel ratio of 2 counts as 20 x 20. A
    // null image counts as zero.
    return image.isNull() ? QSizeF(0, 0) : QSizeF(image.size()) / image.devicePixelRatio();
}

QColor cellColourOf(const KivColour& c, const QColor& fallback) { return c ? toQColor(*c) : fallback; }

// The image at its own size, centred in r (scaled down to fit).
void drawIcon(QPainter& painter, const QImage& image, const QRectF& r) {
    if (image.isNull() || r.isEmpty()) return;
    QSizeF size = sizeOf(image);
    // Only shrinks: a 40 x 20 image in a 20 x 20 region becomes 20 x 10, while a smaller image
    // keeps its size.
    if (size.width() > r.width() || size.height() > r.height()) size.scale(r.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(r.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
}

// A label's text as NSLabel draws it: 1 point in from the aligned edge.
void drawLabel(QPainter& painter, const QString& text, const QRectF& r, const ChooserLook& look, qint64 alignment,
               const QColor& colour) {
    // One point is lost on each side, so a width of 2 or less has no room for text.
    if (text.isEmpty() || r.width() <= 2) return;
    // One line, centred in the label's height.
    const double h = std::min(r.height(), sizeWithMyFont2(text, look.font, NSLabel::kVersion).height());
    drawInMyRect2(painter, text, QRectF(r.x() + 1, r.y() + (r.height() - h) / 2, r.width() - 2, h), look.font,
                  KivLineBreak::TruncatingMiddle, alignment, NSLabel::kVersion, colour);
}

}  // namespace

ChooserIcons ChooserLook::icons() const {
    return ChooserIcons{sizeOf(paraset), sizeOf(edit), sizeOf(add), sizeOf(sub), sizeOf(del)};
}

// Gathers icons, colours and font in one place. The colours, font size and edge have their own
// defaults, so a null sdk or a missing colour still gives a complete set of them.
ChooserLook chooserLook(KIVCoreSDKDelegateios* sdk) {
    ChooserLook look;
    const QString group = QStringLiteral("KivCore");
    look.paraset = GetKivSkinImg2(group, QStringLiteral("zbparaset"));
    look.edit = GetKivSkinImg2(group, QStringLiteral("zbedit"));
    look.add = GetKivSkinImg2(group, QStringLiteral("zbadd"));
    look.sub = GetKivSkinImg2(group, QStringLiteral("zbsub"));
    look.del = GetKivSkinImg2(group, QStringLiteral("zbdel"));
    const ColourInfo* colours = sdk ? sdk->GetColorInfo() : nullptr;
    look.back = colours ? cellColourOf(colours->GGHQ4_BackColor(), Qt::white) : QColor(Qt::white);
    look.titleBack = colours ? cellColourOf(colours->GGHQ4_TitleBackColor(), Qt::lightGray) : QColor(Qt::lightGray);
    look.text = colours ? cellColourOf(colours->GGHQ4_IndexTextColor(), Qt::black) : QColor(Qt::black);
    look.selected = colours ? cellColourOf(colours->GGHQ4_SelectedTextColor(), Qt::red) : QColor(Qt::red);
    look.note = colours ? cellColourOf(colours->GGHQ4_NoteTextColor(), Qt::gray) : QColor(Qt::gray);
    const PositionInfo* sizes = sdk ? sdk->GetPosInfo() : nullptr;
    look.font = kivFontOfSize(sizes && sizes->GGBAR_Font() > 0 ? sizes->GGBAR_Font() : 14,
                              sizes && sizes->GGBAR_FontBold() != 0);
    look.edge = sizes ? sizes->SCLABEL_Edge() : 10;
    return look;
}

// ---- KivSelFxtZbViewCell ----

KivSelFxtZbViewCell::KivSelFxtZbViewCell(const QRectF& frame, const QString& reuse,
                                         std::shared_ptr<const ChooserLook> look, KivSelFxtZbDelegate* fxtdele,
                                         bool header)
    : m_bheaderflag(header), m_frame(frame), m_reuse(reuse), look_(std::move(look)), m_fxtdelegate(fxtdele) {
    layoutSubviews();
}

std::unique_ptr<KivSelFxtZbViewCell> KivSelFxtZbViewCell::dataRow(const QRectF& frame, const QString& reuse,
                                                                  std::shared_ptr<const ChooserLook> look,
                                                                  KivSelFxtZbDelegate* fxtdele) {
    return std::unique_ptr<KivSelFxtZbViewCell>(new KivSelFxtZbViewCell(frame, reuse, std::move(look), fxtdele, false));
}

std::unique_ptr<KivSelFxtZbViewCell> KivSelFxtZbViewCell::headerRow(const QRectF& frame, const QString& reuse,
                                                                    std::shared_ptr<const ChooserLook> look,
                                                                    KivSelFxtZbDelegate* fxtdele) {
    return std::unique_ptr<KivSelFxtZbViewCell>(new KivSelFxtZbViewCell(frame, reuse, std::move(look), fxtdele, true));
}

void KivSelFxtZbViewCell::setFrame(const QRectF& frame) {
    m_frame = frame;
    layoutSubviews();
}

void KivSelFxtZbViewCell::layoutSubviews() {
    if (m_bheaderflag) return;
    // Only width and height go in, not the origin, so the regions are in the row's own
    // coordinates, and OnClick needs its point in the same ones.
    frames = cellFrames(m_frame.width(), m_frame.height(), m_nsegindex, look_->icons(), frames);
}

void KivSelFxtZbViewCell::SetInfo(const QString& text, int slot, int zbindex) {
    // Other slots are ignored. A header uses slot 0 for its title and slot 1 for its note.
    if (slot < 0 || slot > 2) return;
    labels[static_cast<std::size_t>(slot)] = text;
    m_nzbindex[static_cast<std::size_t>(slot)] = zbindex;
}

void KivSelFxtZbViewCell::SetCurZbIndex(int zbindex) {
    // Compares with the numbers stored so far, so a slot filled later keeps its old mark until
    // this runs again.
    for (std::size_t k = 0; k < 3; ++k) selected[k] = m_nzbindex[k] == zbindex;
}

// Reads the labels, so SetInfo must have run. The right icon follows the mode; outside choose and
// edit, section 0 gets the sub icon and other sections the add icon.
void KivSelFxtZbViewCell::SetImageInfo(int mode, int section) {
    m_nsegindex = mode;
    m_nsectionindex = section;
    if (m_bheaderflag) return;
    const ChooserLook& l = *look_;
    const QImage* right = mode == SelFxtZbModel::kChoose ? &l.paraset
                          : mode == SelFxtZbModel::kEdit ? &l.edit
                          : section == 0                 ? &l.sub
                                                         : &l.add;
    for (std::size_t k = 0; k < 3; ++k) {
        const bool filled = !labels[k].isEmpty();
        leftShown[k] = mode == SelFxtZbModel::kEdit && filled;
        // Points into the shared look, which look_ keeps alive as long as the row.
        leftImage[k] = &l.del;
        // Slot 0 is worked out first and governs the others: with labels empty, B and C, no slot
        // shows a right icon.
        rightShown[k] = filled && (k == 0 || rightShown[0]);
        rightImage[k] = right;
    }
    // The regions follow the row's mode.
    layoutSubviews();
}

void KivSelFxtZbViewCell::cleanscreen() {
    labels = {};
    // -1 marks a slot without a formula; the mode, section and frames are kept.
    m_nzbindex = {-1, -1, -1};
    selected = {};
    leftShown = {};
    rightShown = {};
}

void KivSelFxtZbViewCell::OnClick(QPointF point) {
    if (m_bheaderflag) return;
    const ChooserPlace place = cellRegion(point, frames);
    handle(place.slot, place.region);
}

// A request whose receiver is not set is dropped.
void KivSelFxtZbViewCell::handle(int slot, ChooserRegion region) {
    if (m_bheaderflag) return;
    const ChooserHit hit = cellRequest({slot, region}, m_nsegindex, m_nsectionindex, m_nzbindex);
    switch (hit.request) {
        case ChooserRequest::Choose:
            // The host closes the chooser's window in this call, so the row's members are not used
            // after it.
            if (m_fxtdelegate) m_fxtdelegate->OnSelFxtZb(hit.index);
            break;
        case ChooserRequest::Parameters:
            if (m_delegate) m_delegate->OnClickGsParam(hit.index);
            break;
        case ChooserRequest::Add:
            if (m_delegate) m_delegate->OnClickFxtZb(hit.index, SelFxtZbModel::kAdd);
            break;
        case ChooserRequest::Remove:
            if (m_delegate) m_delegate->OnClickFxtZb(hit.index, SelFxtZbModel::kRemove);
            break;
        case ChooserRequest::Delete:
            if (m_delegate) m_delegate->OnDelYhzb(hit.index);
            break;
        case ChooserRequest::Edit:
            if (m_delegate) m_delegate->OnEditYhzb(hit.index);
            break;
        case ChooserRequest::None: break;
    }
}

void KivSelFxtZbViewCell::paint(QPainter& painter) const {
    const ChooserLook& l = *look_;
    // The painter's origin must already be at the row's top left corner, since only the size of
    // m_frame is used.
    const QRectF bounds(QPointF(), m_frame.size());
    painter.fillRect(bounds, m_bheaderflag ? l.titleBack : l.back);
    if (m_bheaderflag) {
        const double W = bounds.width(), H = bounds.height();
        drawLabel(painter, labels[0], QRectF(l.edge, 0, W - l.edge, H), l, KivTextAlign::Left, l.text);
        drawLabel(painter, labels[1], QRectF(100, 0, W - 100, H), l, KivTextAlign::Left, l.note);
        return;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        // An empty label hides the whole slot, whatever the icon flags say.
        if (labels[k].isEmpty()) continue;
        drawLabel(painter, labels[k], frames.name[k], l, KivTextAlign::Right, selected[k] ? l.selected : l.text);
        if (leftShown[k] && leftImage[k]) drawIcon(painter, *leftImage[k], frames.left[k]);
        if (rightShown[k] && rightImage[k]) drawIcon(painter, *rightImage[k], frames.right[k]);
    }
}

// ---- KivSelFxtZbView2 ----

KivSelFxtZbView2::KivSelFxtZbView2(const QRect& frame, std::shared_ptr<const ChooserLook> look,
                                   KivSelFxtZbDelegate* fxtdele, QWidget* parent)
    : QWidget(parent), look_(std::move(look)), m_host(fxtdele) {
    setGeometry(frame);
    // Covers the whole view, so presses land on the label, whose target is OnNewYhzb. Its
    // transparent background lets the strip's own colour through.
    m_label = new NSLabel(QRect(QPoint(), frame.size()), this);
    m_label->setFont(look_->font);
    m_label->setTextColor(look_->text);
    m_label->setBackgroundColor(Qt::transparent);
    m_label->setTextAlignment(KivTextAlign::Center);
    m_label->setText(QStringLiteral("+ 新建指标"));
    m_label->setAlpha(1);
    m_label->initWithTarget(this, [this](QObject*) { OnNewYhzb(); });
    m_label->setUserInteractionEnabled(true);
}

void KivSelFxtZbView2::setFrame(const QRect& frame) {
    setGeometry(frame);
    m_label->setFrame(QRect(QPoint(), frame.size()));
}

// The label was given its font and colour once, so both are set again after the look changes;
// titleBack is read at each paint and needs just the update.
void KivSelFxtZbView2::takeLook() {
    m_label->setFont(look_->font);
    m_label->setTextColor(look_->text);
    update();
}

void KivSelFxtZbView2::OnNewYhzb() {
    if (m_delegate) m_delegate->OnClickNewGs();
}

void KivSelFxtZbView2::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), look_->titleBack); }
