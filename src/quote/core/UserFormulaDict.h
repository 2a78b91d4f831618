// The formula dictionary: a formula record as a string-keyed dictionary
// whose keys are the record's field names ("acCode", "acName", "nIndexNo",
// "aPara", "lpszDefTxt", ...), texts converted between GB 18030 in the
// record and Unicode in the dictionary. The quote core imports and exports
// user formulas in this form, and the formula editor exchanges it.
//
// Reading a dictionary is strict where the record has fixed room: a name
// longer than the name field (13 bytes and its terminator) or a text with
// a character GB 18030 cannot hold is refused, never cut inside a
// character. Parameter entries are read with bounds: an entry that is not
// a dictionary with the five keys, or an array of at least five elements,
// or whose values do not read as a name and numbers, leaves its slot zero.
//
// Main thread only (the record's texts are plain buffers).
#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include "formula/indexinfo.h"

namespace kiv::quote {

// A formula record read from a dictionary, with the text buffers it points
// to. Not copyable: the record's pointers name this object's buffers.
class FormulaRecord {
public:
    FormulaRecord() = default;
    FormulaRecord(const FormulaRecord&) = delete;
    FormulaRecord& operator=(const FormulaRecord&) = delete;

    tag_INDEXINFO record{};
    bool bNoPushMsg = false;  // "NOPUSHMSGFLAG" was nonzero

private:
    friend std::unique_ptr<FormulaRecord> FormulaRecordFromDictionary(const QVariantMap&, QString*);
    QByteArray m_defTxt;
    QByteArray m_help;
};

// The record of an import; null with the reason in *error when the
// dictionary lacks a text, holds a text GB 18030 cannot hold, or a name of
// more than 13 bytes. The formula text's line breaks become line feeds
// (NormaliseFormulaLineBreaks); nIndexNo is read as given (the import sets -1).
std::unique_ptr<FormulaRecord> FormulaRecordFromDictionary(const QVariantMap& dict, QString* error = nullptr);

// The dictionary of a record: every field key, the password field present
// but always empty (never exported). Empty for a null record.
QVariantMap FormulaDictionary(const tag_INDEXINFO* record);

// The text in GBK, the formula record's encoding; none when a character has
// no GBK form.
std::optional<QByteArray> StrictGbk(const QString& text);
// The longest prefix of at most nMax GBK bytes that ends on a character.
QByteArray CutAtCharacter(const QByteArray& gbk, qsizetype nMax);
// Copies bytes into a fixed field of a record, zero-padded; at most
// nSize - 1 bytes, so the terminator stays.
void CopyFormulaField(char* field, std::size_t nSize, const QByteArray& bytes);

// The old transfer form of a line break, the two characters "/n" (or
// "/r/n"), as a line feed where it cannot be a division: at the start of
// the text, after a statement's ";" or after another line break, blanks
// between; never inside a quoted text or a {comment}. Anywhere else "/n" is
// a division by n and stays.
QString OldLineBreaksAsLineFeeds(const QString& text);

// The formula text with every line-break form of the editor turned into a
// line feed: "<br>", CR LF, and the old "/n" and "/r/n" where
// OldLineBreaksAsLineFeeds takes them.
QString NormaliseFormulaLineBreaks(QString text);

}  // namespace kiv::quote
