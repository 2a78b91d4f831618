// Pane geometry and value mapping: the rectangle of each pane in every
// layout, and the mappings between prices, volumes, open interest, auction
// volumes, indicator values and vertical positions. Every mapped y lies at
// least one point inside its pane.
#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/timeshare/ZstModel.h"
#include "formula/calc_series.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

float clampInside(float l, float h) { return std::max(1.0f, std::min(l, h - 1)); }

}  // namespace

float ZstModel::GetNoffset1() const {
    if (m_bdpydflag) return signalSizes.span1;
    if (m_bsmallkivvertflag || m_bkivvertmode) return 5;
    if (!m_bheriflag) return m_btirbmode ? 5 : 0;
    if (m_bduorzst && m_custom && m_custom->btirbflag()) return 5;
    if (IsNoJhjjAndLayflag()) return 5;
    return 67 - titleHeight;
}

float ZstModel::GetNoffset2() const {
    const float b = m_custom && m_custom->btirbflag() ? 19 : 31;
    if (m_bhideftflag) return 5;
    if (m_bdpydflag) return signalSizes.span2;
    if (m_bsmallkivvertflag) return m_bsmallxcmode ? 10 : b;
    if (m_bkivvertmode) return b;
    if (m_bheriflag) return 19;
    return m_btirbmode ? 5 : 0;
}

FxtRect ZstModel::GetZbRect(int p) const {
    if (p > kF5) return {};
    const float j = auctionWidth();
    const float x0 = static_cast<float>(m_nleftblank) + j;
    const float w = static_cast<float>(viewWidth) - m_nrightblank - static_cast<float>(m_nleftblank) - j;
    const float g1 = GetNoffset1();
    const float r = perSecHeight;
    if (m_bhideftflag) {
        if (p <= kTop) return {x0, titleHeight + g1, w, 4 * r};
        return {};
    }
    const int k = m_custom ? m_custom->nftnum_zst() : 2;
    if (p >= 2 && m_bsmallkivvertflag) return {};
    if (m_bkivvertmode) {
        if (m_babl2flag && p >= 2 && !m_bexpandflag && !m_bduorzst) return {};
        if (k < p) return {};
    } else if (p > 1) {
        return {};
    }
    const float c = m_bdpydflag ? signalSizes.chartHeight : 4 * r;
    const float n = m_bdpydflag ? signalSizes.indexHeight : 2 * r;
    const float maxed = m_bdpydflag           ? signalSizes.indexHeight
                        : m_bsmallkivvertflag ? 2 * r
                                              : 19 * static_cast<float>(k - 1) + static_cast<float>(k) * 2 * r;
    const float pitch = n + 19;
    const float u = titleHeight + g1 + c + GetNoffset2();
    if (p <= kTop) return {x0, titleHeight + g1, w, c};
    if (m_bftmaxflag) return m_nftmaxindex == p ? FxtRect{x0, u, w, maxed} : FxtRect{};
    return {x0, u + static_cast<float>(p - 1) * pitch, w, n};
}

float ZstModel::GetZbHeight() const {
    for (int p = kMid; p <= kF5; ++p) {
        const float h = static_cast<float>(GetZbRect(p).height);
        if (h > 0.0001f) return h;
    }
    return 0;
}

float ZstModel::priceInset(float h) { return std::clamp(h * 0.02f, 0.0f, 4.0f); }

// Distance from the top of pane 0 of a price in a pane h high: split about
// the close when the upper part of the range is the larger, else linear.
// The scale keeps an inset from the pane's edges, so that the day's high
// and low, which are the scale's ends, stand clear of the pane's frame.
float ZstModel::priceSplitDistance(float v, float h) const {
    const float c = currInfo ? currInfo->closeP : 0;
    const float x = m_dMaxPrice;
    const float y = m_dMinPrice;
    const float pad = priceInset(h);
    const float s = h - 2 * pad;
    if (x - c > c - y) {
        if (v == c) return h / 2;
        if (v > c) return pad + s * (x - v) / (x - c) / 2;
        return h / 2 + s * (c - v) / (c - y) / 2;
    }
    if (x == y) return h / 2;
    return pad + s * (x - v) / (x - y);
}

float ZstModel::getYFromValue(float value, int pOrv) const {
    if (pOrv < 0) return getYFromValue11(value, static_cast<float>(pOrv));
    if (std::isnan(value)) return kNaN;
    if (pOrv > 0) {
        const float h = GetZtZbHeight();
        const float top = m_btirbmode ? GetZtZbTop() : titleHeight;
        return top + clampInside(priceSplitDistance(value, h), h);
    }
    const float h = GetZbHeight();
    const float l = m_dMaxVol > 0.0001f ? h * (m_dMaxVol - value) / m_dMaxVol : h;
    return GetZbTop() + clampInside(l, h);
}

float ZstModel::getYFromValue1(float value, int pOrv, int) const {
    if (pOrv == 0) return getYFromValue(value, 0);
    if (std::isnan(value)) return kNaN;
    const float h = GetZtZbHeight();
    const float l = m_dMaxPrice == m_dMinPrice ? h / 2 : h * (m_dMaxPrice - value) / (m_dMaxPrice - m_dMinPrice);
    const float top = m_btirbmode ? GetZtZbTop() : titleHeight;
    return top + clampInside(l, h);
}

float ZstModel::getYFromValue11(float value, float pOrv) const {
    const float h = -pOrv;
    if (m_dmaxJhjjVol == 0) return std::min(1.0f, h - 1);
    const float v = currInfo && currInfo->zsflag ? std::fabs(value) / 100 : std::fabs(value);
    return clampInside(v / m_dmaxJhjjVol * h, h);
}

float ZstModel::getYFromValue9(float value, int pOrv) const {
    if (pOrv <= 0) return getYFromValue(value, pOrv);
    if (std::isnan(value)) return kNaN;
    const float h = GetZtZbHeight();
    return h - priceSplitDistance(value, h);
}

float ZstModel::getCCLYFromValue(float value) const {
    if (std::isnan(value)) return kNaN;
    const float h = GetZbHeight();
    const float g = m_dMaxCCL - m_dMinCCL;
    const float l = g == 0 ? h : h * (m_dMaxCCL - value) / g;
    return GetZbTop() + clampInside(l, h);
}

float ZstModel::getYPriceFromValue(float t) const {
    if (std::isnan(t)) return 0;
    const float c = currInfo ? currInfo->closeP : 0;
    const float x = m_dMaxPrice;
    const float y = m_dMinPrice;
    const float h = GetZtZbHeight();
    // The distance and the height on the scale, inside its inset.
    const float pad = priceInset(h);
    const float s = h - 2 * pad;
    const float u = t - pad;
    if (x - c > c - y) {
        if (t == h / 2) return c;
        if (t < h / 2) return x - (x - c) * u / (s / 2);
        return c - (c - y) * (t - h / 2) / (s / 2);
    }
    if (x == y || s <= 0) return x;
    return x - (u / s) * (x - y);
}

float ZstModel::getYPriceFromValue1(float t, int) const {
    if (std::isnan(t)) return 0;
    const float h = GetZtZbHeight();
    if (m_dMaxPrice == m_dMinPrice || h == 0) return m_dMaxPrice;
    return m_dMaxPrice - (t / h) * (m_dMaxPrice - m_dMinPrice);
}

ZstZbMapping ZstModel::zbMapping(int secNum, int index) const {
    ZstZbMapping m;
    m.model = this;
    m.pane = index >= kTop && index <= kF5 ? index : kBot;
    m.secNum = secNum;
    const FxtRect rect = GetZbRect(m.pane);
    m.h = static_cast<float>(rect.height);
    m.bottom = static_cast<float>(rect.bottom());
    const PaneRef ref = pane(m.pane);
    m.xz = *ref.maxv;
    m.yz = *ref.minv;
    m.d = m.pane == kTop ? m.h / 4 : m.h / 2;
    m.noOutside = m.pane == kTop && m_custom && m_custom->bnoyxztzb();
    return m;
}

namespace {

// The height of one value on any scale but the price pane's split one,
// inlined where a whole line is mapped.
inline float heightOf(const ZstZbMapping& m, float value) {
    const float d = m.d, h = m.h, xz = m.xz, yz = m.yz;
    if (std::isnan(value) || value == kNoValue) return d;
    float out;
    switch (m.secNum) {
        case 1: out = xz == yz ? d : d + (h - 8) * (value - (xz + yz) / 2) / (xz - yz); break;
        case 2: out = xz == yz ? h - 8 : (h - 8) * (value - yz) / (xz - yz); break;
        case 3: {
            // Both bounds 0 give no scale: the value sits at the reference.
            const float most = std::max(std::fabs(xz), std::fabs(yz));
            out = most == 0 ? d : (d - 2) * value / most;
            break;
        }
        default: out = 0; break;
    }
    if (out >= h) out = h - 1;
    return out;
}

// y of a height: kept half a point inside the pane.
inline float yOf(const ZstZbMapping& m, float out) {
    if (out < 0.5f || out > m.h - 0.5f) {
        if (m.noOutside) return kNoValue;
        out = std::max(0.5f, std::min(out, m.h - 0.5f));
    }
    return m.bottom - out;
}

}  // namespace

float ZstZbMapping::r(float value) const {
    // The price pane's split scale, as getYFromValue9 draws it; h is that
    // pane's height already.
    if (secNum == 2 && pane == ZstModel::kTop && !std::isnan(value) && value != kNoValue) {
        return h - model->priceSplitDistance(value, h);
    }
    return heightOf(*this, value);
}

float ZstZbMapping::y(float value) const { return yOf(*this, r(value)); }

namespace {

// The line mapped as heightOf and yOf map one value, with the scale chosen
// once and every test a select: `height` gives the height of a value that
// is present on the scale in use. The height is worked out for every value,
// present or not, so that the loop has no branch and runs several values at
// a time (the file is built without the assumption that floating-point
// traps are watched, which would keep each value apart).
// kCapped: a present value's height is held below the pane's (every scale
// but the price pane's split one).
template <bool kCapped, typename Height>
void mapLine(const ZstZbMapping& m, const float* values, float* out, std::size_t n, Height height) {
    const float d = m.d, h = m.h, low = 0.5f, high = m.h - 0.5f, bottom = m.bottom;
    const bool noOutside = m.noOutside;
    for (std::size_t i = 0; i < n; ++i) {
        const float v = values[i];
        const float present = height(v);
        // Tests joined without short cuts, so that each is a select.
        const bool none = (v != v) | (v == kNoValue);
        float r = none ? d : present;
        if constexpr (kCapped) r = r >= h ? h - 1 : r;
        const bool outside = (r < low) | (r > high);
        const float held = std::max(low, std::min(r, high));
        const float y = bottom - (outside ? held : r);
        out[i] = (outside & noOutside) ? kNoValue : y;
    }
}

}  // namespace

void ZstZbMapping::y(const float* values, float* out, std::size_t n) const {
    const float d = this->d, h = this->h, xz = this->xz, yz = this->yz;
    switch (secNum) {
        case 1:
            if (xz == yz) return mapLine<true>(*this, values, out, n, [d](float) { return d; });
            return mapLine<true>(*this, values, out, n,
                                 [=](float v) { return d + (h - 8) * (v - (xz + yz) / 2) / (xz - yz); });
        case 2:
            if (pane == ZstModel::kTop) {
                // The split price scale of priceSplitDistance, both sides
                // worked out and one kept.
                const float c = model->currInfo ? model->currInfo->closeP : 0;
                const float x = model->m_dMaxPrice, y = model->m_dMinPrice;
                const float pad = ZstModel::priceInset(h), s = h - 2 * pad;
                if (x - c > c - y) {
                    return mapLine<false>(*this, values, out, n, [=](float v) {
                        const float above = pad + s * (x - v) / (x - c) / 2;
                        const float below = h / 2 + s * (c - v) / (c - y) / 2;
                        return h - (v == c ? h / 2 : (v > c ? above : below));
                    });
                }
                if (x == y) return mapLine<false>(*this, values, out, n, [h](float) { return h - h / 2; });
                return mapLine<false>(*this, values, out, n,
                                      [=](float v) { return h - (pad + s * (x - v) / (x - y)); });
            }
            if (xz == yz) return mapLine<true>(*this, values, out, n, [h](float) { return h - 8; });
            return mapLine<true>(*this, values, out, n, [=](float v) { return (h - 8) * (v - yz) / (xz - yz); });
        case 3: {
            const float most = std::max(std::fabs(xz), std::fabs(yz));
            if (most == 0) return mapLine<true>(*this, values, out, n, [d](float) { return d; });
            return mapLine<true>(*this, values, out, n, [=](float v) { return (d - 2) * v / most; });
        }
        default: return mapLine<true>(*this, values, out, n, [](float) { return 0.0f; });
    }
}

float ZstModel::getZBYPos2(float value, int secNum, int index) const { return zbMapping(secNum, index).r(value); }

float ZstModel::getZBYPos(float value, int secNum, int index) const { return zbMapping(secNum, index).y(value); }

bool ZstModel::IsRectCross(const FxtRect& a, const FxtRect& b) {
    const int left = static_cast<int>(std::max(a.x, b.x));
    const int right = static_cast<int>(std::min(a.x + a.width, b.x + b.width));
    const int top = static_cast<int>(std::max(a.y, b.y));
    const int bottom = static_cast<int>(std::min(a.bottom(), b.bottom()));
    return !(left > right + 4.5 || top > bottom + 4.5);
}

}  // namespace kiv::charts
