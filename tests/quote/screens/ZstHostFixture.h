// Fakes of the time-share host's tests: a quote core with trading hours
// and the ex-rights relay, a chart that records what the host does to it,
// and a fixture with a manual clock and the host's request log.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "quote/core/timecfgInfo.h"
#include "quote/panels/side/panel_fixture.h"
#include "quote/screens/KivZstView.h"
#include "ui/platform/ManualClock.h"

namespace zsttest {

// Adds to the panel fake what the time-share host needs: trading hours, the ex-rights relay and a
// record of who asked for a lookup.
class HostCore : public paneltest::FakePanelCore {
public:
    const timecfgInfo* GetTimeCfgInfo() override { return &hours; }
    SessionCallParam GbbqRelayCallBack(const QVariantMap& option) override {
        SessionCallParam relay;
        relay.CallBackObj = &relayObject;
        relay.Param = option;
        // The view is looked up when the answer arrives, not when the request is made, so an
        // answer for a view that has left the registry is dropped. The lambda keeps this, so the
        // core must outlive every relay it gave out.
        relay.Sel = [this](const QVariant& answer, const QVariant& opt) {
            // INDEX 42 in the request's option gives the key "KivGbbqView_42", under which the
            // view has to be registered.
            const QString key = QStringLiteral("KivGbbqView_") + opt.toMap().value("INDEX").toString();
            // A missing key yields a null QObject, and the cast across to the receiver interface
            // then yields null too.
            auto* view = dynamic_cast<KivGbbqViewReceiver*>(registry.value(key).value<QObject*>());
            if (view) view->OnGbbqReceive(answer.toMap(), QVariant());
        };
        return relay;
    }
    bool FetchHqInfo(std::int32_t setcode, const QString& zqdm, std::int32_t mmpnum, QObject* dest,
                     const QVariant& param) override {
        // Only notes the receiver; the fake below does the lookup and decides the result.
        lookupDest = dest;
        return paneltest::FakePanelCore::FetchHqInfo(setcode, zqdm, mmpnum, dest, param);
    }

    timecfgInfo hours;
    QObject* lookupDest = nullptr;
};

// Records the host's calls, in order, and keeps the switches it sets.
class FakeChart : public kiv::screens::ZstHostChart {
public:
    FakeChart(QWidget* parent, std::vector<std::string>* ends) : widget_(new QWidget(parent)), ends_(ends) {}
    // Tells whether the host cleared both delegates before the chart went.
    ~FakeChart() override {
        // Either pointer still set counts as kept. The result goes into a list outside the chart
        // because the chart itself can no longer be asked.
        if (ends_) ends_->push_back(delegate || vcdelegate ? "delegates kept" : "delegates cleared");
    }

    QWidget* widget() override { return widget_; }
    void setFlag(Flag f, bool on) override { flags[f] = on; }
    bool flag(Flag f) const override {
        // Looked up with find, so asking for a flag the host did not set answers false and adds no
        // entry.
        const auto it = flags.find(f);
        return it != flags.end() && it->second;
    }
    void setDelegate(kiv::charts::ZstDelegate* d) override { delegate = d; }
    void setVcdelegate(KivVCProtocol* d) override { vcdelegate = d; }
    void setFrame(const QRect& frame) override {
        widget_->setGeometry(frame);
        calls.push_back("setFrame");
    }
    void layoutButton() override { calls.push_back("layoutButton"); }
    void OnReSize() override { calls.push_back("OnReSize"); }
    void SetMineflag(bool on) override { calls.push_back(on ? "SetMineflag YES" : "SetMineflag NO"); }
    int zbIndex() const override { return 4; }
    void ReInitInfo(const QString& code, const QString& name, int setcode) override {
        // For example "ReInitInfo 600000 浦发银行 1": code, name, then market.
        calls.push_back(QStringLiteral("ReInitInfo %1 %2 %3").arg(code, name).arg(setcode).toStdString());
    }
    void showMinute(const std::vector<Minute_Unit>& m, const EKivSinHqInfo& q) override {
        // The three minute calls share minutes and quote, so these hold the data of the latest
        // one. The last entries in calls tell which it was.
        minutes = m;
        quote = q;
        calls.push_back("showMinute");
    }
    void showHisMinute(const std::vector<Minute_Unit>& m, const EKivSinHqInfo& q, int date) override {
        minutes = m;
        quote = q;
        calls.push_back("showHisMinute " + std::to_string(date));
    }
    void show5Minute(const std::vector<Minute_Unit>& m, const kiv::charts::mp_5zst_ans& s,
                     const EKivSinHqInfo& q) override {
        minutes = m;
        // Only this call sets summary; a later showMinute leaves the old one in place.
        summary = s;
        quote = q;
        calls.push_back("show5Minute");
    }
    void showJhjj(const std::vector<Jhjj_Unit>& s) override {
        steps = s;
        calls.push_back("showJhjj");
    }
    // The answer is whatever the test put in needJhjj, for any argument.
    bool IsNeedQueryJhjj(int) override { return needJhjj; }
    void CloseCross() override { calls.push_back("CloseCross"); }
    void CleanScreen() override { calls.push_back("CleanScreen"); }
    void ShowLeftRightIcon(int kind) override { calls.push_back("ShowLeftRightIcon " + std::to_string(kind)); }
    void HideFtFlag(bool hide) override { calls.push_back(hide ? "HideFtFlag YES" : "HideFtFlag NO"); }
    void setSlideFlag(bool on) override { calls.push_back(on ? "setSlideFlag YES" : "setSlideFlag NO"); }
    void OnChangeZb(int formula) override { calls.push_back("OnChangeZb " + std::to_string(formula)); }
    void DoAfterChangeZbParam() override { calls.push_back("DoAfterChangeZbParam"); }
    void ReinitWithBackColor() override { calls.push_back("ReinitWithBackColor"); }

    QWidget* widget_;
    // May be null, in which case the end of the chart is not reported.
    std::vector<std::string>* ends_;
    std::map<Flag, bool> flags;
    std::vector<std::string> calls;
    // Both delegates start as null, so a chart that was never given any also reports "delegates
    // cleared".
    kiv::charts::ZstDelegate* delegate = nullptr;
    KivVCProtocol* vcdelegate = nullptr;
    bool needJhjj = false;
    std::vector<Minute_Unit> minutes;
    std::vector<Jhjj_Unit> steps;
    kiv::charts::mp_5zst_ans summary{};
    EKivSinHqInfo quote;
};

class HostTest : public ::testing::Test {
protected:
    // Installed before a test can make a host, so the host works on the manual clock from its
    // first call.
    HostTest() { kiv::platform::Clock::install(&clock); }
    ~HostTest() override {
        // The host goes first, while its clock is still installed. Only then is the clock taken
        // out, before the member it points to is destroyed.
        host.reset();
        kiv::platform::Clock::install(nullptr);
    }

    // Makes the host over a recording chart.
    kiv::screens::KivZstView& make(const QRect& frame = QRect(0, 0, 600, 400)) {
        // On a second call the new host is built before the old one is destroyed, so for a moment
        // both exist.
        host = std::make_unique<kiv::screens::KivZstView>(
            frame, &core, nullptr,
            [this](const QRect&, PanelCore*, QWidget* parent) {
                auto c = std::make_unique<FakeChart>(parent, &chartEnds);
                // Only a borrowed pointer: the caller of the factory owns the chart. After the
                // host is gone, read chartEnds instead.
                chart = c.get();
                return c;
            },
            log.sender());
        return *host;
    }

    static QVariantList secu(const QString& code, int setcode, const QString& name = QStringLiteral("浦发银行")) {
        QVariantMap d{{"ZQCODE", code}, {"ZQSETCODE", setcode}};
        // A null name leaves ZQNAME out altogether, while an empty but non-null one is sent as an
        // empty string.
        if (!name.isNull()) d.insert("ZQNAME", name);
        return {d};
    }

    // The function numbers of the requests sent so far.
    std::vector<std::uint32_t> functions() const {
        std::vector<std::uint32_t> out;
        // In the order of sending, repeats included, so a test can compare the whole sequence.
        for (const auto& r : log.requests) out.push_back(r.nFuncID);
        return out;
    }

    kiv::platform::ManualClock clock;
    std::vector<std::string> chartEnds;
    HostCore core;
    paneltest::RequestLog log;
    FakeChart* chart = nullptr;
    // Declared last so that it is also destroyed before the core, the request log and chartEnds,
    // which the chart writes to as it ends.
    std::unique_ptr<kiv::screens::KivZstView> host;
};

}  // namespace zsttest
