// EFxtSegment: a row (or column) of selectable text buttons (EFxtCheckView)
// that the chart screens use to pick one item of a short list: the period
// bars of the K-line and time-share charts, the chip panel's display modes
// and the indicator chooser's groups. It keeps exactly one entry selected,
// scrolls without scrollers when the list is longer than the bar so that
// the selection stays visible, and reports a click to its owner with the
// bar's own tag: OnClick(tag, index).
//
// Buttons are as long as their titles need, or all m_nsegwidth long after
// SetSegWidth; with bfillresetflag the last one takes what remains of the
// bar. In the black scheme four edge lines frame the bar (tags 718 to 721)
// until SetCheckMode removes them for good; in the other schemes a vertical
// bar has one separator line at its bottom (722) or top (723) edge.
//
// Thread-safety: main thread.
#pragma once

#include <vector>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "charts/indicators/CheckViewDelegate.h"

class EFxtCheckView;
class EKivGetData;
class KIVCoreSDKDelegate;
class KIVCoreSDKDelegateios;
class QPainter;
class QScrollArea;

class EFxtSegment : public QWidget, public CheckViewDelegate {
public:
    enum BorderTag {
        kLeftEdge = 718,
        kTopEdge = 719,
        kRightEdge = 720,
        kBottomEdge = 721,
        kBottomLine = 722,
        kTopLine = 723
    };
    static constexpr int kDefaultSegWidth = 100;

    // getdata is kept, not owned, and must outlive the bar.
    EFxtSegment(const QRect& frame, bool topflag, const QStringList& objects, const EKivGetData* getdata, int index,
                int tag, bool vertflag, bool upvertflag, KIVCoreSDKDelegateios* sdk, QWidget* parent = nullptr);
    ~EFxtSegment() override;

    void setFrame(const QRect& frame);
    void ResetTitle(const QStringList& titles, int index);
    void SelSegment(int index);
    void SelSegment3(int index);
    // A button's click (CheckViewDelegate): selects it and tells the owner.
    void OnClick(int index, int reqid) override;
    int GetSegNum() override { return static_cast<int>(m_segviewarr.size()); }
    void SetSegWidth(int width);
    void SetFontSize(int size);
    void SetCheckMode(int mode);
    void setBackgroundColors(const QColor& colour);
    void changeScheme();
    void Redraw();
    // Strokes the right edge of r with the painter's pen: the separators
    // the K-line view draws between its bars' buttons.
    static void DrawRect(const QRectF& r, QPainter& painter);

    void setM_delegate(CheckViewDelegate* delegate) { m_owner = delegate; }
    CheckViewDelegate* m_delegate() const { return m_owner; }
    // The keyboard wizard's owner, handed to every button.
    void setAppDelegate(KIVCoreSDKDelegate* app);
    bool bscrollflag() const { return m_bscrollflag; }
    void setBscrollflag(bool flag) { m_bscrollflag = flag; }
    bool bfillresetflag() const { return m_bfillresetflag; }
    void setBfillresetflag(bool flag) { m_bfillresetflag = flag; }

    int ncurindex() const { return m_ncurindex; }
    bool btopflag() const { return m_btopflag; }
    int m_nviewtag() const { return m_viewtag; }
    const std::vector<EFxtCheckView*>& segviewarr() const { return m_segviewarr; }
    // The scrolled document holding the buttons.
    QWidget* documentView() const;
    QScrollArea* scrollview() const { return m_scrollview; }
    // How many times a button was scrolled into view.
    int scrollRequests() const { return m_scrollRequests; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    EFxtCheckView* makeButton(const QString& title, int i, bool selected, int length);
    int buttonLength(const EFxtCheckView& button, int position, bool last) const;
    void placeButtons();
    void newDocument();
    void sizeDocument(int extent);
    void applyScheme();
    void makeBorders();
    void placeBorders();
    void select(int index);
    void scrollTo(EFxtCheckView* button);

    std::vector<EFxtCheckView*> m_segviewarr;
    int m_viewtag = 0;
    int m_ncurindex = 0;
    bool m_btopflag = false;
    QScrollArea* m_scrollview = nullptr;
    QRect m_rect;
    const EKivGetData* m_eGetData = nullptr;
    bool m_bdynawidth = true;
    int m_nsegwidth = kDefaultSegWidth;
    bool m_bvertflag = false;
    bool m_bupvertflag = false;
    KIVCoreSDKDelegateios* m_SDKDelegate = nullptr;
    KIVCoreSDKDelegate* m_app = nullptr;
    int m_ncheckmode = 0;
    bool m_bscrollflag = true;
    bool m_bfillresetflag = false;
    CheckViewDelegate* m_owner = nullptr;
    QColor m_back;
    int m_scrollRequests = 0;
};
