// The rule lines of the F10 chapters' tables, fitted to the rows they
// frame in the font the page shows them in.
#pragma once

#include <functional>

#include <QString>
#include <QStringView>

namespace f10 {

// The width a text takes on the page.
using TextWidth = std::function<double(QStringView)>;

// The chapters lay their tables out for a terminal's columns, where a box
// line takes as much room as any other character of its width; in a
// proportional font a run of "─" comes out shorter or longer than the
// cells between them, and the cleaned text's separators (three blanks for
// a bar, one line for a junction) do not keep the columns' count either.
// A table is a run of lines without a blank one, from its first rule to
// its last; each of its rules gets as many "─" as reach the end of its
// widest row. Other lines, and rules framing no row, stay as they are.
QString FitRules(const QString& text, const TextWidth& width);

}  // namespace f10
