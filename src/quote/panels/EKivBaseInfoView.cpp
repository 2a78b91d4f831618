/*
 * Builds and fills the head panel of a security: price and change, a grid of captions and values,
 * a status line, badges and a watch-list button. LoadPzxx reads which field belongs to which
 * position for the current breed, initlabelEx makes one label per slot, and showBase pours each
 * quote into them through showlabel and FinishLabel. The field list, the breed and the labels
 * depend on each other, so a change of breed must reload the list before the next fill. Values
 * that need the price of an option's underlying are filled in a second pass, once the answer to
 * AskUnderlying arrives. Views are found again by tag, and slot labels also by their index in
 * m_labelarr.
 */
#include "quote/panels/EKivBaseInfoView.h"

#include <algorithm>
#include <cstdlib>

#include <QFontMetricsF>
#include <QTimer>

#include "quote/panels/BaseInfoCore.h"
#include "quote/panels/PanelLabel.h"
#include "ui/common/KivUtil.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

using namespace kiv::baseinfo;

namespace {

const QString kSkin = QStringLiteral("KivCore");
// Entry b is the picture of the badge with tag kBadgeTags[b]. Both lists are walked with one
// index, so their order and length must be changed together.
constexpr const char* kBadgeImages[] = {"t", "r", "o", "uk", "k"};

// The leading number of a text, as a number object's reading of it gives:
// "+1.50%" is 1.5, "停牌" is 0.
float FloatValue(const QString& text) {
    // strtof stops at the first character that does not belong to a number and gives 0 when there
    // is none. The bytes stay in a local because it reads straight from their buffer.
    const QByteArray bytes = text.trimmed().toUtf8();
    return std::strtof(bytes.constData(), nullptr);
}

// Negative numbers keep their own sign, and words such as a suspension notice read as 0 and stay
// unchanged. Apply it once to a raw value: a positive text that already has a plus would get a
// second one.
QString WithPlus(const QString& text) { return FloatValue(text) > kPresent ? QStringLiteral("+") + text : text; }

// A colour the scheme does not define clears the label's own colour instead of leaving the
// previous one.
void SetColour(NSLabel* label, const KivColour& colour) {
    label->setTextColor(colour ? std::optional<QColor>(toQColor(*colour)) : std::nullopt);
}

// Qt hides a widget when its parent changes, hence the show(). A view already in the panel is left
// alone, so a grid row hidden by ShowGridRowsThatFit stays hidden while quotes arrive.
void Show(QWidget* view, QWidget* panel) {
    if (view->parentWidget() == panel) return;
    view->setParent(panel);
    view->show();
}

}  // namespace

// Sets up the state and the watch-list observer but paints and builds nothing. The core is kept as
// a plain pointer and used throughout, so it has to outlive the panel.
EKivBaseInfoView::EKivBaseInfoView(StateOnly, const QRect& frame, BaseInfoCore* core, const QString& code,
                                   std::int64_t setcode, int defnum, int resnum, KivGgBaseDelegate* basedele)
    : m_core(core),
      m_rect(frame),
      m_code(code),
      m_name(QStringLiteral("")),
      m_setcode(static_cast<std::int32_t>(setcode)),
      m_base(basedele),
      m_ndefnum(defnum),
      m_nresnum(resnum) {
    setGeometry(frame);
    m_ColourInfo = core->GetColorInfo();
    m_PosInfo = core->GetPosInfo();
    m_custom = core->GetCustomSetting();
    m_breed = core->GetBreedTypeStr2(static_cast<std::int16_t>(setcode), code);
    // m_bgflag mirrors the breed and has to be set again wherever m_breed changes, as showBase and
    // ReInit do.
    m_bgflag = m_breed == QLatin1String("BGG");
    // The manager and the panel both announce one add: the button is built
    // again once per turn of the event loop.
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kiv::notifications::Notification_ZXGChange), [this](const auto&) {
            if (m_zxgPending) return;
            m_zxgPending = true;
            // Waiting for the next turn also lets a click on the button finish first: the rebuild
            // deletes that very button, and its handler is what posted the change. With the panel
            // as context, the call is dropped if the panel is destroyed before then.
            QTimer::singleShot(0, this, [this] {
                // Cleared before the rebuild, so a change announced during it schedules another
                // one.
                m_zxgPending = false;
                OnSubViewZxg();
            });
        });
}

// The fields have to be loaded before any labels are built, because initlabelEx chooses its layout
// from entry -5 of m_pzxxdict.
EKivBaseInfoView::EKivBaseInfoView(const QRect& frame, BaseInfoCore* core, const QString& code, std::int64_t setcode,
                                   int defnum, int resnum, KivGgBaseDelegate* basedele)
    : EKivBaseInfoView(StateOnly{}, frame, core, code, setcode, defnum, resnum, basedele) {
    PaintBackground();
    PaintHeader();
    LoadPzxx();
    OnExtraBase();
}

EKivBaseInfoView::~EKivBaseInfoView() { ResetPzxx(); }

bool EKivBaseInfoView::Compact() const { return m_custom->m_bxcssxsflag(); }

QString EKivBaseInfoView::F(const QString& text) const { return KivUtil::F(text).value_or(text); }

// A skin without this picture leaves the plain background: an existing picture view is hidden, not
// deleted, and comes back with the next skin that has one.
void EKivBaseInfoView::PaintHeader() {
    const QImage back = m_core->GetKivSkinImg2(kSkin, QStringLiteral("bkg_hggg_top"));
    if (back.isNull()) {
        if (m_backview) m_backview->hide();
        return;
    }
    if (!m_backview) {
        const Metrics m = ComputeMetrics(*m_PosInfo, m_rect.width(), Compact());
        // The view is made once, with a height taken from the metrics of that moment, and lowered
        // so that the labels lie over it. Later calls change just its picture.
        m_backview = new KivNSImageView(QRect(0, 0, m_rect.width(), static_cast<int>(m.y4 + m.U2 + m.T3 * 0.5f)), this);
        m_backview->lower();
    }
    m_backview->setImage(back);
    m_backview->show();
}

void EKivBaseInfoView::PaintBackground() {
    QPalette palette = this->palette();
    const KivColour back = m_ColourInfo->GGKPanKou_BackColor();
    palette.setColor(QPalette::Window, back ? toQColor(*back) : QColor(Qt::white));
    setPalette(palette);
    // A child widget does not fill its own background by default, so without this the palette
    // colour set above would not show.
    setAutoFillBackground(true);
}

// ---- Configuration -----------------------------------------------------------

void EKivBaseInfoView::LoadPzxx() {
    // Cleared before the core is asked: a breed without a field list then shows empty slots, not
    // the fields of the previous breed.
    m_pzxxdict.clear();
    const auto fields = m_core->GetGgPzxxList(m_breed);
    if (!fields) return;
    m_needbdprice = false;
    for (const EKivGgPzxx& field : *fields) {
        // One option field is enough to make AskUnderlying request the underlying's price after
        // each quote.
        if (IsQqIndex(field.index)) m_needbdprice = true;
        // Slots look their field up by this position. The negative positions -5 and -6 are also
        // tested for mere presence and select the position layout.
        m_pzxxdict.insert(field.pos, field);
    }
    const auto reply = m_core->GetParms({{"PARAM0", m_breed}, {"MSGTYPE", QStringLiteral("GGINFO_DEFAULTNUM")}});
    m_defaultnum = reply ? reply->value(QStringLiteral("DEFAULTNUM")).toInt() : 0;
}

// Worked out on each call from the breed and the loaded list, so there is no flag to keep in step.
// The layout, the slot positions, the value texts and the colours all depend on it.
bool EKivBaseInfoView::IsHaveYpFlag() const { return IsPositionBreed(m_breed) && m_pzxxdict.contains(-5); }

int EKivBaseInfoView::GetPosFromIndex(int slot) const {
    return kiv::baseinfo::GetPosFromIndex(slot, IsHaveYpFlag(), IsPositionBreed(m_breed) && m_pzxxdict.contains(-6));
}

bool EKivBaseInfoView::IsGetLableInfo(int slot) const { return kiv::baseinfo::IsGetLableInfo(slot); }

// Made anew for each value so that it carries the current underlying price. It points into the
// core's industry dictionary and is meant for immediate use, not for keeping.
ValueContext EKivBaseInfoView::Context() const {
    return ValueContext{m_breed, m_underlyingPrice, &m_core->GetGgHyDict(), IsHaveYpFlag()};
}

QString EKivBaseInfoView::showValue(const EKivGgPzxx& field, const EKivSinHqInfo& info) const {
    return kiv::baseinfo::showValue(field, info, Context());
}

KivColour EKivBaseInfoView::GetTextColor(const EKivGgPzxx& field, const EKivSinHqInfo& info) const {
    return kiv::baseinfo::GetTextColor(field, info, *m_ColourInfo, IsHaveYpFlag());
}

KivColour EKivBaseInfoView::GetTextColor2(const EKivGgPzxx& field, const EKivSinHqInfo& info) const {
    return kiv::baseinfo::GetTextColor2(field, info, *m_ColourInfo, IsHaveYpFlag());
}

// ---- Views by tag ------------------------------------------------------------

void EKivBaseInfoView::Register(int tag, QWidget* view) { m_tagged[tag] = view; }

// Null for a tag that is not registered, which is normal: the badges, the expander and the button
// exist in some layouts only. Callers test the result.
QWidget* EKivBaseInfoView::viewWithTag(int tag) const {
    const auto it = m_tagged.find(tag);
    return it == m_tagged.end() ? nullptr : it->second.data();
}

// Also null when the tag belongs to a picture view, since the cast checks the real type.
NSLabel* EKivBaseInfoView::labelWithTag(int tag) const { return qobject_cast<NSLabel*>(viewWithTag(tag)); }

// Deletes the view at once, so it must not be called from a handler of that same view. An unknown
// tag is ignored.
void EKivBaseInfoView::RemoveTagged(int tag) {
    const auto it = m_tagged.find(tag);
    if (it == m_tagged.end()) return;
    delete it->second.data();
    m_tagged.erase(it);
}

// Creates a label as a child of the panel, which therefore owns it, and registers it under its
// tag. Fonts come from the position table by key, and a spec without a size key uses its fixed
// size.
NSLabel* EKivBaseInfoView::AddLabel(const SlotSpec& spec, int tag) {
    auto* label = new PanelLabel(tag, spec.frame, this);
    label->setBackgroundColor(Qt::transparent);
    const bool bold = static_cast<int>(m_PosInfo->valueForKey(spec.boldKey)) != 0;
    const double size =
        spec.sizeKey.isEmpty() ? spec.fixedSize : static_cast<int>(m_PosInfo->valueForKey(spec.sizeKey));
    label->setFont(kivFontOfSize(size, bold));
    label->setTextAlignment(spec.align);
    if (spec.click != Click::None) {
        label->setUserInteractionEnabled(true);
        if (spec.click == Click::Base) {
            label->initWithTarget(this, [this](QObject*) { OnclickBase(); });
        } else {
            label->initWithTarget(this, [this](QObject*) { OnclickHy(); });
        }
    }
    if (spec.alpha < 1) label->setAlpha(spec.alpha);
    label->setText(QStringLiteral(""));
    Register(tag, label);
    label->show();
    return label;
}

// ---- Building ------------------------------------------------------------------

void EKivBaseInfoView::initlabelEx() {
    // The header picture is the one child that survives a rebuild. The list is a copy, so deleting
    // views while walking it is harmless to the loop.
    const QList<QWidget*> views = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* view : views) {
        if (view != m_backview) delete view;
    }
    // These hold pointers to the views just deleted and must be emptied before anything looks up a
    // tag or an index.
    m_tagged.clear();
    m_labelarr.clear();
    m_gridLabels.clear();
    m_pyslabel = nullptr;

    const bool compact = Compact();
    const Metrics m = ComputeMetrics(*m_PosInfo, m_rect.width(), compact);
    const bool positionMode = IsHaveYpFlag();

    m_dictexMap.clear();
    bool zxg = m_custom->bggzxgflag();
    if (!positionMode) {
        // AGG and BGG share one entry, ABGG_COLIDEX; other breeds use their own name as prefix.
        const bool ab = m_breed == QLatin1String("AGG") || m_breed == QLatin1String("BGG");
        const QString extra =
            m_core->GetGgPzxxText((ab ? QStringLiteral("ABGG") : m_breed) + QStringLiteral("_COLIDEX"));
        // Three cases: NOICON gives neither button nor columns, an empty text leaves the button to
        // the user's setting, and any other text lists extra columns that replace the button.
        if (extra == QLatin1String("NOICON")) {
            zxg = false;
        } else if (!extra.isEmpty()) {
            const QStringList pieces = extra.split(QLatin1Char(','));
            // "A:12,B:13" gives colname1 "A", colid1 "12", colname2 "B" and colid2 "13". A third
            // piece is ignored.
            for (int k = 1; k <= 2 && k <= pieces.size(); ++k) {
                // A piece without ":" is all caption; its field id 0 shows nothing.
                const QStringList parts = pieces[k - 1].split(QLatin1Char(':'));
                m_dictexMap.insert(QStringLiteral("colname%1").arg(k), parts.value(0));
                m_dictexMap.insert(QStringLiteral("colid%1").arg(k), parts.size() > 1 ? parts[1] : QStringLiteral("0"));
            }
            zxg = false;
        }
    }
    // Set before the call below, which returns at once while the flag is false.
    m_zxgflag = zxg;
    if (m_zxgflag) OnSubViewZxg();

    if (compact) {
        const QImage image = m_core->GetKivSkinImg2(kSkin, QStringLiteral("bsinfobtn1"));
        auto* button = new KivNSImageView(SuperPKFrame(m, size(), image.size()), this);
        button->setImage(image);
        button->setTag(kTagSuperPK);
        button->setUserInteractionEnabled(true);
        button->initWithTarget(this, [this](QObject*) { OnXcPk(); });
        Register(kTagSuperPK, button);
        button->show();
    }

    LayoutInput in;
    in.width = m_rect.width();
    in.compact = compact;
    // The watch-list button and the extra columns exclude each other: whenever m_dictexMap is
    // filled, zxg has been switched off.
    in.extra = m_zxgflag || !m_dictexMap.isEmpty();
    in.positionMode = positionMode;
    in.priceStyle = m_custom->nssxs_style();
    const int count = compact ? kCompactSlotCount : kSlotCount;
    for (int i = 0; i < count; ++i) {
        // In the position layout these two slots are placed relative to the industry icon. It
        // exists by now because BuildHeaderSpecials runs right after slot 0.
        if (positionMode && (i == 8 || i == 10)) {
            const QWidget* icon = viewWithTag(kTagIndustryIcon);
            in.iconFrame = icon ? icon->geometry() : QRect();
        }
        NSLabel* label = AddLabel(SlotLayout(m, in, i), i);
        // For slots, the index in this vector equals the tag. FinishLabel reaches a value's
        // caption as m_labelarr[tag - 1], so nothing may be inserted between the slots; the extra
        // labels are appended after them.
        m_labelarr.push_back(label);
        if (!compact && i >= kFirstGridSlot) m_gridLabels.push_back(label);
        if (i == 0) BuildHeaderSpecials(m, positionMode);
    }
    if (!positionMode && !m_dictexMap.isEmpty()) {
        // The four labels alternate caption, value, caption, value, the order FillExtraColumns
        // expects.
        for (int j = 0; j < 4; ++j) m_labelarr.push_back(AddLabel(ExtraLayout(m, j), kTagExtraFirst + j));
    }
    if (!compact && (m_ndefnum >= 1 || m_nresnum >= 1)) {
        NSLabel* expander = AddLabel(ExpanderLayout(m), kTagExpander);
        SetColour(expander, m_ColourInfo->GGHQ1_MoreTxtColor());
        m_labelarr.push_back(expander);
    }
    ShowGridRowsThatFit();
}

// QRect::bottom() is y + height - 1, so a label that ends exactly on the lower edge still shows:
// in a panel 200 high, a label at y 180 with height 20 has bottom 199 and is kept, while one at
// 181 is hidden.
void EKivBaseInfoView::ShowGridRowsThatFit() {
    // The grid always has its eleven rows, and the page gives the panel a
    // fixed height: a row reaching below it would be drawn cut off, against
    // the order book under the panel.
    for (NSLabel* label : m_gridLabels) label->setVisible(label->geometry().bottom() < height());
}

// A resize does not move the labels; it only decides again which grid rows fit.
void EKivBaseInfoView::resizeEvent(QResizeEvent* event) {
    KivBaseInfoDisplay::resizeEvent(event);
    ShowGridRowsThatFit();
}

// Makes the views that are not slots. Icon and badges start at alpha 0, because whether they show
// depends on the quote: FinishLabel decides for the icon, ShowBadges for the badges.
void EKivBaseInfoView::BuildHeaderSpecials(const Metrics& m, bool positionMode) {
    m_pyslabel = AddLabel(StatusLayout(m), kTagStatus);
    SetColour(m_pyslabel, m_ColourInfo->GGHQ3_NameColor());
    if (positionMode) {
        auto* icon = new KivNSImageView(IndustryIconFrame(m, m_zxgflag), this);
        icon->setImage(m_core->GetKivSkinImg2(kSkin, QStringLiteral("syp")));
        icon->setAlpha(0);
        icon->setTag(kTagIndustryIcon);
        icon->setUserInteractionEnabled(true);
        icon->initWithTarget(this, [this](QObject*) { OnclickHy(); });
        Register(kTagIndustryIcon, icon);
        icon->show();
    }
    for (std::size_t b = 0; b < kBadgeTags.size(); ++b) {
        const QImage image = m_core->GetKivSkinImg2(kSkin, QString::fromLatin1(kBadgeImages[b]));
        // Provisional position at the picture's own size. ShowBadges moves the badges later and
        // takes the width it needs from one of them.
        auto* badge = new KivNSImageView(QRect(QPoint(0, 11), image.size()), this);
        badge->setImage(image);
        badge->setAlpha(0);
        badge->setTag(kBadgeTags[b]);
        Register(kBadgeTags[b], badge);
        badge->show();
    }
}

// ---- Fonts -------------------------------------------------------------------------

float EKivBaseInfoView::MeasureText(const QString& text, int size, bool bold) {
    if (text.isEmpty()) return 0;
    // Size 12 in bold with the text "3.45" gives "12b3.45". The letter separates the size from
    // texts that begin with digits.
    const QString key = QString::number(size) + (bold ? QLatin1Char('b') : QLatin1Char('n')) + text;
    const auto it = m_widths.constFind(key);
    if (it != m_widths.constEnd()) return *it;
    const float width =
        static_cast<float>(sizeWithMyFont(text, kivFontOfSize(size, bold), m_custom->fiosversion()).width());
    // Changing prices keep adding new texts, so the cache is emptied as a whole once it has more
    // than 4096 entries.
    if (m_widths.size() > 4096) m_widths.clear();
    m_widths.insert(key, width);
    return width;
}

// Shrinks the font from its configured size until the text fits with 2 points to spare. Available
// 60 and widths 66, 62 and 57 at sizes 14, 13 and 12 give size 12. Starting from the configured
// size each time lets a label grow back when its text gets shorter. Size 8 is the lowest reached,
// even if the text is still too wide.
void EKivBaseInfoView::FitFont(NSLabel* label, const QString& sizeKey, const QString& boldKey, float available) {
    const bool bold = static_cast<int>(m_PosInfo->valueForKey(boldKey)) != 0;
    int size = static_cast<int>(m_PosInfo->valueForKey(sizeKey));
    while (size >= 9 && MeasureText(label->text(), size, bold) > available - 2) --size;
    // Size and weight packed into one number: 12 plain is 24, 12 bold is 25, so no two fonts share
    // a key.
    const int key = size * 2 + (bold ? 1 : 0);
    auto font = m_fonts.constFind(key);
    if (font == m_fonts.constEnd()) font = m_fonts.insert(key, kivFontOfSize(size, bold));
    // The font is set only if it differs, which spares the label needless updates on each quote.
    if (!label->font() || *label->font() != *font) label->setFont(*font);
}

// ---- Filling -----------------------------------------------------------------------

void EKivBaseInfoView::showlabel(const EKivSinHqInfo& info, bool qqflag) {
    // The second pass must not reset, since it would not fill the ordinary values again.
    if (!qqflag) ResetLabel();
    PaintBackground();
    const bool positionMode = IsHaveYpFlag();
    const bool compact = Compact();
    // The vector may be empty before the first build, or longer than the slots because of the
    // extra columns and the expander, so the smaller number counts.
    const std::size_t count = std::min<std::size_t>(compact ? kCompactSlotCount : kSlotCount, m_labelarr.size());
    for (std::size_t i = 0; i < count; ++i) {
        NSLabel* label = m_labelarr[i];
        const int tag = PanelLabel::TagOf(label);
        const auto record = m_pzxxdict.constFind(GetPosFromIndex(tag));
        if (record == m_pzxxdict.constEnd() || record->name.isEmpty()) {
            if (tag != kTagExpander) label->setText(QString());
        } else if (IsGetLableInfo(tag)) {
            if (qqflag) continue;
            // Field 1003 occupies two slots, and FillIndustryPair may advance i to the second:
            // entered at 7 it leaves i at 8, and the loop goes on with 9. The pair does its own
            // font fitting and so skips FinishLabel.
            if (!positionMode && record->index == 1003) {
                FillIndustryPair(i, *record, info);
                continue;
            }
            SetColour(label, tag <= 10 ? m_ColourInfo->GGHQ2_NameColor() : m_ColourInfo->GGHQ3_NameColor());
            label->setText(record->name);
            Show(label, this);
        } else {
            // Passes over option fields in the first pass and over ordinary ones in the second; a
            // skipped label is not finished again either, so no sign is added twice.
            if (IsQqIndex(record->index) != qqflag) continue;
            label->setAlpha(1);
            label->setText(showValue(*record, info));
            const bool header = (tag >= 3 && tag <= 10) || (compact && tag >= 11 && tag <= 14);
            SetColour(label, header ? GetTextColor(*record, info) : GetTextColor2(*record, info));
            Show(label, this);
        }
        // Slots must be finished in rising order: tag 2 takes over the text of tag 1, and tag 10
        // looks at the text of tag 8.
        FinishLabel(label, tag, positionMode, info);
    }
    FillExtraColumns(info);
}

void EKivBaseInfoView::FinishLabel(NSLabel* label, int tag, bool positionMode, const EKivSinHqInfo& info) {
    const bool compact = Compact();
    if (tag == 0) {
        // m_gqrflag and m_gqrleft come from ShowBadges for the same quote. They make the price
        // give way to the badges.
        if (m_gqrflag) {
            const float e1 = m_PosInfo->valueForKey(QStringLiteral("GGHQ1_Edge"));
            const QRect f = label->geometry();
            const int style = m_custom->nssxs_style();
            if (style == 1) {
                // The price runs from the left edge to the first badge: edge 10 and m_gqrleft 120
                // give x 10 and width 110.
                label->setGeometry(static_cast<int>(e1), f.y(), static_cast<int>(m_gqrleft - e1), f.height());
            } else if (style == 0) {
                const QWidget* badge = viewWithTag(738);
                const float w = badge ? badge->width() : 0;
                // Here the price starts after the badge and ends where the left half does. A panel
                // 360 wide with edge 10 and a badge of 16 gives x 26 and width 170 - 26 = 144.
                label->setGeometry(static_cast<int>(e1 + w), f.y(),
                                   static_cast<int>((width() - 2 * e1) * 0.5f - (e1 + w)), f.height());
            }
        }
        const float widthMax = m_PosInfo->valueForKey(QStringLiteral("GGHQ1_WidthMax"));
        FitFont(label, QStringLiteral("GGHQ1_FontPrice"), QStringLiteral("GGHQ1_FontPriceBold"),
                std::min<float>(label->width(), widthMax));
        return;
    }
    if (tag == 1) {
        label->setText(WithPlus(label->text()));
        return;
    }
    if (tag == 2) {
        const QString own = WithPlus(label->text());
        NSLabel* change = m_labelarr.size() > 1 ? m_labelarr[1] : nullptr;
        // Both figures are shown in this one label. Tag 1 already has its sign, so a change of
        // 0.35 and a rate of 1.50% become "+0.35  +1.50%"; the label of tag 1 is then emptied so
        // the change does not appear twice.
        const QString first = change ? change->text() : QString();
        label->setText(first.isEmpty() && own.isEmpty() ? QString() : first + QStringLiteral("  ") + own);
        if (change) change->setText(QString());
        FitFont(label, QStringLiteral("GGHQ1_FontUpDown"), QStringLiteral("GGHQ1_FontUpDownBold"), label->width());
        return;
    }
    if (positionMode && (tag == 8 || tag == 10)) {
        QWidget* icon = viewWithTag(kTagIndustryIcon);
        const auto setIcon = [&](float alpha) {
            if (auto* image = qobject_cast<KivNSImageView*>(icon)) image->setAlpha(alpha);
        };
        if (m_breed == QLatin1String("BKZS") || m_breed == QLatin1String("HYBKZS")) {
            setIcon(1);
            // For these breeds slot 8 shows the first element of buyV behind the rise word and
            // slot 10 the first of sellV behind the fall word. An empty list leaves the word
            // without a number.
            const QVariantList& members = tag == 8 ? info.buyV : info.sellV;
            const QString count = members.isEmpty() ? QString() : members.front().toString();
            label->setText(F(tag == 8 ? QStringLiteral("涨") : QStringLiteral("跌")) + QLatin1Char(' ') + count);
        } else if (tag == 8) {
            setIcon(label->text().isEmpty() ? 0 : 1);
        } else {
            const NSLabel* name = labelWithTag(8);
            // Slot 10 is the change that goes with the name in slot 8. Without a name both the
            // change and the icon are taken away.
            if (name && !name->text().isEmpty()) {
                setIcon(1);
                label->setText(WithPlus(label->text()));
            } else {
                label->setText(QString());
                setIcon(0);
            }
        }
    }
    // Odd tags are captions and even tags values throughout the slots, which selects the font keys
    // below.
    const bool caption = tag % 2 == 1;
    if (tag <= 10 || (compact && tag <= 14)) {
        FitFont(label, caption ? QStringLiteral("GGHQ2_FontName") : QStringLiteral("GGHQ2_FontNum"),
                caption ? QStringLiteral("GGHQ2_FontNameBold") : QStringLiteral("GGHQ2_FontNumBold"), label->width());
    } else if (caption) {
        FitFont(label, QStringLiteral("GGHQ3_FontName"), QStringLiteral("GGHQ3_FontNameBold"), label->width());
    } else {
        // Caption and value share one cell: the value fits beside the caption
        // with a space between them, so a long caption (每股净资产) never
        // reads as one word with its number. When the value cannot shrink
        // enough, the caption gives up size too.
        NSLabel* captionLabel = m_labelarr[static_cast<std::size_t>(tag) - 1];
        // Width of the caption plus one space, or 0 when there is no caption to keep clear of. It
        // is a function because the caption's font may change further down.
        const auto captionRoom = [&] {
            if (!captionLabel->font() || captionLabel->text().isEmpty()) return 0.0f;
            const QFont& font = *captionLabel->font();
            return static_cast<float>(sizeWithMyFont(captionLabel->text(), font, m_custom->fiosversion()).width() +
                                      QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
        };
        // In a cell 120 wide with a caption of 50 and a space of 4, the value gets 66, of which
        // FitFont leaves 2 unused.
        FitFont(label, QStringLiteral("GGHQ3_FontNum"), QStringLiteral("GGHQ3_FontNumBold"),
                label->width() - captionRoom());
        const auto valueWidth = [&] {
            return label->font() ? static_cast<float>(
                                       sizeWithMyFont(label->text(), *label->font(), m_custom->fiosversion()).width())
                                 : 0.0f;
        };
        // True when the value has reached its smallest size and still runs into the caption. The
        // caption then has to fit into what value and space leave over.
        if (valueWidth() > label->width() - captionRoom() - 2) {
            FitFont(captionLabel, QStringLiteral("GGHQ3_FontName"), QStringLiteral("GGHQ3_FontNameBold"),
                    captionLabel->width() - valueWidth() -
                        static_cast<float>(QFontMetricsF(*label->font()).horizontalAdvance(QLatin1Char(' '))));
        }
    }
    label->setAlpha(1);
}

// Fills a caption slot with the industry's name and the slot after it with the industry's change.
// i is a reference so the caller's loop skips the second slot; field is a copy because its index
// is changed to 1004 for the second value.
void EKivBaseInfoView::FillIndustryPair(std::size_t& i, EKivGgPzxx field, const EKivSinHqInfo& info) {
    // Returns without advancing i, so the following slot is still filled in the ordinary way.
    if (m_bgflag) return;
    NSLabel* caption = m_labelarr[i];
    caption->setAlpha(1);
    const QString industry = showValue(field, info);
    caption->setText(industry);
    SetColour(caption, GetTextColor(field, info));
    FitFont(caption, QStringLiteral("GGHQ2_FontName"), QStringLiteral("GGHQ2_FontNameBold"), caption->width());
    const auto clickable = [this](NSLabel* label) {
        label->setUserInteractionEnabled(true);
        label->initWithTarget(this, [this](QObject*) { OnclickHy(); });
    };
    // The handlers are attached once per set of labels. The caption is handled first, while the
    // flag is still false; the value slot then sets it. Rebuilding the labels has to clear the
    // flag, or the new ones would not react.
    if (!m_hyclickflag) clickable(caption);
    Show(caption, this);
    // The caption can be the last label; i then equals the size and the caller's loop ends.
    if (++i >= m_labelarr.size()) return;
    NSLabel* value = m_labelarr[i];
    field.index = 1004;
    if (!m_hyclickflag) {
        m_hyclickflag = true;
        clickable(value);
    }
    value->setAlpha(1);
    // A security of no industry (every Hong Kong and US share the market
    // classifies none) has no industry change either: the cell stays empty
    // rather than show a change no caption names.
    value->setText(industry.isEmpty() ? QString() : WithPlus(showValue(field, info)));
    SetColour(value, GetTextColor(field, info));
    FitFont(value, QStringLiteral("GGHQ2_FontNum"), QStringLiteral("GGHQ2_FontNumBold"), value->width());
    Show(value, this);
}

// Fills the columns configured by the COLIDEX text. Even k are captions, odd k are values whose
// field id is read from that text; an id that is not a number reads as 0.
void EKivBaseInfoView::FillExtraColumns(const EKivSinHqInfo& info) {
    if (IsHaveYpFlag() || m_dictexMap.isEmpty()) return;
    for (int k = 0; k < 4; ++k) {
        NSLabel* label = labelWithTag(kTagExtraFirst + k);
        if (!label) continue;
        if (k % 2 == 0) {
            label->setText(m_dictexMap.value(k == 0 ? QStringLiteral("colname1") : QStringLiteral("colname2")));
            SetColour(label, m_ColourInfo->GGHQ2_NameColor());
            FitFont(label, QStringLiteral("GGHQ2_FontName"), QStringLiteral("GGHQ2_FontNameBold"), label->width());
        } else {
            EKivGgPzxx field;
            field.index = m_dictexMap.value(k == 1 ? QStringLiteral("colid1") : QStringLiteral("colid2")).toInt();
            label->setText(showValue(field, info));
            SetColour(label, GetTextColor(field, info));
            FitFont(label, QStringLiteral("GGHQ2_FontNum"), QStringLiteral("GGHQ2_FontNumBold"), label->width());
        }
    }
}

// ---- Quote intake ------------------------------------------------------------------

void EKivBaseInfoView::showBase(const EKivSinHqInfo& given, const QString& gglb) {
    // Copied because reloadData and changeScheme pass *m_quote and m_breed themselves, the very
    // members assigned below.
    const EKivSinHqInfo info = given;
    const QString breed = gglb;
    m_quote = info;
    m_name = info.gpname;
    // The quote's own breed has the last word. If it differs from the one derived from the code,
    // the field list must be reloaded before the labels are filled.
    if (breed != m_breed) {
        m_breed = breed;
        m_bgflag = m_breed == QLatin1String("BGG");
        LoadPzxx();
    }
    // The button needs a quote to exist, so this is the first chance to make it; m_quote has been
    // set above. Later quotes do not rebuild it.
    if (!m_subviewflag && m_custom->bggzxgflag()) OnSubViewZxg();
    ShowStatus(info);
    // Has to precede showlabel, which places the price according to the badges shown.
    ShowBadges(info);
    showlabel(info, false);
    if (QWidget* expander = viewWithTag(kTagExpander)) expander->raise();
    AskUnderlying(info);
}

void EKivBaseInfoView::ShowStatus(const EKivSinHqInfo& info) {
    if (!m_pyslabel) return;
    const int delay = m_base ? m_base->GetDelayHqNum2() : 0;
    const bool cdrNotes =
        m_core->QsCfgValue(QStringLiteral("HQ"), QStringLiteral("HQGGCDR"), QStringLiteral("0")).toInt() == 1;
    const QString text = StatusLine(info, m_breed, delay, cdrNotes);
    m_pyslabel->setText(text);
    // An empty line is made transparent and also lowered, so that it does not lie over the other
    // labels.
    if (text.isEmpty()) {
        m_pyslabel->setAlpha(0);
        m_pyslabel->lower();
        return;
    }
    // The delay notice takes the name colour, the other notes the numbers',
    // of the skin shown now: a notice kept in the colour of the skin the
    // panel was built in is pale grey on the white skin's light header.
    SetColour(m_pyslabel, delay > 0 ? m_ColourInfo->GGHQ3_NameColor() : m_ColourInfo->GGHQ2_NumColor());
    const bool bold = static_cast<int>(m_PosInfo->valueForKey(QStringLiteral("GGHQ3_FontNumBold"))) != 0;
    // The line is shrunk until it fits its strip whole, in width and height.
    int size = 10;
    // Tried from size 10 downwards. Size 5 is the floor and is used even when the text still does
    // not fit.
    const auto fits = [&](int points) {
        return MeasureText(text, points, bold) <= m_pyslabel->width() - 2 &&
               QFontMetricsF(kivFontOfSize(points, bold)).ascent() <= m_pyslabel->height() + 1;
    };
    while (size > 5 && !fits(size)) --size;
    m_pyslabel->setFont(kivFontOfSize(size, bold));
    m_pyslabel->setAlpha(1);
    m_pyslabel->raise();
}

void EKivBaseInfoView::ShowBadges(const EKivSinHqInfo& info) {
    if (Compact()) {
        for (int tag : kBadgeTags) {
            if (auto* badge = qobject_cast<KivNSImageView*>(viewWithTag(tag))) {
                badge->setAlpha(0);
                // The compact layout has no badges. The empty frame goes with clearing m_gqrflag,
                // which keeps FinishLabel from moving the price for badges that are not there.
                badge->setGeometry(QRect());
            }
        }
        m_gqrflag = false;
        return;
    }
    // The width of this one badge stands for all of them when they are placed; without it the
    // width is 0.
    const QWidget* reference = viewWithTag(740);
    const int w = reference ? reference->width() : 0;
    const int y0 = m_labelarr.empty() ? 0 : m_labelarr.front()->y();
    const BadgePlacement placed =
        PlaceBadges(BadgesShown(info, m_breed), w, y0, m_PosInfo->valueForKey(QStringLiteral("GGHQ1_Edge")),
                    static_cast<float>(width()), m_custom->nssxs_style());
    for (std::size_t b = 0; b < kBadgeTags.size(); ++b) {
        auto* badge = qobject_cast<KivNSImageView*>(viewWithTag(kBadgeTags[b]));
        if (!badge) continue;
        badge->setAlpha(placed.shown[b] ? 1 : 0);
        if (placed.shown[b]) badge->setGeometry(placed.frames[b]);
    }
    m_gqrflag = placed.bgqrflag;
    // Left as it was when the placement gives no value.
    if (placed.fgqrleft) m_gqrleft = *placed.fgqrleft;
}

void EKivBaseInfoView::AskUnderlying(const EKivSinHqInfo& info) {
    if (!m_needbdprice) return;
    // The first digit is the market and the rest the code: 1234567 asks for code "234567" on
    // market 1. The answer comes back to this panel through OnHQMmpRecive2.
    const QString underlying = QString::number(info.qq_bddm);
    // A market digit alone names no security.
    if (underlying.size() < 2) return;
    m_core->FetchHqInfo(underlying.left(1).toInt(), underlying.mid(1), this);
}

// Takes the underlying's price and returns whether the answer was used. Answers with fewer than
// eight entries, or arriving before the first quote, are refused.
bool EKivBaseInfoView::OnHQMmpRecive2(const QVariantMap& result) {
    if (result.size() < 8 || !m_quote) return false;
    const QString underlying = QString::number(m_quote->qq_bddm);
    if (underlying.size() < 2) return false;
    // An answer for the underlying of a previous option is not this one's.
    if (result.value(QStringLiteral("ZQCODE")).toString() != underlying.mid(1) ||
        result.value(QStringLiteral("ZQSETCODE")).toInt() != underlying.left(1).toInt())
        return false;
    // Kept in a member, so later quotes are computed with the last known price until a newer
    // answer arrives.
    m_underlyingPrice = result.value(QStringLiteral("NOW")).toFloat();
    showlabel(*m_quote, true);
    return true;
}

void EKivBaseInfoView::OnHQMmpRecive(const QVariantMap& result, const QVariant&) { OnHQMmpRecive2(result); }

// ---- Watch-list button ---------------------------------------------------------------

void EKivBaseInfoView::OnSubViewZxg() {
    if (Compact() || !m_zxgflag || !m_custom->bggzxgflag() || !m_quote) return;
    m_subviewflag = true;
    // The old views go first: registering the new ones under the same tags would lose track of
    // them and leave them on the panel.
    RemoveTagged(kTagZxgImage);
    RemoveTagged(kTagZxgArea);
    const bool held = m_core->IsRealInZxg(m_code, m_setcode) != 0;
    const QImage image = m_core->GetKivSkinImg2(kSkin, held ? QStringLiteral("ggcancel") : QStringLiteral("ggadd"));
    const ZxgFrames frames = ZxgLayout(*m_PosInfo, m_rect.width(), image.size());
    // The action is fixed when the button is built, together with its picture. After each change
    // of the list the button must be rebuilt, or a second click would repeat the first action.
    const auto action = [this, held](QObject*) { held ? OnDelZxg() : OnAddZxg(); };
    auto* area = new PanelLabel(kTagZxgArea, frames.area, this);
    area->setBackgroundColor(Qt::transparent);
    area->setUserInteractionEnabled(true);
    // Area and icon carry the same action, so a click on either works. The icon is raised last to
    // stay visible above the area.
    area->initWithTarget(this, action);
    auto* icon = new KivNSImageView(frames.image, this);
    icon->setImage(image);
    icon->setTag(kTagZxgImage);
    icon->setUserInteractionEnabled(true);
    icon->initWithTarget(this, action);
    Register(kTagZxgArea, area);
    Register(kTagZxgImage, icon);
    area->show();
    icon->show();
    area->raise();
    icon->raise();
}

void EKivBaseInfoView::OnAddZxg() {
    m_core->AddZXG(m_code, m_setcode, m_name, m_custom->m_zxgGroupName());
    // The button is not touched here; the observer set up in the constructor rebuilds it later.
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::Notification_ZXGChange));
}

void EKivBaseInfoView::OnDelZxg() {
    m_core->deleteZXGFromGroup({QStringLiteral("zxg")}, m_code, m_setcode);
    // A security can be in several groups, so it is deleted from each group the core lists, one
    // call per group.
    for (const QString& group : m_core->GetAllGroups()) m_core->deleteZXGFromGroup({group}, m_code, m_setcode);
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::Notification_ZXGChange));
}

// ---- Clicks and host calls -----------------------------------------------------------

void EKivBaseInfoView::OnclickHy() {
    if (!m_vcdelegate || !m_quote) return;
    const auto click = IndustryMessage(m_breed, m_quote->belonghy, m_core->GetGgHyDict());
    if (!click) return;
    auto* host = dynamic_cast<KivVCProtocol*>(m_vcdelegate.data());
    if (!host) return;
    // Sent before the industry message, so the host handles the closing first; an empty message
    // ends the click here.
    host->OnPushVC({{"MSGTYPE", QStringLiteral("DESTROY_SDJY")}});
    if (!click->message.isEmpty()) host->OnPushVC(click->message);
}

// The second picture stays until ResetSuperPKImage puts the first one back, so the host has to
// call that when it is done.
void EKivBaseInfoView::OnXcPk() {
    if (auto* button = qobject_cast<KivNSImageView*>(viewWithTag(kTagSuperPK)))
        button->setImage(m_core->GetKivSkinImg2(kSkin, QStringLiteral("bsinfobtn2")));
    if (m_base) m_base->OnSuperPK();
}

void EKivBaseInfoView::ResetSuperPKImage() {
    if (auto* button = qobject_cast<KivNSImageView*>(viewWithTag(kTagSuperPK)))
        button->setImage(m_core->GetKivSkinImg2(kSkin, QStringLiteral("bsinfobtn1")));
}

// No value when the breed and number form no key, or when the dictionary lacks it; that is
// distinct from an empty name.
std::optional<QString> EKivBaseInfoView::GetHyName(std::int16_t hy) {
    const auto key = IndustryKey(m_breed, hy);
    const auto& industries = m_core->GetGgHyDict();
    if (!key || !industries.contains(*key)) return std::nullopt;
    return industries.value(*key);
}

// The dictionary holds codes beside the names, under the same key with "_code" appended.
std::optional<QString> EKivBaseInfoView::GetHyCode(std::int16_t hy) {
    const auto key = IndustryKey(m_breed, hy);
    const auto& industries = m_core->GetGgHyDict();
    if (!key || !industries.contains(*key + QStringLiteral("_code"))) return std::nullopt;
    return industries.value(*key + QStringLiteral("_code"));
}

void EKivBaseInfoView::ReInit(const QString& code, std::int64_t setcode, int defnum, int resnum) {
    // The same security again needs no new labels, but its place in the watch list may have
    // changed, so the button is refreshed.
    if (code == m_code && setcode == m_setcode) {
        OnSubViewZxg();
        return;
    }
    m_ndefnum = defnum;
    m_nresnum = resnum;
    // Code and market must be stored before the button is rebuilt, as it looks up exactly these
    // two.
    m_code = code;
    m_setcode = static_cast<std::int32_t>(setcode);
    m_name = QStringLiteral("");
    OnSubViewZxg();
    const QString previous = m_breed;
    m_breed = m_core->GetBreedTypeStr2(static_cast<std::int16_t>(setcode), code);
    // Labels and fields depend on the breed, not on the security, so going from one security to
    // another of the same breed keeps them.
    if (m_breed != previous) {
        m_bgflag = m_breed == QLatin1String("BGG");
        LoadPzxx();
        OnExtraBase();
        m_hyclickflag = false;
    }
}

void EKivBaseInfoView::reloadData() {
    m_labelarr.clear();
    initlabelEx();
    // The new labels have no click handlers yet. This must be cleared before the quote is shown,
    // because FillIndustryPair attaches them during the fill.
    m_hyclickflag = false;
    if (m_quote) showBase(*m_quote, m_breed);
    update();
}

// Pictures are exchanged one by one, while the colours come back by showing the last quote again.
// The labels themselves are kept.
void EKivBaseInfoView::changeScheme() {
    PaintHeader();
    // The icons built with the panel take the new skin's pictures.
    const auto repaint = [this](int tag, const char* name) {
        if (auto* view = qobject_cast<KivNSImageView*>(viewWithTag(tag)))
            view->setImage(m_core->GetKivSkinImg2(kSkin, QString::fromLatin1(name)));
    };
    repaint(kTagIndustryIcon, "syp");
    for (std::size_t b = 0; b < kBadgeTags.size(); ++b) repaint(kBadgeTags[b], kBadgeImages[b]);
    // The button's picture depends on the list as well as the skin, so it is rebuilt instead of
    // being given a new picture.
    if (m_subviewflag) OnSubViewZxg();
    // Showing the quote again paints the background too.
    if (m_quote) showBase(*m_quote, m_breed);
    else PaintBackground();
}

void EKivBaseInfoView::ResetExtra() {
    // Goes the same way as a click on the panel when its state and the stored setting differ, and
    // does nothing when they agree.
    if (m_bextraflag() != m_custom->bbaseextraflag()) OnclickBase();
}

// ---- The program's factory --------------------------------------------------------------

namespace {

// The controller as the panel's delegate, for as long as it lives.
class ControllerDelegate final : public QObject, public KivGgBaseDelegate {
public:
    ControllerDelegate(KivBaseInfoViewController* controller, QObject* parent)
        : QObject(parent), m_controller(controller) {}
    // Once the controller is gone the guarded pointer reads null: the delay is then 0, and
    // ShowStatus treats the quote as not delayed.
    int GetDelayHqNum2() override { return m_controller ? m_controller->GetDelayHqNum2() : 0; }
    void OnSuperPK() override {
        if (m_controller) m_controller->OnSuperPK();
    }

private:
    QPointer<KivBaseInfoViewController> m_controller;
};

}  // namespace

// The returned function keeps the core's pointer, so the core must outlive it and the views it
// makes. The PanelCore argument is ignored in favour of that core.
KivBaseInfoViewController::DisplayFactory BaseInfoDisplayFactory(BaseInfoCore* core) {
    return [core](const QRect& frame, PanelCore*, const QString& code, std::int64_t setcode, int defnum, int resnum,
                  KivBaseInfoViewController* controller) -> KivBaseInfoDisplay* {
        auto* view = new EKivBaseInfoView(frame, core, code, setcode, defnum, resnum, nullptr);
        // The view is built without a delegate because the delegate needs the view as its parent,
        // which also deletes it. Until this line m_base is null, which the panel's methods allow
        // for.
        view->setM_delegate(new ControllerDelegate(controller, view));
        view->setVcdelegate(nullptr);
        return view;
    };
}
