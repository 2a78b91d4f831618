// The indicator picker as the time-share host shows it in the shared
// window: a widget that offers the indicators of a breed label and tells
// its delegate the chosen one. By default it is the indicator chooser
// (EKivSelFxtZb) over the quote core's formula engine; a core without an
// engine gets no picker, and its pane buttons open nothing. Tests install
// a factory of their own.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "charts/indicators/KivSelFxtZbDelegate.h"

class KivVCProtocol;
class PanelCore;
class QWidget;

namespace kiv::screens {

// What the picker tells: the indicator chosen for a pane (OnSelFxtZb, or
// OnSelZstZb), and a parameter editor confirmed.
class ZstZbPickerDelegate : public KivSelFxtZbDelegate, public KivSelZstZbDelegate {
public:
    virtual void OnSelZstZb(int index) = 0;
};

class ZstZbPicker {
public:
    virtual ~ZstZbPicker() = default;
    virtual QWidget* widget() = 0;
    virtual void setZbIndex(int index) = 0;
    virtual void setVcdelegate(KivVCProtocol* delegate) = 0;
    virtual void setM_strbreedlb(const QString& label) = 0;
    // Rebuilds the lists for the price pane (mainzb) or a lower pane, of
    // the time-share chart (zst) or the K-line chart.
    virtual void Reset(bool mainzb, bool zst) = 0;
};

// Makes a 200 x 200 picker at index for the breed label, telling
// delegate; the picker's widget has no parent (the shared window takes
// it when shown).
using ZstZbPickerFactory = std::function<std::unique_ptr<ZstZbPicker>(
    int index, PanelCore* core, ZstZbPickerDelegate* delegate, bool mainzb, const QString& breedlb)>;

// An empty factory gives the chooser back.
void SetZstZbPickerFactory(ZstZbPickerFactory factory);
const ZstZbPickerFactory& GetZstZbPickerFactory();

}  // namespace kiv::screens
