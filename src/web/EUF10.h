// EUF10: the F10 text view of one security: a band of up to sixteen
// chapter titles (two rows of eight, 70 points apart, centred, across the
// top 70 points) above a read-only, scrolling text. It asks for the
// security's chapter list (4211), shows the titles, loads the first
// chapter's text (4212) and loads another when its title is clicked.
//
// Answers arrive through the quote core's relays while the view is
// registered in the protocol centre under "KivF10View_<lock index>":
// registered when built and on appearance, removed on disappearance, so
// answers for a hidden page are dropped. The auxiliary socket's answers
// arrive through asyncrecv.
//
// The geometry is measured from the bottom-left corner, as the layout
// gives it, and converted once for Qt.
//
// Thread-safety: main thread.
#pragma once

#include <array>
#include <cstdint>

#include <QList>
#include <QString>
#include <QWidget>

#include "quote/core/RelayReceivers.h"
#include "quote/core/records/SmallQuoteRecords.h"
#include "ui/common/AsyncRecv.h"
#include "ui/common/KivRgba.h"

class CustomSetting;
class F10Host;
class QLabel;
class QPlainTextEdit;

class EUF10 : public QWidget, public KivF10ViewReceiver, public asyncrecv {
    Q_OBJECT

public:
    static constexpr int kTitleCount = 16;
    static constexpr int kBand = 70;

    // initWithData:sdk:. The host outlives the view.
    EUF10(const QRect& frame, F10Host* host, QWidget* parent = nullptr);
    ~EUF10() override;

    // Shows a new security: asks for its chapter list; titles and text
    // stay until the answer. The flag has no effect.
    void getF10Data(const QString& code, std::int32_t setcode, bool reloadFlag);
    // Selects chapter index and asks for its text (nothing when it is the
    // selected one).
    void dealSelectedTitleChange(int index);

    void OnGetF10CFG(const QVariantMap& answer, const QVariant& option) override;
    void OnGetF10Txt(const QVariantMap& answer, const QVariant& option) override;
    // The auxiliary socket: funcId 4211 or 4212 with a result, or the
    // failure texts of statuses 0, -1 and -2.
    void OnReceiveData(std::int32_t funcId, std::int32_t unused, const HqResultData& result) override;

    void OnViewWillAppear();
    void OnViewWillDisappear();
    void changeScheme();
    void layoutTitle();

    // The chapter under a click at a point measured from the bottom-left
    // corner; -1 when the click selects nothing.
    int titleIndexAt(double x, double y) const;

    // The text area's focus and key reports; nothing to do.
    void getFocus(int) {}
    void getEnter(int) {}
    void getEsc(int) {}
    void dealKeyBoardEvent(QKeyEvent*) {}

    const QString& textValue() const { return m_textValue; }
    const QString& gpcode() const { return m_gpcode; }
    std::int32_t setcode() const { return m_setcode; }
    int selectIndex() const { return m_selectIndex; }
    std::int64_t lockIndex() const { return m_nlockindex; }
    const QList<F10Title_Unit>& titleValue() const { return m_titleValue; }
    QLabel* titleField(int k) const { return m_titleArray[k]; }
    QPlainTextEdit* textView() const { return m_textView; }
    // The text shown in the text area.
    QString shownText() const;

    // The colours of the current scheme.
    struct Colours {
        KivRgba selected, other, frame, textBack, text;
    };
    static Colours SchemeColours();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString registrationKey() const;
    void requestText(int index);
    void showText(const QString& text);
    // Shows a failed answer's text, or "暂无数据" for an empty answer;
    // true when the answer is empty and there is nothing more to read.
    bool showFailure(const QVariantMap& answer);
    void applyTitleColours();

    F10Host* m_SDKDelegate;
    CustomSetting* m_custom = nullptr;
    QRect m_viewRect;
    std::array<QLabel*, kTitleCount> m_titleArray{};
    QList<F10Title_Unit> m_titleValue;
    QPlainTextEdit* m_textView = nullptr;
    int m_selectIndex = 0;
    std::int64_t m_nlockindex = 0;
    std::int32_t m_setcode = 0;
    QString m_gpcode;
    QString m_textValue;
    Colours m_colours;
};
