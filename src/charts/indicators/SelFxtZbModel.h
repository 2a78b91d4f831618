// SelFxtZbModel: the indicator chooser without a window. It holds the kind
// of pane it chooses for (main or sub pane, K-line or time-share chart),
// that kind's common list of formula names, the segment on show (choose,
// edit user formulas, into the common list) and the table of sections built
// from the formula store: the common list first, then the user formulas
// (with the user-formula features on) and the store's groups, each listing
// the formulas that suit the pane and are not in the common list, three to
// a row.
//
// Each reload reads the store once: every formula's name is decoded from
// GB 18030 then, and the rows are built from those names. Rows of the
// common section are the list's names that the store holds, in list order.
//
// The row views' click regions and what a click there asks for are pure
// functions of the row's width, mode and section (cellFrames, cellClick).
//
// Thread-safety: main thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class ZbFormulaStore;
class ZbxxInfo;

namespace kiv::charts {

// One formula of the store as read at the last reload.
struct ChooserFormula {
    int index = -1;  // nIndexNo
    QString name;
    bool mainChart = false;  // nDrawMode 1 or 512
};

struct ChooserSlot {
    QString name;
    int index = -1;  // -1: the store holds no formula of that name
};

// One table row: a section header, or a data row of up to three slots.
struct ChooserRow {
    bool header = false;
    int section = 0;
    int local = 0;  // data rows: the row's place in its section
    QString title;  // headers
    QString hint;
    std::vector<ChooserSlot> cells;
};

class SelFxtZbModel {
public:
    // Row modes of the row views.
    enum Mode { kChoose = 0, kEdit = 1, kCommon = 2 };
    // Actions of OnClickFxtZb.
    enum { kAdd = 3, kRemove = 4 };

    // The store and catalogue are not owned; a null catalogue has no
    // common lists and no pane defaults.
    SelFxtZbModel(ZbFormulaStore& store, ZbxxInfo* zbxx, bool userFormulas, bool mainPane, const QString& breed);

    // ---- Segments ----
    QStringList segmentTitles() const;
    int m_nsegnum() const { return m_bhaveyhzbflag ? 3 : 2; }
    int m_nsegindex() const { return segment_; }
    // Shows another segment and reloads; false (nothing done) for the
    // segment on show.
    bool selectSegment(int index);
    // The row mode of the segment on show.
    int rowMode() const;
    bool editSegment() const { return m_bhaveyhzbflag && segment_ == 1; }

    // Another kind of pane reads its common list; every call goes back to
    // segment 0 and reloads.
    void Reset(bool mainPane, bool timeShare);
    // Reads the store again and rebuilds the rows.
    void Reload();

    // ---- Sections and rows ----
    int GetSectionNum() const { return m_bhaveyhzbflag ? 17 : 16; }
    int numberOfRowsInSection(int section) const;
    // The section whose header is at a table row, else -1; the section
    // containing a table row (0 when none does).
    int GetSectionIndex(int row) const;
    int GetSectionFromRow(int row) const;
    QString GetSectionTitle(int section) const;
    // The title of a store group (-1 the common list); none for any other.
    static std::optional<QString> GetZbType(int group);
    int numberOfRows() const { return static_cast<int>(rows_.size()); }
    const ChooserRow& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    // A header row without data rows collapses to 0.001.
    double heightOfRow(int index, double barHeight, double headerHeight) const;

    // ---- Requests of the row views ----
    // The formula of an index number at the last reload; null when none.
    const ChooserFormula* formula(int index) const;
    // In the common-list segment: adds (3) or removes (4) the formula of
    // that index number and writes the list: whether the list changed.
    bool OnClickFxtZb(int index, int action);
    // The message refusing to delete the formula because it is a pane
    // default of the breed, or none.
    std::optional<QString> IsDefZbFlag(const QString& key, const QString& label, const QString& name) const;
    // The first refusal over every breed, in order; none: it may go.
    std::optional<QString> deletionRefusal(const QString& name) const;

    bool m_bmainzbflag = true;
    bool m_bzstflag = false;
    int m_nzbindex = 0;
    QStringList m_cyzbarr;
    bool m_bhaveyhzbflag = false;
    QString m_strbreedlb;

private:
    int groupOfSection(int section) const;
    bool suits(const ChooserFormula& f) const;
    // The formulas a section lists, in order.
    std::vector<const ChooserFormula*> sectionFormulas(int section) const;
    void readCommonList();
    bool writeCommonList();

    ZbFormulaStore& store_;
    ZbxxInfo* zbxx_;
    int segment_ = 0;
    std::vector<ChooserFormula> formulas_;     // list 0 by position
    std::array<std::vector<int>, 16> groups_;  // positions in list 0
    std::vector<std::vector<const ChooserFormula*>> sections_;
    std::vector<ChooserRow> rows_;
};

// ---- Row views ----

// Sizes of the five chooser icons ("zbparaset", "zbedit", "zbadd", "zbsub",
// "zbdel"); a missing image has the empty size.
struct ChooserIcons {
    QSizeF paraset, edit, add, sub, del;
};

// Where a data row's parts lie: per slot its name label, its click band
// (the left half of the slot) and its left and right icons. An icon whose
// image has no size keeps `previous` (an empty frame at first).
struct ChooserCellFrames {
    std::array<QRectF, 3> name, band, left, right;
};
ChooserCellFrames cellFrames(double width, double height, int mode, const ChooserIcons& icons,
                             const ChooserCellFrames& previous = {});

// The x range of the rectangle, edges included; never an empty rectangle.
bool IsPtInRect(QPointF point, const QRectF& rect);

// Choose: the host takes the formula for its pane; Parameters: its
// parameter editor; Add, Remove: the common list; Delete: the user formula
// (after its checks); Edit: the user formula in the formula editor (the
// edit icon of the edit segment).
enum class ChooserRequest { None, Choose, Parameters, Add, Remove, Delete, Edit };
struct ChooserHit {
    ChooserRequest request = ChooserRequest::None;
    int index = -1;  // the formula's index number
};
// The part of a slot a click falls on: its left side (the left icon or the
// click band), its name, its right icon.
enum class ChooserRegion { None, Left, Name, Right };
struct ChooserPlace {
    int slot = -1;
    ChooserRegion region = ChooserRegion::None;
};
// Regions are tried slot by slot, in the order left icon, click band, name,
// right icon, whether they show or not; the y coordinate does not matter.
ChooserPlace cellRegion(QPointF point, const ChooserCellFrames& frames);
// What a region asks for in a row mode and section, for the formula of the
// slot (index -1: an empty slot).
ChooserHit cellRequest(ChooserPlace place, int mode, int section, const std::array<int, 3>& indexes);
inline ChooserHit cellClick(QPointF point, const ChooserCellFrames& frames, int mode, int section,
                            const std::array<int, 3>& indexes) {
    return cellRequest(cellRegion(point, frames), mode, section, indexes);
}

}  // namespace kiv::charts
