/*
 * Turns the formula store and the saved common list into the sections and rows of the chooser, and
 * turns clicks back into requests. Reload takes a snapshot in a fixed order, formulas and groups
 * first, then the sections made from them, then the rows. Sections hold pointers into the formula
 * vector, so a pointer obtained before a Reload must not be used after it. The constructor reads
 * just the common list; there are no rows until a Reload, which Reset also runs. The free
 * functions at the end lay out a row and translate a click without touching the model.
 */
#include "charts/indicators/SelFxtZbModel.h"

#include <algorithm>

#include "charts/indicators/ZbFormulaStore.h"
#include "formula/indexinfo.h"
#include "quote/core/FormulaBreeds.h"
#include "quote/core/ZbxxInfo.h"

namespace kiv::charts {

namespace {

// The store's number for the group of user formulas; GetZbType names the same number, and
// groupOfSection moves it up to section 1.
constexpr int kUserGroup = 15;

// Rounds up to rows of three: 0 formulas give 0 rows, 3 give 1 and 4 give 2.
int rowsFor(std::size_t formulas) { return static_cast<int>((formulas + 2) / 3); }

}  // namespace

SelFxtZbModel::SelFxtZbModel(ZbFormulaStore& store, ZbxxInfo* zbxx, bool userFormulas, bool mainPane,
                             const QString& breed)
    : m_bmainzbflag(mainPane), m_bhaveyhzbflag(userFormulas), m_strbreedlb(breed), store_(store), zbxx_(zbxx) {
    readCommonList();
}

// ---- Segments ----

QStringList SelFxtZbModel::segmentTitles() const {
    QStringList titles{QStringLiteral("指标选项")};
    if (m_bhaveyhzbflag) titles << QStringLiteral("指标编辑");
    titles << QStringLiteral("选指入常");
    return titles;
}

// Without user formulas segmentTitles has no edit segment, so index 1 is the common-list segment
// and must be mapped to its mode. Otherwise the segment index is the mode.
int SelFxtZbModel::rowMode() const { return !m_bhaveyhzbflag && segment_ == 1 ? kCommon : segment_; }

bool SelFxtZbModel::selectSegment(int index) {
    // Choosing the current segment again costs no reload, and false tells the caller that nothing
    // changed.
    if (index == segment_) return false;
    segment_ = index;
    Reload();
    return true;
}

void SelFxtZbModel::Reset(bool mainPane, bool timeShare) {
    // The common list depends on pane and view, so it is read again when either changes; the first
    // segment and fresh rows follow in every case.
    if (mainPane != m_bmainzbflag || timeShare != m_bzstflag) {
        m_bmainzbflag = mainPane;
        m_bzstflag = timeShare;
        readCommonList();
    }
    segment_ = 0;
    Reload();
}

void SelFxtZbModel::readCommonList() {
    m_cyzbarr.clear();
    if (!zbxx_) return;
    // The main pane uses one list whatever the time-share flag says; the flag matters for the sub
    // panes only. writeCommonList must choose in the same order, or a change would be saved to
    // another list than the one read.
    const std::optional<QString> list = m_bmainzbflag ? zbxx_->GetFxtZtCyZb(m_strbreedlb)
                                        : m_bzstflag  ? zbxx_->GetZstFtCyZb(m_strbreedlb)
                                                      : zbxx_->GetFxtFtCyZb(m_strbreedlb);
    // Splitting an empty string would give one empty name, so an empty list is left without
    // entries.
    if (list && !list->isEmpty()) m_cyzbarr = list->split(QLatin1Char(','));
}

bool SelFxtZbModel::writeCommonList() {
    if (!zbxx_) return false;
    const QString text = m_cyzbarr.join(QLatin1Char(','));
    if (m_bmainzbflag) return zbxx_->SetFxtZtCyZb(text, m_strbreedlb);
    if (m_bzstflag) return zbxx_->SetZstFtCyZb(text, m_strbreedlb);
    return zbxx_->SetFxtFtCyZb(text, m_strbreedlb);
}

// ---- The store, read once a reload ----

void SelFxtZbModel::Reload() {
    formulas_.clear();
    const int count = store_.GetFormulaCount();
    // A negative count would turn into a huge size, so it is held at 0; the loop then does not
    // run.
    formulas_.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        ChooserFormula f;
        // A position without a record still gets an entry. The groups and formula() address this
        // vector by index number, so leaving one out would shift the entries behind it.
        if (const tag_INDEXINFO* record = store_.GetFormula(i)) {
            f.index = record->nIndexNo;
            f.name = formulaName(*record);
            f.mainChart = record->nDrawMode == 1 || record->nDrawMode == 512;
        }
        formulas_.push_back(std::move(f));
    }
    for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
        std::vector<int>& group = groups_[static_cast<std::size_t>(g)];
        group.clear();
        const int n = store_.GetGroupFormulaCount(g);
        for (int j = 0; j < n; ++j) {
            const tag_INDEXINFO* record = store_.GetGroupFormula(g, j);
            // sectionFormulas uses these numbers as subscripts without a check, so numbers outside
            // the vector are dropped here.
            if (record && record->nIndexNo >= 0 && record->nIndexNo < count) group.push_back(record->nIndexNo);
        }
    }
    // Sections must be complete before the rows, because GetSectionTitle counts a section's rows
    // from sections_. From here on formulas_ must not grow, since the sections point into it.
    sections_.assign(static_cast<std::size_t>(GetSectionNum()), {});
    for (int s = 0; s < GetSectionNum(); ++s) sections_[static_cast<std::size_t>(s)] = sectionFormulas(s);

    rows_.clear();
    for (int s = 0; s < GetSectionNum(); ++s) {
        const std::vector<const ChooserFormula*>& listed = sections_[static_cast<std::size_t>(s)];
        ChooserRow header;
        header.header = true;
        header.section = s;
        header.title = GetSectionTitle(s);
        if (s == 0 && !m_bmainzbflag && !editSegment())
            header.hint = listed.empty() ? QString() : QStringLiteral("点击副图循环切换");
        // An empty section keeps its header row, since GetSectionIndex and GetSectionFromRow count
        // one header for every section.
        rows_.push_back(std::move(header));
        for (int r = 0; r < rowsFor(listed.size()); ++r) {
            ChooserRow data;
            data.section = s;
            data.local = r;
            // The last row may be short: with 5 formulas, r 1 takes i 3 and 4 and gets two cells.
            for (std::size_t i = static_cast<std::size_t>(3 * r); i < listed.size() && i < std::size_t(3 * r + 3); ++i)
                data.cells.push_back({listed[i]->name, listed[i]->index});
            rows_.push_back(std::move(data));
        }
    }
}

int SelFxtZbModel::groupOfSection(int section) const {
    // Section 0 is the common list and has no group, hence -1. With user formulas, section 1 maps
    // to 15, section 2 to 0 and section 3 to 1; without them section 1 maps to 0.
    if (section < 1) return -1;
    if (m_bhaveyhzbflag) return section == 1 ? kUserGroup : section - 2;
    return section - 1;
}

bool SelFxtZbModel::suits(const ChooserFormula& f) const { return f.mainChart == m_bmainzbflag; }

std::vector<const ChooserFormula*> SelFxtZbModel::sectionFormulas(int section) const {
    std::vector<const ChooserFormula*> out;
    if (editSegment()) {
        // The user formulas once, in their own section.
        if (section != 1) return out;
        for (int i : groups_[kUserGroup])
            if (suits(formulas_[static_cast<std::size_t>(i)])) out.push_back(&formulas_[static_cast<std::size_t>(i)]);
        return out;
    }
    if (section == 0) {
        // The common list's names the store holds, in list order.
        for (const QString& name : m_cyzbarr) {
            // Of several formulas with one name the first counts, and the pane is not checked. A
            // name that is not found is skipped here but stays in m_cyzbarr, so the next save
            // keeps it.
            const auto found = std::find_if(formulas_.begin(), formulas_.end(),
                                            [&](const ChooserFormula& f) { return f.index >= 0 && f.name == name; });
            if (found != formulas_.end()) out.push_back(&*found);
        }
        return out;
    }
    const int group = groupOfSection(section);
    if (group < 0 || group >= static_cast<int>(groups_.size())) return out;
    for (int i : groups_[static_cast<std::size_t>(group)]) {
        const ChooserFormula& f = formulas_[static_cast<std::size_t>(i)];
        // A formula already in the common list is left out of its group, so the group rows do not
        // offer it for adding again.
        if (suits(f) && !m_cyzbarr.contains(f.name)) out.push_back(&f);
    }
    return out;
}

// ---- Sections and rows ----

int SelFxtZbModel::numberOfRowsInSection(int section) const {
    // Before the first Reload sections_ is empty, so a section then counts 0 rows.
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return rowsFor(sections_[static_cast<std::size_t>(section)].size());
}

int SelFxtZbModel::GetSectionIndex(int row) const {
    // Matches header rows only: with 2, 0 and 1 data rows the headers are rows 0, 3 and 4, so row
    // 3 gives 1 and row 1 gives -1.
    int at = 0;
    for (int s = 0; s < GetSectionNum(); ++s) {
        if (row == at) return s;
        at += numberOfRowsInSection(s) + 1;
    }
    return -1;
}

int SelFxtZbModel::GetSectionFromRow(int row) const {
    // Covers headers and data rows: with 2, 0 and 1 data rows, rows 0 to 2 give 0, row 3 gives 1,
    // and rows 4 and 5 give 2. A row outside the table gives 0, not -1.
    int at = 0;
    for (int s = 0; s < GetSectionNum(); ++s) {
        const int next = at + numberOfRowsInSection(s) + 1;
        if (row >= at && row < next) return s;
        at = next;
    }
    return 0;
}

QString SelFxtZbModel::GetSectionTitle(int section) const {
    if (numberOfRowsInSection(section) == 0) return QString();
    if (section == 0) return QStringLiteral("常用指标");
    if (section == 1 && m_bhaveyhzbflag) return QStringLiteral("用户指标");
    return GetZbType(groupOfSection(section)).value_or(QString());
}

std::optional<QString> SelFxtZbModel::GetZbType(int group) {
    // The position in this table is the store's group number, so its order must follow the numbers
    // that Reload passes to GetGroupFormula.
    static const char* const kTitles[] = {"大势型", "超买超卖型", "趋势型", "能量型",  "成交量型", "均线型",
                                          "图表型", "路径型",     "停损型", "交易型",  "神系",     "龙系",
                                          "鬼系",   "其它系",     "特色型", "用户指标"};
    if (group == -1) return QStringLiteral("常用指标");
    if (group < 0 || group > 15) return std::nullopt;
    return QString::fromUtf8(kTitles[group]);
}

double SelFxtZbModel::heightOfRow(int index, double barHeight, double headerHeight) const {
    const ChooserRow& r = row(index);
    if (!r.header) return barHeight - 2;
    // The header of an empty section shrinks to almost nothing instead of being removed, so the
    // row numbers still hold.
    return numberOfRowsInSection(r.section) == 0 ? 0.001 : headerHeight;
}

// ---- Requests ----

const ChooserFormula* SelFxtZbModel::formula(int index) const {
    if (index < 0 || index >= static_cast<int>(formulas_.size())) return nullptr;
    const ChooserFormula& f = formulas_[static_cast<std::size_t>(index)];
    // An entry with a negative index counts as missing too, so a caller has just null to check
    // for.
    return f.index < 0 ? nullptr : &f;
}

bool SelFxtZbModel::OnClickFxtZb(int index, int action) {
    if (rowMode() != kCommon) return false;
    const ChooserFormula* f = formula(index);
    if (!f) return false;
    // f points into formulas_, so its name is used before Reload clears the vector. Removing also
    // takes out repeats of the name; an action other than kRemove appends it.
    if (action == kRemove) m_cyzbarr.removeAll(f->name);
    else m_cyzbarr.append(f->name);
    writeCommonList();
    Reload();
    return true;
}

std::optional<QString> SelFxtZbModel::IsDefZbFlag(const QString& key, const QString& label, const QString& name) const {
    if (!zbxx_) return std::nullopt;
    using Getter = std::optional<QString> (ZbxxInfo::*)(const QString&) const;
    static const std::pair<Getter, const char*> kDefaults[] = {
        {&ZbxxInfo::GetFxtZtZb_Def, "%1已经设定为%2分析图主图缺省指标了,不能删除"},
        {&ZbxxInfo::GetFxtFt1Zb_Def, "%1已经设定为%2分析图副图1缺省指标了,不能删除"},
        {&ZbxxInfo::GetFxtFt2Zb_Def, "%1已经设定为%2分析图副图2缺省指标了,不能删除"},
        {&ZbxxInfo::GetZstZtZb_Def, "%1已经设定为%2分时图主图缺省指标了,不能删除"},
        {&ZbxxInfo::GetZstFt1Zb_Def, "%1已经设定为%2分时图副图1缺省指标了,不能删除"},
        {&ZbxxInfo::GetZstFtZb_Def, "%1已经设定为%2分时图副图2缺省指标了,不能删除"},
    };
    // An unset default is an empty optional and never equals name. The first match decides, and
    // the two-argument arg fills both places in one pass, so a % in the name is not taken for a
    // place marker.
    for (const auto& [get, message] : kDefaults)
        if ((zbxx_->*get)(key) == name) return QString::fromUtf8(message).arg(name, label);
    return std::nullopt;
}

std::optional<QString> SelFxtZbModel::deletionRefusal(const QString& name) const {
    // A formula may be a default in several breeds; the first breed with a match supplies the
    // message. No value means that none of these defaults uses the name.
    for (const auto& [key, label] : kiv::quote::kFormulaBreeds)
        if (std::optional<QString> refusal = IsDefZbFlag(QLatin1String(key), QString::fromUtf8(label), name))
            return refusal;
    return std::nullopt;
}

// ---- Row views ----

ChooserCellFrames cellFrames(double W, double H, int mode, const ChooserIcons& icons,
                             const ChooserCellFrames& previous) {
    ChooserCellFrames f = previous;
    // Three columns with gaps of 10 fill the width: W 320 gives c 100 and slots at 0, 110 and 220.
    // In choose mode with an edit icon 20 wide, the first name runs from 2 to 57, as X takes the
    // icon's width off a second time, and the icon lies at 78 to 98.
    const double c = (W - 20) / 3;
    // A missing image counts 0 wide.
    const double L = mode == SelFxtZbModel::kChoose ? 0 : std::max(0.0, icons.paraset.width());
    const double R = std::max(0.0, icons.edit.width());
    const double X = mode == SelFxtZbModel::kChoose ? R : 0;
    const QSizeF lefts[] = {icons.paraset, icons.add, icons.del};
    const QSizeF rights[] = {icons.edit, icons.sub, icons.del};
    for (std::size_t k = 0; k < 3; ++k) {
        const double x = static_cast<double>(k) * (c + 10);
        f.name[k] = QRectF(x + L + 2, 0, c - L - R - 5 - X, H);
        f.band[k] = QRectF(x, 0, c / 2, H);
        const QSizeF l = lefts[k], r = rights[k];
        // An icon without a size leaves the frame carried over from previous in place.
        if (l.width() > 0 && l.height() > 0) f.left[k] = QRectF(x + 2, (H - l.height()) / 2, l.width(), l.height());
        if (r.width() > 0 && r.height() > 0)
            f.right[k] = QRectF(x + c - r.width() - 2, (H - r.height()) / 2, r.width(), r.height());
    }
    return f;
}

bool IsPtInRect(QPointF point, const QRectF& rect) {
    // Only x is compared, both ends included; y is ignored, so the caller must already have found
    // the row. A rectangle without width or height is never hit.
    if (rect.width() < 0.0001 || rect.height() < 0.0001) return false;
    return point.x() >= rect.x() && point.x() <= rect.x() + rect.width();
}

ChooserPlace cellRegion(QPointF point, const ChooserCellFrames& frames) {
    for (std::size_t k = 0; k < 3; ++k) {
        const int slot = static_cast<int>(k);
        // The left half of a slot is tested first and wins over the name lying across it. With W
        // 320, choose mode and an edit icon 20 wide, x 30 is Left, 54 is Name, 85 is Right, and
        // 105, in the gap, is nothing.
        if (IsPtInRect(point, frames.left[k]) || IsPtInRect(point, frames.band[k])) return {slot, ChooserRegion::Left};
        if (IsPtInRect(point, frames.name[k])) return {slot, ChooserRegion::Name};
        if (IsPtInRect(point, frames.right[k])) return {slot, ChooserRegion::Right};
    }
    return {};
}

ChooserHit cellRequest(ChooserPlace place, int mode, int section, const std::array<int, 3>& indexes) {
    using Request = ChooserRequest;
    // Keeps the slot within the three index numbers before it is used as a subscript.
    if (place.slot < 0 || place.slot > 2) return {};
    const int n = indexes[static_cast<std::size_t>(place.slot)];
    const auto onName = [&]() -> ChooserHit {
        if (n < 0) return {};
        // Section 0 shows the common list itself, so a click there removes the formula; in the
        // other sections it adds it. A name in edit mode makes no request.
        if (mode == SelFxtZbModel::kCommon) return {section == 0 ? Request::Remove : Request::Add, n};
        if (mode == SelFxtZbModel::kChoose) return {Request::Choose, n};
        return {};
    };
    switch (place.region) {
        case ChooserRegion::Left:
            // In the edit segment the left side deletes; elsewhere it acts as
            // the name does.
            return mode == SelFxtZbModel::kEdit ? ChooserHit{Request::Delete, n} : onName();
        case ChooserRegion::Name: return onName();
        case ChooserRegion::Right:
            if (n < 0) return {};
            if (mode == SelFxtZbModel::kChoose) return {Request::Parameters, n};
            if (mode == SelFxtZbModel::kEdit) return {Request::Edit, n};
            // In common-list mode the right side acts as the name does, so either side of the slot
            // adds or removes.
            return onName();
        case ChooserRegion::None: break;
    }
    return {};
}

}  // namespace kiv::charts
