// JSON texts of the shapes the program reads, made to a size: the same text
// for every run. Each value is a full JSON text that RapidJSON and the
// lenient reader both accept.
#pragma once

#include <cstddef>
#include <string>

enum class EJsonShape {
    // An answer of the web bridge: a header and rows of records that repeat
    // their keys in one order, values of every kind.
    Records,
    // An object keyed by security codes, each holding members picked from a
    // large set of names in no fixed order: few keys repeat near each other.
    VariedKeys,
    // K-line bars: arrays of eight numbers (dates, times, prices to the
    // cent, volumes and amounts).
    NumberArrays,
    // News items with bodies of one to four kilobytes, a few escapes in
    // each.
    LongStrings,
    // A tree of nodes nested eight deep, each with a few values and an
    // array of children.
    Nested,
};

const char* JsonShapeName(EJsonShape eShape);

// The text of the shape, at least nBytes long (made once per shape and
// size).
const std::string& JsonShapeText(EJsonShape eShape, std::size_t nBytes);
