// ParseRecv: one trading answer turned into a grid for the trading screens:
// its columns (field id, title, visibility, widest text), its rows of cell
// texts and, when the request failed, the kind, number and text of the
// failure. Beside the grid it holds the presentation rules those screens
// share: hidden fields and titles, per-edition hidden columns, the texts
// and colour each query kind adds to a row, the cell colours by buy/sell
// flag, profit or loss, currency and fund flag, and the fund-summary row
// that sums total assets per currency across successive rows.
//
// A screen makes one parser per answer, calls parseit (or parseit2) with
// the answer dictionary of the session bridge ("ERR_CODE", "ERR_INFO",
// "KEY_DATA": the answer's 5X text), and reads the result.
//
// The parser knows no fonts: a grid that shows the answer hands it the
// width function of its own measuring font, and the parser keeps the widest
// title or cell of each column (the function is asked for every non-empty
// text: it is expected to be cheap, remembering what it laid out). Without
// one every width is 0.
//
// Thread-safety: main thread (the colour table it reads is the screens');
// the width function is called on the thread that parses.
#pragma once

#include <cstdint>
#include <functional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "ui/common/KivRgba.h"
#include "ui/common/RecvField.h"

class CustomSetting;
class KivColorSet;
class ZjgfInfoClass;

class ParseRecv {
public:
    // A cell list as the screens build it: texts first, then one colour.
    using ItemList = QVariantList;

    // The width of a text in whole points, as the grid lays it out.
    using TextWidth = std::function<int(const QString&)>;

    // A parser on these settings and colours (not owned; either may be
    // null: then the edition code is empty and every colour white), its
    // column widths measured with width (none: every width 0).
    ParseRecv(const CustomSetting* custom, const KivColorSet* colors, TextWidth width = {});

    // 0 on success, 3 on failure (see the failure signs below).
    int parseit(const QVariantMap& answer);
    // The same without storing the announced total and without the MERF
    // edition rule.
    int parseit2(const QVariantMap& answer);

    // The cell text of the row for the field id, or "".
    QString getFieldData(int row, int fieldId) const;
    // The column's visible position; -1 when the answer has no such field.
    int getKivIdIndex(int fieldId) const;
    // The visible position of a visible column, else -1.
    int getKivIdIndex2(int fieldId) const;

    // Appends the query kind's texts and colour (a KivRgba) to items.
    ItemList& getItemData(ItemList& items, int row, int kind) const;
    // Today's orders: kind 27 appends field 130 and its colour when field
    // 142 is today's date ("yyyyMMdd"), else sets *flag NO.
    ItemList& getItemData1(ItemList& items, int row, int kind, bool* flag) const;
    // The fund-summary row of kinds 10, 69 and 81, adding into the record
    // that zjgf holds (zeros when null) and writing it back.
    ItemList& getItemData2(ItemList& items, int row, int kind, bool xyflag, ZjgfInfoClass* zjgf, int qsid) const;

    static QString GetBzStr(int bz);
    KivRgba GetUIColorFromMmbz(const QString& flag) const;
    KivRgba GetUIColorFromfdyk(float value) const;
    KivRgba GetUIColorFromJjbs(int value) const;
    KivRgba GetUIColorFromBZ(int bz) const;
    static KivRgba GetUIColorFromDisplayColor(int value);

    // True after a failure with one of the time-out sign and number pairs.
    bool IsTimeOut() const;
    bool IsTimeOut2() const;
    // Records a local processing failure ("S", "-104").
    void generror();

    // Zeroes every byte of 0x80 or above that does not begin a whole GBK
    // pair (lead 0x81-0xFE, trail 0x40-0x7E or 0x80-0xFE) inside len.
    static bool cleanHalfCharacter(char* buffer, int len);

    int getRecvJx(const QVariant&) const { return 0; }
    bool setField() const { return true; }
    void getStockId(int) const {}
    const char* GetSFieldColStr(int) const { return ""; }

    // The system's standard colours.
    static constexpr KivRgba kRed{1, 0, 0, 1};
    static constexpr KivRgba kWhite{1, 1, 1, 1};

    float m_fiosversion = 0;

    bool bsucflag = false;
    bool bencrypted = false;
    bool bcompressed = false;
    bool btipflag = true;
    std::int16_t nrownum = 0;
    std::int16_t ncolnum = 0;
    std::int16_t nvisiblecolnum = 0;
    std::int32_t nJls = 0;
    std::int32_t rawlen = 0;
    std::int32_t compresslen = 0;
    std::int32_t m_nqsid = 0;
    std::int32_t nreqindex = 0;
    std::int32_t ntotalnum = 0;
    QString psErrorNum;
    QString psErrorData;
    QList<QStringList> sData;
    QList<RecvField> sFieldColstr;
    // Field id as decimal text -> position in sFieldColstr.
    QHash<QString, int> coldict;
    std::uint64_t sessionID = 0;
    QString psErrorSign;

private:
    enum class Variant { Full, Second };
    int parse(const QVariantMap& answer, Variant variant);
    bool hiddenColumn(int fieldId, const QString& title, Variant variant) const;
    int measure(const QString& text) const;
    QString edition() const;
    KivRgba noteColor() const;
    KivRgba downColor() const;
    double fieldDouble(int row, int fieldId) const;

    const CustomSetting* m_custom = nullptr;
    const KivColorSet* m_colors = nullptr;
    TextWidth m_width;
};
