// A K-line host that records what it is told, in order, for the pages
// that hold one.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "quote/screens/FxtHostView.h"

namespace zsttest {

// A K-line host that records what it is told, in order.
class FakeFxtHost : public kiv::screens::FxtHostView {
public:
    FakeFxtHost(QWidget* parent, std::vector<std::string>* calls, bool hidden = false)
        : view_(new QWidget(parent)), calls_(calls) {
        if (hidden) view_->hide();
    }
    QWidget* widget() override { return view_; }
    void InitWithGGInfos(const QVariantList& infos) override {
        calls_->push_back("InitWithGGInfos " + infos.front().toMap().value("ZQCODE").toString().toStdString());
    }
    void ProcessTimer(bool start) override { calls_->push_back(start ? "ProcessTimer YES" : "ProcessTimer NO"); }
    void SetFxtMode(int mode) override { calls_->push_back("SetFxtMode " + std::to_string(mode)); }
    void SwitchFxt(int period, int mulnum) override {
        calls_->push_back("SwitchFxt " + std::to_string(period) + " " + std::to_string(mulnum));
    }
    bool callfunc(const QVariantMap& msg) override {
        calls_->push_back("callfunc " + msg.value("MSGTYPE").toString().toStdString());
        return true;
    }
    void changeScheme() override { calls_->push_back("changeScheme"); }
    void HideFtflag(bool hide) override { calls_->push_back(hide ? "HideFtflag YES" : "HideFtflag NO"); }
    void setVcdelegate(KivVCProtocol*) override {}
    void setFrame(const QRect& frame) override { view_->setGeometry(frame); }

private:
    QWidget* view_;
    std::vector<std::string>* calls_;
};

}  // namespace zsttest
