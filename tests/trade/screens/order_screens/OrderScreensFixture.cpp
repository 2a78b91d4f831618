#include "OrderScreensFixture.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "support/ui/TempHome.h"
#include "ui/common/KivSizeSet.h"

namespace screenstest {

namespace {

QString text(const QVariant& arg) {
    if (!arg.isValid()) return QString();
    if (arg.typeId() == QMetaType::Bool) return arg.toBool() ? QStringLiteral("YES") : QStringLiteral("NO");
    return arg.toString();
}

void append(const QString& who, const char* op, const QVariant& arg) {
    QString line = who + QLatin1Char(' ') + QLatin1String(op);
    if (arg.isValid()) line += QLatin1Char(' ') + text(arg);
    callLog().append(line);
}

// The shipped size table is the process's before any test reads a size.
class ShippedSizes : public ::testing::Environment {
public:
    void SetUp() override {
        kivtest::TempHome home;
        std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/syscfg/size_set.xml", std::ios::binary);
        home.write("syscfg/size_set.xml", std::string(std::istreambuf_iterator<char>(in), {}));
        KivSizeSet::sharedInstance();
    }
};

[[maybe_unused]] ::testing::Environment* const kSizes = ::testing::AddGlobalTestEnvironment(new ShippedSizes);

}  // namespace

QStringList& callLog() {
    static QStringList log;
    return log;
}

QStringList callsOf(const QString& prefix) {
    QStringList out;
    for (const QString& line : callLog())
        if (line.startsWith(prefix)) out.append(line);
    return out;
}

int indexOf(const QString& call) { return static_cast<int>(callLog().indexOf(call)); }

void RecordingManager::log(const char* op, const QVariant& arg) { append(QStringLiteral("model"), op, arg); }

QWidget* RecordingForm::view() {
    if (!m_view) {
        m_view = new QWidget;
        log("view");
    }
    return m_view.data();
}

void RecordingForm::log(const char* op, const QVariant& arg) { append(QStringLiteral("form"), op, arg); }

FakeWtForm::FakeWtForm(int t, int type, int host) : tag(t), tradeType(type), hostType(host) {}

void FakeWtForm::setM_queryDelegate(QWidget* grid) {
    paired = grid;
    log("setM_queryDelegate", grid ? grid->objectName() : QStringLiteral("null"));
}

void FakeWtForm::getDBPHZGDDMData(const QVariantList& list, const QString& ptzh, const QString& ptmm) {
    log("getDBPHZGDDMData", QStringLiteral("%1 %2 %3").arg(list.size()).arg(ptzh, ptmm));
}

void FakeWtForm::log(const char* op, const QVariant& arg) { append(QStringLiteral("wtform"), op, arg); }

RecordingPanel::RecordingPanel(QString cls, KIVCoreSDKDelegate* sdk, const KivItemInfoPtr& item)
    : KivMacBaseViewController(sdk, item, std::nullopt),
      className(std::move(cls)),
      name(className == QLatin1String("KivTabViewController") ? (item ? item->itemID() : QStringLiteral("-"))
                                                              : className) {}

void RecordingPanel::InitWithGGInfos(const QVariantList& infos) {
    log("InitWithGGInfos", infos.isEmpty() ? QString() : infos.front().toMap().value("ZQCODE").toString());
}

void RecordingPanel::log(const char* op, const QVariant& arg) { append(name, op, arg); }

KivOrderScreenParts FakeParts::parts() {
    KivOrderScreenParts p;
    p.makeScreen = [this](const QString& className, KIVCoreSDKDelegate* sdk,
                          const KivItemInfoPtr& item) -> std::unique_ptr<KivMacBaseViewController> {
        if (missingClasses.contains(className)) return nullptr;
        if (className == QLatin1String("KivTabViewController")) {
            auto tabs = std::make_unique<FakeTabSet>(className, sdk, item);
            tabs->firstTabView = firstTabView;
            return tabs;
        }
        return std::make_unique<RecordingPanel>(className, sdk, item);
    };
    p.makeAStockPair = [this](KIVCoreSDKDelegate*) {
        AStockScreenPair pair{std::make_unique<RecordingManager>(), std::make_unique<RecordingForm>()};
        manager = static_cast<RecordingManager*>(pair.manager.get());
        form = static_cast<RecordingForm*>(pair.form.get());
        return pair;
    };
    p.breedOf = [this](KIVCoreSDKDelegate*, int, const QString& code) {
        const auto found = breeds.find(code);
        return found == breeds.end() ? QStringLiteral("AGG") : found->second;
    };
    p.makeWtForm = [this](KIVCoreSDKDelegate*, int tag, int tradeType, int hostType) -> KivTradeWtForm* {
        wtForm = new FakeWtForm(tag, tradeType, hostType);
        return wtForm;
    };
    p.makeDbpLockView = [this](KIVCoreSDKDelegate*) -> KivDbpLockView* {
        lockViewMade = true;
        lockView = new FakeLockView;
        return lockView;
    };
    return p;
}

void Container::OnPushVC(const QVariantMap& msg) {
    received.append(msg);
    callLog().append(QStringLiteral("container %1 %2")
                         .arg(msg.value("MSGTYPE").toString(), msg.value("PARAM0").toMap().value("ZQCODE").toString()));
}

KivItemInfoPtr Item(const QString& id, const QString& runTag) {
    auto item = std::make_shared<KivItemInfo>();
    item->setItemID(id);
    item->setTemplateName(QStringLiteral("Custom"));
    item->setRunTag(runTag);
    return item;
}

}  // namespace screenstest
