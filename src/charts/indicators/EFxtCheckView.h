// EFxtCheckView: one text button of a segment bar: a centred title label
// with a selected or unselected look, which reports a click to its
// delegate with its index and request id and hands typed letters and
// digits to the keyboard wizard (ChartKeyFilter.h).
//
// Looks (check mode): 1 the chip panel's tabs (a skin image behind the
// title), 2 an underline under the selected title, any other value plain;
// a button of a vertical bar takes the vertical colours whatever its mode.
// The title's font shrinks on layout, one pixel at a time down to 8, until
// the title fits the button.
//
// Thread-safety: main thread.
#pragma once

#include <QPointer>
#include <QWidget>

class CheckViewDelegate;
class EKivGetData;
class KIVCoreSDKDelegate;
class KIVCoreSDKDelegateios;
class KivNSImageView;
class NSLabel;

class EFxtCheckView : public QWidget {
public:
    static constexpr int kLabelTag = 10;
    static constexpr int kDefaultFontSize = 12;

    // getdata is kept, not owned, and must outlive the button.
    EFxtCheckView(const QRect& frame, const QString& title, int selflag, int index, int reqid,
                  const EKivGetData* getdata, bool vertflag, KIVCoreSDKDelegateios* sdk, int ckmode,
                  QWidget* parent = nullptr);

    void setDelegate(CheckViewDelegate* delegate) { m_delegate = delegate; }
    CheckViewDelegate* delegate() const { return m_delegate; }
    // The keyboard wizard's owner; none: letters and digits open nothing.
    void setAppDelegate(KIVCoreSDKDelegate* app) { m_app = app; }

    int m_nindex() const { return m_index; }
    void setM_nindex(int index) { m_index = index; }
    int reqid() const { return m_nreqid; }

    // Stores the flag and applies the look; answers 1.
    int setCheck(int flag);
    int getCheck() const { return m_bSelected ? 1 : 0; }
    void changeScheme() { setCheck(m_bSelected); }
    void SetCheckMode(int mode);
    int checkMode() const { return m_ncheckmode; }
    void SetFontSize(int size);

    // Title through the traditional-character switch; answers 1.
    int setWindowText(const QString& text);
    void SetTitle(const QString& text);
    QString GetTitle() const;
    int setTextColor(const QColor& colour);
    void UpdateInfo(int reqid, const QString& name);

    int GetTotalSize() const;
    int GetLabelTextHeight() const;
    int GetLabelTop() const;

    void setFrame(const QRect& frame);
    NSLabel* checkLabel() const { return m_checkLabel; }
    QWidget* underline() const { return m_sellineview; }
    KivNSImageView* checkImageView() const { return m_checkImageView; }
    bool imageHighlighted() const { return m_imageHighlighted; }
    QColor backgroundColour() const { return m_back; }
    // Overrides the look's background until the next setCheck.
    void setBackgroundColour(const QColor& colour) {
        m_back = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutTitle();
    void placeUnderline();
    void fitTitle();

    NSLabel* m_checkLabel = nullptr;
    KivNSImageView* m_checkImageView = nullptr;
    QWidget* m_sellineview = nullptr;
    bool m_imageHighlighted = false;
    bool m_bSelected = false;
    int m_index = 0;
    int m_nreqid = 0;
    bool m_bvertflag = false;
    int m_ncheckmode = 0;
    int m_nfontsize = kDefaultFontSize;
    const EKivGetData* m_eGetData = nullptr;
    KIVCoreSDKDelegateios* m_SDKDelegate = nullptr;
    KIVCoreSDKDelegate* m_app = nullptr;
    CheckViewDelegate* m_delegate = nullptr;
    QColor m_back;
};
