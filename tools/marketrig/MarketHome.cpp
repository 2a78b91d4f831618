#include "marketrig/MarketHome.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace marketrig {

namespace {
QByteArray PortAttribute(int port) { return "Port=\"" + QByteArray::number(port) + "\""; }

QString Repoint(const QString& homeFolder, int shippedPort, int port) {
    const QString path = homeFolder + QStringLiteral("syscfg/taapi.xml");
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return path + QStringLiteral(": ") + in.errorString();
    QByteArray xml = in.readAll();
    in.close();
    const QByteArray shipped = PortAttribute(shippedPort);
    if (!xml.contains(shipped)) return path + QStringLiteral(": no host on port %1").arg(shippedPort);
    xml.replace(shipped, PortAttribute(port));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size() || !out.commit())
        return path + QStringLiteral(": ") + out.errorString();
    return {};
}

}  // namespace

QString PointHomeAtQuotePort(const QString& homeFolder, int port) { return Repoint(homeFolder, kShippedQuotePort, port); }

QString PointHomeAtTradePort(const QString& homeFolder, int port) { return Repoint(homeFolder, kShippedTradePort, port); }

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
