/*
 * Gives the composite screens a host with a real layout and children that write down what they are
 * told. The Host constructor puts the given items into a configuration file in its temporary home,
 * reads the layout from it and empties the log. A screen under test then asks the host for
 * children by class name. Their overrides append to one shared log, so the entries also show the
 * order between different children, and logOf picks out those of one child.
 */
#include "CompositeFixture.h"

namespace combotest {

QStringList& log() {
    // One list for the whole process: entries stay after a host is gone, until the next host
    // clears them.
    static QStringList entries;
    return entries;
}

QStringList logOf(const QString& prefix) {
    QStringList out;
    for (const QString& entry : log())
        if (entry.startsWith(prefix)) out.append(entry);
    return out;
}

Child::Child(QString name, KIVCoreSDKDelegate* delegate, const KivItemInfoPtr& item)
    : KivMacBaseViewController(delegate, item, std::nullopt), className(std::move(name)) {}

QString Child::name() const {
    // A class KivAbcViewController with item L_ZXG is logged as "Abc:L_ZXG", and without an item
    // as "Abc:-".
    QString shortName = className;
    shortName.remove(QStringLiteral("Kiv")).remove(QStringLiteral("ViewController"));
    return shortName + ":" + (iteminfo() ? iteminfo()->itemID() : QStringLiteral("-"));
}

void Child::InitWithGGInfos(const QVariantList& infos) {
    lastInfos = infos;
    // value(0) gives an invalid variant for an empty list, so the entry then just ends without a
    // code.
    const QVariantMap first = infos.value(0).toMap();
    QString entry = name() + " gg " + first.value("ZQCODE").toString();
    // Comparing as text accepts both the number 1 and the string "1".
    if (first.value("ZOOMFLAG").toString() == "1") entry += " zoom";
    log().append(entry);
}

void Child::OnPushVC(const QVariantMap& msg) { log().append(name() + " msg " + msg.value("MSGTYPE").toString()); }
void Child::viewDidAppear() { log().append(name() + " appear"); }
void Child::viewDidDisappear() { log().append(name() + " disappear"); }
void Child::changeScheme() { log().append(name() + " scheme"); }
void Child::SelectIndex(int index) { log().append(name() + QStringLiteral(" select %1").arg(index)); }
void Child::ResetViewSize() { log().append(name() + " resize"); }

void Child::send(const QVariantMap& msg) {
    // Without a message delegate the message is dropped silently.
    if (KivVCProtocol* parent = vcdelegate()) parent->OnPushVC(msg);
}

Host::Host(const std::string& frameItems) {
    // Must be written before FrameConfigInfo is made, which reads the layout from this home.
    m_home.write("syscfg/UIConfig.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><UI><Nav><Frame FirstItem=\"PAGE\">\n" +
                     frameItems + "\n</Frame></Nav></UI></Root>\n");
    m_layout = std::make_unique<FrameConfigInfo>();
    log().clear();
}

Host::~Host() = default;

std::unique_ptr<KivMacBaseViewController> Host::CreateViewControllerOfClass(const QString& className,
                                                                            const std::shared_ptr<KivItemInfo>& item,
                                                                            const std::optional<QVariantMap>&) {
    // A null child lets a test see how a screen copes with a class that has no view.
    if (missing.count(className)) return nullptr;
    return std::make_unique<Child>(className, this, item);
}

const char* const kGgComboItems = R"(
<Item ID="GGCOMBO" Template="Custom" Title="个股"/>
<Item ID="ZXZJLL" Template="Tab" Title="列表">
  <Item ID="L_ZXG" Type="ZXG" Title="自选股" RunTag="zxg"/>
  <Item ID="L_EMPTY" Type="HQMG" Title="空"/>
  <Item ID="L_SHAG" Type="HQMG" Title="上证A股" Zones="SHAG"/>
  <Item ID="L_HIS" Type="HQMG" Title="最近浏览" Zones="bk_history"/>
</Item>
<Item ID="GGINFO" Template="Tab" Title="资料">
  <Item ID="GI_NEWS" Type="LocalURL" Title="资讯" RunTag="news/stock.html"/>
</Item>
<Item ID="ZXGUNIT" Title="个股单元"/>
<Item ID="HQGGINFO" Template="Tab" Title="个股资料">
  <Item ID="HG_F10" Type="LocalURL" Title="F10" RunTag="f10/index.html"/>
</Item>
)";

QVariantMap message(const QString& type, const QVariantMap& extra) {
    QVariantMap msg = extra;
    // Inserted last, so type wins over a MSGTYPE already in extra.
    msg.insert("MSGTYPE", type);
    return msg;
}

QVariantMap security(const QString& code, int setcode) { return QVariantMap{{"ZQCODE", code}, {"ZQSETCODE", setcode}}; }

// Gives null for a null pointer as well as for a view that is not a Child.
Child* childOf(KivMacBaseViewController* child) { return dynamic_cast<Child*>(child); }

}  // namespace combotest
