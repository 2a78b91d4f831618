// The period bar and the view's small commands: one day or five days, the
// K-line periods (the option's underlying among them), the full-screen
// close button, the overlay labels and the own-trade switch.
#include "charts/common/ChartInputShared.h"
#include "charts/timeshare/ZstInput.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

void ZstInput::period(int k) {
    if (m_delegate) m_delegate->switchToFxt2(k);
}

// Choosing the mode that is already on skips CleanScreen but still asks for the resize and the
// refresh. hideFirst has to act before the flag flips, because hiding the crosshair redraws it
// with the mode held at that moment.
void ZstInput::toMode(bool fiveDay, bool hideFirst) {
    if (hideFirst) ClearCross();
    if (model_.m_bduorzst != fiveDay) {
        model_.m_bduorzst = fiveDay;
        CleanScreen();
    }
    host_->OnReSize();
    if (m_delegate) m_delegate->Refresh();
}

void ZstInput::OnClick(int kind, int segment) {
    if (kind != 1) return;
    // The guard must stay a named local, so that it lasts until the branch taken has finished.
    const PeriodClickGuard guard(custom_);
    if (!guard.taken()) return;
    const int s = segment;
    const bool fiveDay = model_.m_bduorzst;
    if (model_.m_bhave5zstflag) {
        if (s == 1) {
            toMode(true, !fiveDay);
        } else if (s == 0) {
            toMode(false, fiveDay);
        } else if (s >= 2 && s <= 5) {
            period(s - 2);
        } else if (!model_.m_bqqbdflag) {
            // The underlying's segment takes place 7 and pushes the later ones up by one: period 5
            // comes from segment 7 without it and from segment 8 with it.
            if (s >= 6 && s <= 8) period(s - 2);
            else if (s == 9 || s == 10) period(s + 1);
        } else if (s == 6) {
            period(4);
        } else if (s == 7) {
            if (answers(ZstOptional::switchToBdFxt)) m_delegate->switchToBdFxt();
        } else if (s == 8 || s == 9) {
            period(s - 3);
        } else if (s == 10 || s == 11) {
            period(s);
        }
        return;
    }
    // With no five-day segment the numbers sit one lower: segment 7 sends period 6 and segment 8
    // jumps to period 10, as segments 8 and 9 do on the longer bar without the underlying.
    if (s == 0) {
        if (fiveDay) ClearCross();
        model_.m_bduorzst = false;
        host_->OnReSize();
        if (m_delegate) m_delegate->Refresh();
    } else if (s >= 1 && s <= 7) {
        period(s - 1);
    } else if (s == 8 || s == 9) {
        period(s + 2);
    }
}

void ZstInput::OnExitFullScreen() {
    CloseZstCrosss();
    if (!m_delegate) return;
    if (!model_.m_bhisflag) {
        m_delegate->OnZstDoubleClick();
    } else if (model_.m_bkivvertmode_hisflag) {
        m_delegate->OnExitHisZst();
    } else {
        m_delegate->switchToFxt2(4);
    }
}

void ZstInput::OnLayClick() {
    if (answers(ZstOptional::OnSelLayGp2)) m_delegate->OnSelLayGp2();
}

void ZstInput::OnLayNameClick() {
    // showMinute2 puts the remembered overlay index into new quotes only while this setting is
    // above zero, so zero stops that.
    custom_.setM_nautolayType_zst(0);
    custom_.flush();
    if (ZstLabel* name = layout_.labels().m_zsnameLabel) {
        name->alpha = 0;
        name->frame = {};
    }
    host_->labelsChanged();
    if (answers(ZstOptional::ClearLayZs2)) m_delegate->ClearLayZs2();
    host_->calIt();
    host_->display();
}

void ZstInput::SetMineflag(bool on) {
    if (haveMineFlag == on) return;
    haveMineFlag = on;
    model_.calZB2();
    host_->display();
}

}  // namespace kiv::charts
