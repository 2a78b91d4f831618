// The order form's test bench: the model's bench (a logged-in account, the
// recording session bridge and quote doors) with a model set up as a screen
// sets it up, the form's state over it, and recording fakes of the form's
// sheets, its quote core and its screen controller.
#pragma once

#include <deque>

#include "OrderEntryFixture.h"
#include "trade/screens/order_entry/KivMRMCFormState.h"
#include "ui/common/KivColorCfg.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"

namespace ordertest {

// Records every sheet; a test answers them, oldest first.
class RecordingSheets : public MrmcSheetSink {
public:
    struct Shown {
        MrmcSheet sheet;
        std::function<void(int)> done;
        bool open = true;
    };
    void showSheet(const MrmcSheet& sheet, std::function<void(int)> done) override {
        shown.push_back({sheet, std::move(done), true});
    }
    // The sheets still open.
    int openCount() const {
        int n = 0;
        for (const Shown& s : shown) n += s.open ? 1 : 0;
        return n;
    }
    // Answers the oldest open sheet with its first (or another) button.
    bool answer(int response = kMrmcFirstButton) {
        for (Shown& s : shown) {
            if (!s.open) continue;
            s.open = false;
            if (s.done) s.done(response);
            return true;
        }
        return false;
    }
    const MrmcSheet& last() const { return shown.back().sheet; }
    std::deque<Shown> shown;
};

// The quote core: records the look-ups; the test answers them.
class FakeQuoteDoor : public MrmcQuoteDoor {
public:
    struct Call {
        std::int32_t setcode;
        QString code;
        std::int32_t mmpnum;
        QObject* dest;
    };
    bool FetchHqInfo(std::int32_t setcode, const QString& zqdm, std::int32_t mmpnum, QObject* dest,
                     const QVariant&) override {
        if (!registered) return false;
        calls.push_back({setcode, zqdm, mmpnum, dest});
        return true;
    }
    bool registered = true;
    std::vector<Call> calls;
};

// The screen controller: the securities the form hands it.
class PassedData : public NSViewPassValueDelegate {
public:
    void passData(const QVariantMap& security) override { passed.push_back(security); }
    std::vector<QVariantMap> passed;
};

class OrderFormTest : public OrderEntryTest {
protected:
    // Small sizes of a test: FontSub 12, FontInput 14, LabelSpace 10,
    // ConfirmHeight 30.
    static KivMRMCFormState::Sizes TestSizes() { return {12, 14, 10, 30}; }

    OrderFormTest() {
        KivMRMCFormState::setLastProtective(false);
        // The shipped sizes, colours and images of both skins.
        for (const char* file : {"syscfg/size_set.xml", "skin/black/color_set.xml", "skin/white/color_set.xml"})
            home.write(file, Shipped(file));
        for (const char* skin : {"black", "white"})
            for (const char* image :
                 {"add_type2", "jian_type2", "addsell_quick", "downsell_quick", "GGTup_type2", "GGTup_type2_Sell",
                  "GGTdown_type2", "GGTdown_type2_Sell", "drag_type", "drag_type2", "JYbg_type2"}) {
                const std::string file = std::string("skin/") + skin + "/KivJyPlugin_Resource/" + image + ".png";
                home.write(file, Shipped(file));
            }
        KivUtil::SetSkinCfg({KivColorCfg{"black", "dark", {}, 0}, KivColorCfg{"white", "light", {}, 0}});
        KivColorSet::SkinListChanged();
        KivUtil::SetSkinScheme(0);
    }
    ~OrderFormTest() override {
        KivMRMCFormState::setLastProtective(false);
        KivUtil::SetSkinScheme(0);
    }
    static std::string Shipped(const std::string& relative) {
        std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A model of that screen on that security (setcode 0 Shenzhen, 1
    // Shanghai), the form built over it and set up.
    void MakeForm(int vtype, int hostType, int sttype, const QString& code, int setcode, bool star = false,
                  bool afterHours = false) {
        model.setM_bkcbphdjflag(afterHours);
        SetUpModel(model, vtype, hostType, sttype, code, setcode);
        model.setBkcbflag(star);
        model.ReinitSjwtfs();
        form.setManager(&model);
        form.setHostType(static_cast<std::uint64_t>(hostType));
        form.setSheetSink(&sheets);
        form.setQuoteDoor(&door);
        form.setVp_delegate(&controller);
        form.setNotification();
        form.m_fspan = 5;
        form.build(TestSizes());
        form.initData();
    }

public:
    void Type(MrmcControl field, const QString& text) { form.setFieldText(field, text); }
    QString Shown(MrmcControl c) const { return form.text(c); }
    QString Run(MrmcControl c) const { return form.control(c).run ? form.control(c).run->text : QString(); }

    KivAStockManager model;
    KivMRMCFormState form;
    RecordingSheets sheets;
    FakeQuoteDoor door;
    PassedData controller;
};

}  // namespace ordertest
