#include "marketrig/MarketHome.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace marketrig {

namespace {
QByteArray PortAttribute(int port) { return "Port=\"" + QByteArray::number(port) + "\""; }

// Replaces every `from` of the engine configuration by `to`.
QString Rewrite(const QString& homeFolder, const QByteArray& from, const QByteArray& to) {
    const QString path = homeFolder + QStringLiteral("syscfg/taapi.xml");
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return path + QStringLiteral(": ") + in.errorString();
    QByteArray xml = in.readAll();
    in.close();
    if (!xml.contains(from)) return path + QStringLiteral(": no ") + QString::fromLatin1(from);
    xml.replace(from, to);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size() || !out.commit())
        return path + QStringLiteral(": ") + out.errorString();
    return {};
}

}  // namespace

QString PointHomeAtQuotePort(const QString& homeFolder, int port) {
    return Rewrite(homeFolder, PortAttribute(kShippedQuotePort), PortAttribute(port));
}

QString PointHomeAtTradePort(const QString& homeFolder, int port) {
    return Rewrite(homeFolder, PortAttribute(kShippedTradePort), PortAttribute(port));
}

QString SetHomeJobTimeOut(const QString& homeFolder, int ms) {
    return Rewrite(homeFolder, QByteArrayLiteral(" JobTimeOut=\"30000\""),
                   " JobTimeOut=\"" + QByteArray::number(ms) + "\"");
}

QString DropTradingWebTabs(const QString& homeFolder) {
    const QString path = homeFolder + QStringLiteral("syscfg/UIConfig.xml");
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return path + QStringLiteral(": ") + in.errorString();
    QString layout = QString::fromUtf8(in.readAll());
    in.close();
    layout.remove(QRegularExpression(QStringLiteral(R"(<Item ID="(PT|XY)_[A-Z]+" Type="JyURL"[^>]*/>)")));
    QSaveFile out(path);
    const QByteArray bytes = layout.toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return path + QStringLiteral(": ") + out.errorString();
    return {};
}

}  // namespace marketrig
