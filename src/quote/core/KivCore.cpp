/*
 * Builds the shared core of the quote screens and answers their lookups from what it loaded.
 * Create() runs two steps in order: InitAfterCfgWithEngine() loads the start-up files, and
 * InitEGetData() sets up holders that make the black colours and both chart stores on first use.
 * InitAfterCfg() is the sequential form of the first step, for a core whose constructor already
 * loaded the engine. ChangeScheme() and reverse_redgreen() later alter the colour objects, and
 * chart stores not made yet keep those changes until they are.
 */
#include "quote/core/KivCore.h"

#include <mutex>

#include <QCoreApplication>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "formula/main_calc_interface.h"
#include "quote/core/BreedClassification.h"
#include "quote/core/KivUserInfo.h"
#include "quote/core/LoadTogether.h"
#include "quote/core/SchemePlan.h"
#include "quote/core/ZbxxInfo.h"
#include "quote/core/timecfgInfo.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/PositionInfo.h"
#include "ui/config/SkinColourSet.h"

namespace {

// Owned through this raw pointer once sharedInstanceios() has released it; null before that and
// after DeleteSharedCore().
KivCore* g_sharedCore = nullptr;

// The shared core goes with the application object, while Qt still runs;
// its engine saves the user formulas then.
void DeleteSharedCore() {
    delete g_sharedCore;
    g_sharedCore = nullptr;
}

std::unique_ptr<CMainCalcInterface> LoadEngine() {
    auto calc = std::make_unique<CMainCalcInterface>();
    const QByteArray path = (KivUtil::GetUnZipPath() + QStringLiteral("PriGS.dat")).toUtf8();
    calc->LoadUserFormulas(path.constData());
    return calc;
}

// Takes the engine, so LoadEngine() has to have finished first.
std::unique_ptr<ZbxxInfo> LoadIndicators(const CMainCalcInterface* calc) {
    auto indicators = std::make_unique<ZbxxInfo>();
    indicators->loadZbxxFromFile(calc);
    return indicators;
}

std::unique_ptr<CustomSetting> LoadSettings() {
    auto settings = std::make_unique<CustomSetting>();
    settings->setSkin_foldername(QStringLiteral("white"));
    return settings;
}

template <typename T>
std::unique_ptr<T> Make(const std::function<std::unique_ptr<T>()>& factory) {
    // Calling an empty std::function would throw; a factory that is not set gives a null member
    // instead.
    return factory ? factory() : nullptr;
}

// A skin change's loads of one chart store.
void LoadScheme(EKivGetData& store, const kiv::quote::SchemePlan& plan, kiv::quote::ColourFileReads& reads) {
    // With a back colour, the scheme name comes from that colour and serves both reads; without
    // one, the plan's colour set names them. The home folder is the store's own, so the reads are
    // looked up under the folder the store was made from.
    if (plan.backColour) {
        const auto [r, g, b] = *plan.backColour;
        const QString scheme = EKivGetData::SchemeOfBackColor(r, g, b);
        store.ReinitWithBackColor(r, g, b, reads.chart(store.homePath(), scheme), reads.skin(store.homePath(), scheme));
    } else {
        store.LoadColorCfg(reads.chart(store.homePath(), plan.colourSet), reads.skin(store.homePath(), plan.colourSet));
    }
}

}  // namespace

namespace kiv::quote {

// White, black and red each have a back colour and a style number, 0, 1 and 2. Any other folder
// has no back colour and takes style 0. Only "black" has a scheme of its own, "colourInfo_black";
// the others use "colourInfo".
SchemePlan PlanScheme(const QString& folder) {
    if (folder == u"white") return {QStringLiteral("colourInfo"), folder, std::array{255, 255, 255}, 0};
    if (folder == u"black") return {QStringLiteral("colourInfo_%1").arg(folder), folder, std::array{0, 0, 0}, 1};
    if (folder == u"red") return {QStringLiteral("colourInfo"), folder, std::array{255, 0, 0}, 2};
    return {QStringLiteral("colourInfo"), folder, std::nullopt, 0};
}

}  // namespace kiv::quote

KivCore* KivCore::sharedInstanceios(KIVCoreSDKDelegate* host) {
    static std::once_flag s_once;
    // Only the first call makes a core, so the host passed by later calls is ignored.
    std::call_once(s_once, [host] {
        g_sharedCore = Create(host).release();
        // The application object must exist at the first call for the core to be deleted along
        // with it.
        if (QCoreApplication::instance()) qAddPostRoutine(&DeleteSharedCore);
    });
    return g_sharedCore;
}

// Never makes a core: the answer is null until sharedInstanceios() has run.
KivCore* KivCore::sharedInstanceIfMade() { return g_sharedCore; }

std::unique_ptr<KivCore> KivCore::Create(KIVCoreSDKDelegate* host) {
    std::unique_ptr<KivCore> core(new KivCore(EngineLater{}));
    core->m_maccoresdk = host;
    // Must come before InitEGetData(), which borrows customsetting and reads its trend flag. The
    // core then passes itself as the sdk of that second step.
    core->InitAfterCfgWithEngine();
    core->InitEGetData(core.get());
    return core;
}

// Loads the engine at once, ready for InitAfterCfg(). Create() uses the tagged constructor instead
// and leaves the engine to the shared loads.
KivCore::KivCore() : KivCore(EngineLater{}) { m_tcalc = LoadEngine(); }

KivCore::KivCore(EngineLater) {
    m_sessionMgrBridge = std::make_unique<SessionMgrBridge>();
    // Both flags mean "still to run": m_bfirstflag1 guards InitEGetData(), m_bfirstflag2 guards
    // InitAfterCfg().
    m_bfirstflag1 = 1;
    m_bfirstflag2 = 1;
    kivuserinfo = std::make_unique<KivUserInfo>();
    m_breedsdict.reserve(30);
}

// The engine is destroyed first, while the indicators and the other members still exist.
KivCore::~KivCore() { m_tcalc.reset(); }

void KivCore::InitAfterCfg() {
    if (!m_bfirstflag2) return;
    m_bfirstflag2 = 0;
    colorInfo = std::make_unique<ColourInfo>();
    posInfo = std::make_unique<PositionInfo>();
    customsetting = LoadSettings();
    InitListsZonesAndTimes();
    InitAfterColours();
    // Last, with the engine the constructor loaded.
    m_zbxxs = LoadIndicators(m_tcalc.get());
}

void KivCore::InitAfterCfgWithEngine() {
    // Clears the flag InitAfterCfg() tests, so a later call of that returns at once instead of
    // replacing the objects loaded here.
    m_bfirstflag2 = 0;
    // Each load reads its own files into its own object. None reports
    // anything but the trading times, which load first on the calling
    // thread, as they did: what is logged comes in the same order.
    const QString home = KivUtil::GetHomePath();
    // The two halves of the positions write properties of their own.
    posInfo = std::make_unique<PositionInfo>(PositionInfo::Unfilled{}, home);
    // The rest are shared out longest first, so that the lanes end together.
    const std::vector<std::function<void()>> loads = {
        [this] { InitListsZonesAndTimes(); },
        [this, &home] {
            const std::optional<ColourInfo::SchemeColours> scheme =
                ColourInfo::readSchemeColours(QStringLiteral("colourInfo"));
            colorInfo = std::make_unique<ColourInfo>(scheme, SkinColourSet(home, QStringLiteral("white")), home);
        },
        [this] {
            // Engine and indicators form one load because the second reads from the first, and
            // separate loads have no order among themselves.
            m_tcalc = LoadEngine();
            m_zbxxs = LoadIndicators(m_tcalc.get());
        },
        [this] { posInfo->FillSizeSet(QStringLiteral("white")); },
        [this] { customsetting = LoadSettings(); },
        [this] { posInfo->FillPosList(); },
    };
    // The loads borrow the local home, and InitAfterColours() copies colorInfo next, so all six
    // must be done when this returns.
    kiv::quote::LoadTogether(loads, kiv::quote::UsableProcessors());
    InitAfterColours();
}

void KivCore::InitListsZonesAndTimes() {
    const KivListModelFactories& factories = GetKivListModelFactories();
    zxgmgr = Make(factories.zxgMgr);
    lastedReview = Make(factories.lastedReview);
    multiHQXmlUtil = Make(factories.multiHqXmlUtil);
    m_zones.LoadScxxDict(QStringLiteral("hqzoneinfo.xml"));
    m_timecfginfos = std::make_unique<timecfgInfo>();
    m_timecfginfos->loadTimeCfgFromFile();
}

void KivCore::InitAfterColours() {
    // The black set starts from the white one as read here (the black
    // colours are loaded into it when it is made) rather than reading it
    // again.
    m_blackStart = std::make_unique<ColourInfo>(*colorInfo);
    // The home folder is captured by value because the lambda runs at the first use, after this
    // method has returned.
    m_breedsettings = std::make_unique<kiv::quote::OnFirstUse<BreedQuoteSettings>>([home = KivUtil::GetHomePath()] {
        auto settings = std::make_unique<BreedQuoteSettings>();
        settings->LoadPzxx(home);
        settings->InitHyDict(home);
        return settings;
    });
}

void KivCore::InitEGetData(KIVCoreSDKDelegateios* sdk) {
    if (!m_bfirstflag1) return;
    m_bfirstflag1 = 0;
    m_sdk = sdk;
    // A borrowed pointer: customsetting stays the owner, and it must have been loaded by now or
    // this is null.
    m_custom = customsetting.get();
    if (m_sdk)
        m_sdk->CenterSetObject(QVariant::fromValue(static_cast<QObject*>(this)), QStringLiteral("KivCoreHqProtocol"));
    // The black background's skin feeds the chart stores, the black colour
    // table and a change to the black skin: its colour set is read once
    // for all of them, on the first use of any; its chart colours once for
    // both stores.
    const QString home = KivUtil::GetHomePath();
    // The holder keeps its set for good, even if the file changes later. m_blackSkin, which does
    // the reading, offers the same set to a skin change only while the file's stamp still matches.
    m_blackSkinRead = std::make_unique<kiv::quote::OnFirstUse<std::shared_ptr<const SkinColourSet>>>([this, home] {
        const QString black = QStringLiteral("black");
        return std::make_unique<std::shared_ptr<const SkinColourSet>>(
            m_blackSkin.read(home, SkinColourSet::pathOf(home, black),
                             [&] { return std::make_shared<const SkinColourSet>(home, black); }));
    });
    m_blackChartRead = std::make_unique<kiv::quote::OnFirstUse<std::shared_ptr<const ChartSchemeSet>>>([this, home] {
        return std::make_unique<std::shared_ptr<const ChartSchemeSet>>(
            m_blackChart.read(home, ChartSchemeSet::pathOf(home),
                              [&] { return std::make_shared<const ChartSchemeSet>(home, QStringLiteral("black")); }));
    });
    m_blackScheme = std::make_unique<kiv::quote::OnFirstUse<std::optional<ColourInfo::SchemeColours>>>([] {
        return std::make_unique<std::optional<ColourInfo::SchemeColours>>(
            ColourInfo::readSchemeColours(QStringLiteral("colourInfo_black")));
    });
    // get() gives a pointer to the held shared pointer, so the first star reaches the shared
    // pointer and the second the colour set.
    m_chartStart = std::make_unique<kiv::quote::OnFirstUse<EKivGetData>>([this] {
        return std::make_unique<EKivGetData>(
            EKivGetData::initWithScheme(**m_blackChartRead->get(), **m_blackSkinRead->get()));
    });
    // Runs before the kept changes are replayed, so they find the black files already in their
    // reads.
    const auto offer = [this](kiv::quote::ColourFileReads& reads) {
        m_blackSkin.offerTo(reads);
        m_blackChart.offerTo(reads);
    };
    // The two chart stores start alike; only the first takes the quote
    // trend flag, as it stood at start-up.
    const std::optional<std::int32_t> trend =
        customsetting ? std::optional(customsetting->m_nggqsflag()) : std::nullopt;
    m_colordata = std::make_unique<kiv::quote::DeferredChartStore>(
        [this, trend] {
            // A copy of the common start, so the second store needs no further read of the files.
            auto store = std::make_unique<EKivGetData>(*m_chartStart->get());
            if (trend) store->setM_nggqsflag(*trend);
            return store;
        },
        offer);
    m_colordata_black = std::make_unique<kiv::quote::DeferredChartStore>(
        [this] { return std::make_unique<EKivGetData>(*m_chartStart->get()); }, offer);
    // The table is the one object step 2 copied: a caller that took it
    // between the steps keeps it.
    colorInfo_black = std::make_unique<kiv::quote::OnFirstUse<ColourInfo>>([this] {
        // Ownership moves from m_blackStart to the holder, leaving m_blackStart null; the address
        // callers may hold stays the same. A new table is made only if there was no start copy.
        std::unique_ptr<ColourInfo> black = m_blackStart ? std::move(m_blackStart) : std::make_unique<ColourInfo>();
        black->applyScheme(*m_blackScheme->get());
        black->FillColorSet(**m_blackSkinRead->get());
        return black;
    });
}

ColourInfo* KivCore::GetColorInfo_Black() const {
    // Between the two steps this is the start copy, still in the white colours; before the first
    // step it is null.
    return colorInfo_black ? colorInfo_black->get() : m_blackStart.get();
}

// The first call may be slow, as it makes the store and replays the kept changes.
EKivGetData* KivCore::GetFxtColorData() const { return m_colordata ? m_colordata->get() : nullptr; }

EKivGetData* KivCore::GetFxtColorData_Black() const { return m_colordata_black ? m_colordata_black->get() : nullptr; }

const BreedQuoteSettings& KivCore::GetBreedQuoteSettings() const {
    // The method returns a reference, so an empty object stands in until the settings holder
    // exists; its lookups answer none, false or 0.
    static const BreedQuoteSettings kNone;
    return m_breedsettings ? *m_breedsettings->get() : kNone;
}

// The host's bridge, not the core's own m_sessionMgrBridge, which GetBreedsArr() uses.
SessionMgrBridge* KivCore::GetSessionMgr() const { return m_maccoresdk ? m_maccoresdk->GetSessionMgr() : nullptr; }

QVariant KivCore::GetKivSkinImg(const QString& name) const {
    return m_maccoresdk ? m_maccoresdk->GetKivSkinImg(name) : QVariant();
}

QVariant KivCore::GetKivSkinImg2(const QString& folder, const QString& name) const {
    return m_maccoresdk ? m_maccoresdk->GetKivSkinImg2(folder, name) : QVariant();
}

std::optional<Zbxxmx> KivCore::GetZbmx(std::int32_t nType) const {
    // The type must fit 16 bits; the cast would turn 65537 into 1.
    return m_zbxxs ? m_zbxxs->getZbmxfromZbType(static_cast<std::int16_t>(nType)) : std::nullopt;
}

bool KivCore::SetZbmx(const Zbxxmx& zbmx) { return m_zbxxs && m_zbxxs->SetZbmx(zbmx); }

std::shared_ptr<Zone> KivCore::GetZoneInfo(const QString& zoneID) const { return m_zones.GetZoneInfo(zoneID); }

std::int16_t KivCore::getMarketTypeFromSetCode(std::int16_t nSetcode) {
    return MarketZones::getMarketTypeFromSetCode(nSetcode);
}

// 0 without a kivid, 1 with a kivid but no token or no uid, 2 with all three.
int KivCore::getLoginType() const {
    if (!kivuserinfo || kivuserinfo->m_kivid.isEmpty()) return 0;
    if (kivuserinfo->m_token.isEmpty() || kivuserinfo->m_uid.isEmpty()) return 1;
    return 2;
}

void KivCore::ChangeScheme(std::int32_t nIndex) {
    const std::optional<QList<KivColorCfg>> skins = KivUtil::GetAllSkinCfg();
    // Checked before anything is altered, so a bad index leaves the settings and colours as they
    // were.
    if (!skins || nIndex < 0 || nIndex >= skins->size() || !customsetting) return;
    const QString folder = skins->at(nIndex).folderName;
    customsetting->setSkin_foldername(folder);
    const kiv::quote::SchemePlan plan = kiv::quote::PlanScheme(folder);
    const bool bBoth = customsetting->m_bbwflag_heri() != 0;
    // Every model of the change takes the same colour files: each is read
    // once for all of them, or taken from start-up's read while it stands.
    kiv::quote::ColourFileReads reads;
    // A change to the black skin reads its colour set as its first use.
    if (plan.colourSet == u"black" && m_blackSkinRead) m_blackSkinRead->get();
    m_blackSkin.offerTo(reads);
    m_blackChart.offerTo(reads);
    // A chart store not made yet takes the loads as it is made.
    const auto load = [plan](EKivGetData& store, kiv::quote::ColourFileReads& with) { LoadScheme(store, plan, with); };
    // With bBoth off the second pair is two nulls and the loop skips it. GetColorInfo_Black() is
    // not called then, so the black table is not made needlessly.
    for (const auto& [colours, store] :
         {std::pair{colorInfo.get(), m_colordata.get()},
          std::pair{bBoth ? GetColorInfo_Black() : nullptr, bBoth ? m_colordata_black.get() : nullptr}}) {
        if (colours) {
            // The black scheme is taken from the holder that the black table also uses; other
            // schemes are filled by name.
            if (plan.scheme == u"colourInfo_black" && m_blackScheme) colours->applyScheme(*m_blackScheme->get());
            else colours->fillScehme(plan.scheme);
            colours->FillColorSet(reads.skin(colours->homePath(), plan.colourSet));
        }
        if (store) store->change(reads, load);
    }
    m_ncolorstyle = plan.nColorStyle;
}

void KivCore::reverse_redgreen(std::int32_t bFlag) {
    // An unchanged flag returns early, so the exchange runs once per change of the flag and not
    // once per call. It reaches colorInfo and m_colordata, not their black counterparts.
    if (!colorInfo || colorInfo->breverse_redgreen() == bFlag) return;
    colorInfo->setBreverse_redgreen(bFlag);
    colorInfo->reverse_redgreen();
    if (m_colordata) {
        // Left empty because the exchange reads no colour file; change() just requires the
        // argument.
        kiv::quote::ColourFileReads reads;
        m_colordata->change(reads, [](EKivGetData& store, kiv::quote::ColourFileReads&) { store.reverse_RedGreen(); });
    }
}

// 9999 stays "9999", 25000 gives "2.50万" and 123456789 gives "1.23亿". Negative values meet neither
// threshold and are printed whole: -50000 stays "-50000".
QString KivCore::FormatWanYi(double dValue) {
    QString unit;
    float q = 0;
    if (dValue >= 100000000.0) {
        q = static_cast<float>(dValue / 100000000.0);
        unit = QStringLiteral("亿");
    } else if (dValue >= 10000.0) {
        q = static_cast<float>(dValue / 10000.0);
        unit = QStringLiteral("万");
    } else {
        return QString::asprintf("%.0f", dValue);
    }
    // Keeps about three digits: 1.2346 prints as 1.23, 12.346 as 12.3 and 123.46 as 123. The
    // format is chosen before rounding, so 9.996 prints as 10.00.
    const char* format = q < 10 ? "%.2f" : q < 100 ? "%.1f" : "%.0f";
    return QString::asprintf(format, static_cast<double>(q)) + unit;
}

QString KivCore::GetBreedTypeStr2(std::int16_t nSetcode, const QString& zqdm) const {
    // The flag is read again at each call, so the answer is not tied to its value at start-up.
    return kiv::quote::ClassifyBreed(nSetcode, zqdm, kiv::quote::ReadGgzzsFlag());
}

const kiv::quote::BreedMenus& KivCore::GetBreedsArr(const QString& path) {
    // Cached under the path as passed in. A file that could not be read is cached too, as four
    // empty lists, and is not tried again. The menus keep the quote address that was current at
    // their first read.
    if (const auto it = m_breedsdict.constFind(path); it != m_breedsdict.constEnd()) return *it;
    SessionMgrBridge* bridge = m_sessionMgrBridge.get();
    const kiv::quote::BreedMenus menus = kiv::quote::ReadBreedMenus(
        KivUtil::JoinPath(KivUtil::GetHomePath(), path), [bridge] { return bridge->GetCurentConnectAddr(0); });
    return *m_breedsdict.insert(path, menus);
}
