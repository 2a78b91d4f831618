// The rows of the indicator parameter editor: KivZbEditCell1 (a caption and
// a value: the formula's name and description), KivZbEditCell3 (the column
// header), KivZbEditCell4 (one parameter: number, name, minimum, maximum
// and its value field), KivZbEditCell5 (the usage text over several lines),
// KivZbEditCell6 (the buttons "恢复默认值", "确 定" and "取 消"),
// KivZbEditCell7 (one parameter in the TIRB edition: caption, value field,
// range) and KivZbEditCell8 (name and description on one line). Each lays
// its labels and field out for its width and height and hands text in and
// out by column.
//
// Thread-safety: main thread.
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QWidget>

class ColourInfo;
class CustomSetting;
class KIVCoreSDKDelegateios;
class NSLabel;
class PositionInfo;

// The rows the editor fills.
class KivZBEditDelegate {
public:
    virtual ~KivZBEditDelegate() = default;
    virtual void SetInfo(const QString& text, int column) = 0;
    virtual QString GetInfo(int column) const = 0;
    int GetHxffIndex() const { return 0; }
    void SetHxffIndex(int) {}
};

// What the button strip asks of the editor.
class GsDefaultDelegate {
public:
    virtual ~GsDefaultDelegate() = default;
    virtual void OnSaveParam() = 0;
    virtual void ReturnDefault() = 0;
    virtual void OnCancelGsParam() = 0;
};

// The base of the rows: the quote core's models, fonts and colours.
class KivZbEditCell : public QWidget {
public:
    explicit KivZbEditCell(KIVCoreSDKDelegateios* sdk, QWidget* parent = nullptr);
    void setFrame(const QRect& frame);
    virtual void cleanscreen() {}
    // The row's own background; clear (the default) draws none.
    void setLayerBackground(const QColor& colour);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    virtual void layout(double W, double H) = 0;
    NSLabel* label(const QColor& colour, const QFont& font, qint64 alignment);
    QLineEdit* field(const QColor& colour);
    void place(QWidget* w, double x, double y, double width, double height);
    double edge() const;
    QColor colour(const char* key) const;

    KIVCoreSDKDelegateios* m_SDKDelegate = nullptr;
    const ColourInfo* m_ColourInfo = nullptr;
    const PositionInfo* m_PosInfo = nullptr;
    const CustomSetting* m_custom = nullptr;
    QFont nameFont, numberFont, buttonFont;

private:
    QColor m_layerBackground = Qt::transparent;
};

class KivZbEditCell1 : public KivZbEditCell, public KivZBEditDelegate {
public:
    explicit KivZbEditCell1(KIVCoreSDKDelegateios* sdk, QWidget* parent = nullptr);
    void SetLabelInfo(const QString& text);
    void SetInfo(const QString& text, int column) override;
    QString GetInfo(int column) const override;
    void cleanscreen() override;
    NSLabel* m_label = nullptr;
    NSLabel* m_label2 = nullptr;

protected:
    void layout(double W, double H) override;
};

class KivZbEditCell3 : public KivZbEditCell {
public:
    explicit KivZbEditCell3(KIVCoreSDKDelegateios* sdk, QWidget* parent = nullptr);
    NSLabel *m_label1 = nullptr, *m_label2 = nullptr, *m_label3 = nullptr, *m_label4 = nullptr;

protected:
    void layout(double W, double H) override;
};

class KivZbEditCell4 : public KivZbEditCell, public KivZBEditDelegate {
public:
    static constexpr int kFieldTag = 105;
    explicit KivZbEditCell4(KIVCoreSDKDelegateios* sdk, QWidget* parent = nullptr);
    void SetLabelInfo(const QString& text);
    // Columns: 0 name, 1 minimum, 2 maximum, 3 the value field.
    void SetInfo(const QString& text, int column) override;
    QString GetInfo(int column) const override;
    void cleanscreen() override;
    NSLabel *m_label = nullptr, *m_label1 = nullptr, *m_label2 = nullptr, *m_label3 = nullptr;
    QLineEdit* m_text4 = nullptr;

protected:
    void layout(double W, double H) override;
};

class KivZbEditCell5 : public KivZbEditCell, public KivZBEditDelegate {
public:
    explicit KivZbEditCell5(KIVCoreSDKDelegateios* sdk, QWidget* parent = nullptr);
    void SetInfo(const QString& text, int column) override;
    QString GetInfo(int column) const override;
    void cleanscreen() override;
    NSLabel* m_textlabel = nullptr;

protected:
    void layout(double W, double H) override;
};

class KivZbEditCell6 : public KivZbEditCell {
public:
    explicit KivZbEditCell6(KIVCoreSDKDelegateios* sdk, QWidget* parent = nullptr);
    void setM_delegate(GsDefaultDelegate* delegate) { m_delegate = delegate; }
    void OnDefault();
    void OnClickOk();
    void OnClickCancel();
    NSLabel *m_defaultLabel = nullptr, *m_okLabel = nullptr, *m_cancelLabel = nullptr;

protected:
    void layout(double W, double H) override;

private:
    GsDefaultDelegate* m_delegate = nullptr;
};

class KivZbEditCell7 : public KivZbEditCell, public KivZBEditDelegate {
public:
    explicit KivZbEditCell7(KIVCoreSDKDelegateios* sdk, QWidget* parent = nullptr);
    // Columns: 0 caption, 1 range, 2 the value field, -1 the caption width.
    void SetInfo(const QString& text, int column) override;
    QString GetInfo(int column) const override;
    void SetMaxLeft(float) {}
    void cleanscreen() override;
    NSLabel *m_label1 = nullptr, *m_label2 = nullptr;
    QLineEdit* m_text4 = nullptr;
    float m_fmaxwidth = 0;

protected:
    void layout(double W, double H) override;
};

class KivZbEditCell8 : public KivZbEditCell, public KivZBEditDelegate {
public:
    explicit KivZbEditCell8(KIVCoreSDKDelegateios* sdk, QWidget* parent = nullptr);
    void SetInfo(const QString& text, int column) override;
    QString GetInfo(int column) const override;
    void cleanscreen() override;
    NSLabel* m_label = nullptr;

protected:
    void layout(double W, double H) override;
};
