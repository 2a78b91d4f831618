/*
 * Keeps the chart's child views as plain records addressed by index; a record keeps its index
 * until clear() empties the board. Which view stands in front is held apart from the index, in a
 * stamp that add() and bring() draw from one rising counter and children() sorts by. Stacking
 * changes raise stackVersion_, while changes of alpha or frame do not.
 */
#include "charts/kline/FxtLabelBoard.h"

#include <algorithm>

#include <QStringList>

namespace kiv::charts {

int FxtLabelBoard::add(FxtLabel label) {
    // size() is read before the push, so it is the new record's index; of two records with one
    // name the first stays the one found.
    if (byNameBuilt_ && !label.name.isEmpty() && !byName_.contains(label.name)) byName_.insert(label.name, size());
    labels_.push_back(std::move(label));
    stamp_.push_back(nextStamp_++);
    ++stackVersion_;
    return size() - 1;
}

void FxtLabelBoard::clear() {
    labels_.clear();
    byName_.clear();
    byNameBuilt_ = false;
    stamp_.clear();
    // The number goes on instead of restarting, so a reader that remembers an older one still
    // notices a refilled board.
    ++stackVersion_;
}

int FxtLabelBoard::find(const QString& name) const {
    if (name.isEmpty()) return kNone;
    if (!byNameBuilt_) {
        byName_.clear();
        for (int i = 0; i < size(); ++i)
            if (!at(i).name.isEmpty() && !byName_.contains(at(i).name)) byName_.insert(at(i).name, i);
        byNameBuilt_ = true;
    }
    const auto it = byName_.constFind(name);
    return it == byName_.cend() ? kNone : it.value();
}

int FxtLabelBoard::viewWithTag(int tag, int parent) const {
    for (int i = 0; i < size(); ++i)
        if (at(i).tag == tag && at(i).parent == parent) return i;
    return kNone;
}

void FxtLabelBoard::bring(int index) {
    if (!valid(index)) return;
    stamp_[static_cast<std::size_t>(index)] = nextStamp_++;
    ++stackVersion_;
}

std::vector<int> FxtLabelBoard::children(int parent) const {
    std::vector<int> out;
    for (int i = 0; i < size(); ++i)
        if (at(i).parent == parent) out.push_back(i);
    std::sort(out.begin(), out.end(), [this](int a, int b) {
        return stamp_[static_cast<std::size_t>(a)] < stamp_[static_cast<std::size_t>(b)];
    });
    return out;
}

QStringList FxtLabelBoard::childNames(int parent) const {
    QStringList names;
    for (int i : children(parent)) names << (at(i).name.isEmpty() ? QStringLiteral("#%1").arg(at(i).tag) : at(i).name);
    return names;
}

void FxtLabelBoard::setAlpha(int index, float alpha) {
    if (!valid(index)) return;
    at(index).alpha = alpha;
    at(index).opacity = alpha;
}

void FxtLabelBoard::setAlphaValue(int index, float opacity) {
    if (valid(index)) at(index).opacity = opacity;
}

void FxtLabelBoard::setFrame(int index, const FxtRect& frame) {
    if (valid(index)) at(index).frame = frame;
}

}  // namespace kiv::charts
