// The write-back check of the fuzz targets that fill a CXML document: the
// writer's asked-for size is enough, and a GBK text written from the
// document loads again and, from its second writing on, writes back to
// itself.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "litexml/xml.h"

// Writes the document; empty when the writer refuses.
inline std::vector<char> Save(CXML& xml, UINT file) {
    int needed = 0;
    if (!xml.SaveToBuffer(nullptr, 0, &needed, xml.GetWorkCodePage(), file) || needed < 1) {
        std::abort();
    }
    std::vector<char> out(static_cast<std::size_t>(needed));
    int length = -1;
    if (!xml.SaveToBuffer(out.data(), needed, &length, xml.GetWorkCodePage(), file)) {
        // Unconverted output always fits in what was asked for.
        if (file == 936) std::abort();
        return {};
    }
    if (length < 0 || length >= needed) std::abort();
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Writes the document in the file code page the selector picks, then checks
// the GBK write-back.
inline void CheckWriteBack(CXML& xml, std::uint8_t selector) {
    static const UINT kFiles[] = {936, 65001, 1200, 1201};
    Save(xml, kFiles[(selector >> 2) % 4]);
    if (xml.GetWorkCodePage() != 936) return;
    // A text that decoded to nothing is a blank line in the first save and
    // goes on the next load, so the second save is the fixed point.
    const std::vector<char> first = Save(xml, 936);
    CXML back(nullptr, 936);
    if (!back.LoadFromBuffer(first.data(), static_cast<int>(first.size()), 936)) std::abort();
    const std::vector<char> second = Save(back, 936);
    CXML again(nullptr, 936);
    if (!again.LoadFromBuffer(second.data(), static_cast<int>(second.size()), 936)) std::abort();
    if (Save(again, 936) != second) std::abort();
}
