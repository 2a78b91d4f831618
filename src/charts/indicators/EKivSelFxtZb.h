// EKivSelFxtZb: the indicator chooser. A chart host shows it for one pane
// (ShowForPane) in the shared auxiliary window; the user picks the pane's
// formula, keeps the pane kind's common list, opens a formula's parameter
// editor, and, with the user-formula features on ("GGFXYHZB" of section
// "HQ" in syscfg/qscfg.ini), deletes, edits and starts user formulas in the
// formula web editor.
//
// A segment bar switches between choosing ("指标选项"), the user formulas
// ("指标编辑", features on only) and the common list ("选指入常"); the
// table below it is painted row by row from SelFxtZbModel, its row views
// (KivSelFxtZbViewCell) made for the rows on screen. The pick goes straight
// from the row to the host's OnSelFxtZb.
//
// The parameter editor and the formula web editor open in the same shared
// window. The web editor is made by the opener the program installs
// (SetFormulaEditorOpener; indicators/web installs the Qt WebEngine one), so
// this library needs no web engine.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QPointer>
#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "charts/indicators/CheckViewDelegate.h"
#include "charts/indicators/SelFxtZbModel.h"
#include "formula/editor/KivFxtZbDelegate.h"
#include "ui/common/widgets/KivSharedWindowController.h"

class ColourInfo;
class CustomSetting;
class EFxtSegment;
class EKivGetData;
class KIVCoreSDKDelegateios;
class KivSelFxtZbDelegate;
class KivSelFxtZbView2;
class KivSelFxtZbViewCell;
class KivVCProtocol;
class PositionInfo;
class QScrollArea;
class ZbFormulaStore;
struct ChooserLook;

// What the chooser hands the formula web editor: the frame, the quote core,
// the formula (-1 a new one), the pane kind, the chooser to reload, and the
// editor page's address.
struct FormulaEditorRequest {
    QRect frame;
    KIVCoreSDKDelegateios* sdk = nullptr;
    int gsindex = -1;
    int mainzbflag = 1;
    KivFxtZbDelegate* chooser = nullptr;
    QString address;
};
// Makes the editor's view (owned by the caller from then on); null: none.
using FormulaEditorOpener = std::function<QWidget*(const FormulaEditorRequest&)>;

class EKivSelFxtZb : public QWidget, public CheckViewDelegate, public KivFxtZbDelegate, public KivWndDelegate {
public:
    static constexpr QSize kWindowSize{1024, 622};

    // initWithFrame:curindex:sdk:fxtdele:mainzbflag:breedlb:. The store of
    // the quote core's formula engine and its chart colour store unless
    // given (tests); none is owned.
    EKivSelFxtZb(const QRect& frame, int curindex, KIVCoreSDKDelegateios* sdk, KivSelFxtZbDelegate* fxtdele,
                 bool mainzbflag, const QString& breedlb, QWidget* parent = nullptr, ZbFormulaStore* store = nullptr,
                 const EKivGetData* getdata = nullptr);
    ~EKivSelFxtZb() override;

    // ---- For the chart hosts ----
    // Shows the chooser for a pane (its current formula's index number, a
    // main or sub pane of the K-line or time-share chart) as the content of
    // the shared auxiliary window (1024 x 622, "选择指标"), not modal; the
    // window tells windowOwner when it closes.
    void ShowForPane(int zbindex, bool mainPane, bool timeShare, KivVCProtocol* vc, KivWndDelegate* windowOwner);
    void setZbIndex(int index);
    void Reset(bool mainPane, bool timeShare);
    // The colours and images of the skin in force (Reset takes them).
    void takeSkin();
    void setM_strbreedlb(const QString& breed) { m_model.m_strbreedlb = breed; }
    const QString& m_strbreedlb() const { return m_model.m_strbreedlb; }
    void setVcdelegate(KivVCProtocol* vc) { m_vcdelegate = vc; }
    KivVCProtocol* vcdelegate() const { return m_vcdelegate; }
    void setM_delegate(KivSelFxtZbDelegate* host);
    KivSelFxtZbDelegate* m_delegate() const { return m_host; }

    // ---- The formula web editor ----
    static void SetFormulaEditorOpener(FormulaEditorOpener opener);
    // The program installed a web editor ("+ 新建指标" and the edit icon open it).
    static bool HasFormulaEditorOpener();
    // The editor page with the skin folder as its "color" (only a folder
    // of the home folder's skins; none else).
    static QString FormulaEditorAddress(const QString& skinFolder);

    // ---- Segment bar ----
    void OnClick(int tag, int index) override;
    int GetSegNum() override { return 1; }

    // ---- Rows and the strip (KivFxtZbDelegate) ----
    void OnClickFxtZb(int nIndexNo, int action) override;
    void OnClickGsParam(int nIndexNo) override;
    void OnDelYhzb(int nIndexNo) override;
    void OnClickNewGs() override;
    void OnEditYhzb(int nIndexNo) override;
    // The formula web editor's calls.
    void SetReloadFlag(int flag) override { m_breloadflag = flag != 0; }
    int GetReloadFlag() override { return m_breloadflag ? 1 : 0; }
    void Reload() override;
    // KivWndDelegate: the editor this chooser opened goes with the window.
    void OnCloseWindowController() override;

    // ---- Table ----
    int numberOfRowsInTableView() const { return m_model.numberOfRows(); }
    double heightOfRow(int row) const;
    // The row view of a table row, filled for it (kept in m_rowdict).
    KivSelFxtZbViewCell* viewForRow(int row);
    // A click at `point` in a row's own coordinates; headers ignore it.
    void singleClick(int row, QPointF point);
    // The table row at a y of the table; -1 below the last.
    int rowAt(double y) const;
    double rowTop(int row) const { return m_rowTop[static_cast<std::size_t>(row)]; }
    bool selectionShouldChangeInTableView() const { return false; }

    void setFrame(const QRect& frame);
    // The table's background (GGHQ4_BackColor).
    QColor background() const;

    kiv::charts::SelFxtZbModel& model() { return m_model; }
    const kiv::charts::SelFxtZbModel& model() const { return m_model; }
    EFxtSegment* m_zbseg() const { return m_segment; }
    QScrollArea* m_scrollview() const { return m_scroll; }
    QWidget* m_table() const { return m_tableView; }
    KivSelFxtZbView2* m_newzbview() const { return m_strip; }
    // The deletion last asked about; -1 none.
    int pendingDeletion() const { return m_pendingDeletion; }
    // The editor opened last, while it lives.
    QWidget* editor() const { return m_editor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutFor(const QSize& size);
    void rebuildTable();
    void stripAlpha();
    void openEditor(QWidget* editor, const QString& title);
    void openWebEditor(int gsindex, const QString& title);
    QSize windowSize() const;

    std::unique_ptr<ZbFormulaStore> m_ownStore;
    KIVCoreSDKDelegateios* m_SDKDelegate = nullptr;
    const ColourInfo* m_ColourInfo = nullptr;
    const PositionInfo* m_PosInfo = nullptr;
    CustomSetting* m_custom = nullptr;
    ZbFormulaStore* m_store = nullptr;
    kiv::charts::SelFxtZbModel m_model;
    std::shared_ptr<ChooserLook> m_look;
    KivSelFxtZbDelegate* m_host = nullptr;
    KivVCProtocol* m_vcdelegate = nullptr;
    bool m_breloadflag = false;
    int m_pendingDeletion = -1;
    std::map<int, std::unique_ptr<KivSelFxtZbViewCell>> m_rowdict;
    std::vector<double> m_rowTop;
    EFxtSegment* m_segment = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_tableView = nullptr;
    KivSelFxtZbView2* m_strip = nullptr;
    QPointer<QWidget> m_editor;
    QSize m_laidOut;
};
