// Zbxxmx: one indicator formula as the charts, the indicator picker and
// the parameter editor see it: its index in the formula store (nzbType),
// its name, and one element per parameter in each of four lists: the
// largest and smallest allowed value, the current value and the default.
// Limits and defaults are the formula record's single-precision values;
// current values are whole numbers once saved.
//
// Plain value; main thread.
#pragma once

#include <cstdint>

#include <QList>
#include <QString>

namespace kiv::platform {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace kiv::platform

struct Zbxxmx {
    std::int16_t nzbType = 0;
    QString zbName;
    QList<float> nMaxarr;
    QList<float> nMinarr;
    QList<float> nParamarr;
    QList<float> nDefaultarr;

    Zbxxmx();

    // Element n of nParamarr, nMaxarr or nMinarr truncated to an integer;
    // 0 when n is negative or not below the list's length.
    std::int32_t GetParam(std::int32_t n) const;
    std::int32_t GetMax(std::int32_t n) const;
    std::int32_t GetMin(std::int32_t n) const;
    // A new description with the same name, type and elements.
    Zbxxmx deepcopy() const { return *this; }

    // Keyed archiving: "Zbxxmxzbname", "Zbxxmxzbtype", "ZbxxmxNum" (the
    // length of nDefaultarr) and one key per element, "ZbxxmxzbMax%i",
    // "ZbxxmxzbMin%i", "ZbxxmxzbParam%i", "ZbxxmxzbDefault%i" (i from 1),
    // each as a whole number. Reading takes "ZbxxmxNum" elements of each
    // list, a missing key reading as 0.
    static QString archiveClassName() { return QStringLiteral("Zbxxmx"); }
    void encodeWithCoder(kiv::platform::KeyedArchiver& coder) const;
    void initWithCoder(const kiv::platform::KeyedUnarchiver& coder);

    bool operator==(const Zbxxmx&) const = default;
};
