#include "web/page/WebPageAddress.h"

namespace kiv::web {

namespace {

QString Parameters(const WebPageAddressInput& input, bool bWithCode) {
    QString parameters = QStringLiteral("color=") + input.skinFolder;
    if (bWithCode) parameters += QStringLiteral("&code=#CODE#&setcode=#SETCODE#");
    return parameters + QStringLiteral("&qsid=%1&refresh=%2").arg(input.firmId).arg(input.refreshSeconds * 1000);
}

}  // namespace

QString WebPageAddressText(const WebPageAddressInput& input) {
    const QString separator = input.runTag.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
    const QString local = input.cachesFolder + QStringLiteral("/home/webApp/app/") + input.runTag + separator;
    QString address;
    if (input.type == QLatin1String("NetURL")) {
        address = input.runTag;
    } else if (input.type == QLatin1String("JyURL")) {
        address = local + Parameters(input, false);
    } else if (input.type == QLatin1String("LocalURL2")) {
        address = input.runTag + separator + Parameters(input, false);
    } else {
        address = local + Parameters(input, !input.code.isEmpty());
    }
    if (address.contains(QLatin1String("#CODE#")) && !input.code.isEmpty()) {
        address.replace(QLatin1String("#CODE#"), input.code);
        address.replace(QLatin1String("#SETCODE#"), QString::number(input.setcode));
    }
    return address;
}

std::int64_t WebPageFirmId(std::int32_t override, std::optional<std::uint64_t> mainClientFirm,
                           std::optional<std::uint64_t> currentFirm) {
    if (override >= 1) return override;
    if (mainClientFirm) return static_cast<std::int64_t>(*mainClientFirm);
    if (currentFirm) return static_cast<std::int64_t>(*currentFirm);
    return 0;
}

bool WebPageNeedsEncoding(const QString& address, const QString& strencode) {
    if (!strencode.isEmpty() && strencode != QLatin1String("100")) return true;
    for (const QChar c : address) {
        if (c.unicode() > 0x7F) return true;
    }
    return false;
}

QString WebPageEncoded(const QString& address) {
    return QString::fromLatin1(QUrl::toPercentEncoding(address, QByteArrayLiteral("!$&'()*+,-./:;=?@_~")));
}

QUrl WebPageUrl(const QString& address, const QString& strencode) {
    const QString text = WebPageNeedsEncoding(address, strencode) ? WebPageEncoded(address) : address;
    if (!text.startsWith(QLatin1Char('/'))) return QUrl(text, QUrl::TolerantMode);
    const qsizetype nQuery = text.indexOf(QLatin1Char('?'));
    QUrl url = QUrl::fromLocalFile(QUrl::fromPercentEncoding((nQuery < 0 ? text : text.left(nQuery)).toUtf8()));
    if (nQuery >= 0) url.setQuery(text.mid(nQuery + 1), QUrl::TolerantMode);
    return url;
}

}  // namespace kiv::web
