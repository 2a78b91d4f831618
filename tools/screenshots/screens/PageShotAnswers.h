// What the web page screenshots share: a desk's answer in the text the
// trading session hands to pages, answers delivered on the next turn of
// the event loop as the session bridge does, and a wait on a page's
// script condition.
#pragma once

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QWebEnginePage>

#include "SessionManager/bridge/BridgeRecords.h"
#include "loopback/tcloopback.h"

namespace kivshots {

inline QString AnswerText(const CTcLoopbackResult& result) {
    QString text = QStringLiteral("%1|%2|%3\r\n")
                       .arg(result.m_nReturn)
                       .arg(result.m_rows.size())
                       .arg(QString::fromStdString(result.m_strMessage));
    for (const WORD wField : result.m_fields) text += QStringLiteral("F%1|F%1|0|").arg(wField);
    text += QStringLiteral("\r\n");
    for (const auto& row : result.m_rows) {
        for (const std::string& value : row) text += QString::fromStdString(value) + QLatin1Char('|');
        text += QStringLiteral("\r\n");
    }
    return text;
}

inline void AnswerLater(const SessionCallParam& callBack, const QVariantMap& answer) {
    QTimer::singleShot(0, [callBack, answer] {
        if (callBack.Sel) callBack.Sel(answer, callBack.Param);
    });
}

inline bool PageHolds(QWebEnginePage& page, const QString& condition) {
    bool bHolds = false;
    bool bAnswered = false;
    QEventLoop loop;
    page.runJavaScript(condition, [&](const QVariant& value) {
        bHolds = value.toBool();
        bAnswered = true;
        loop.quit();
    });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    if (!bAnswered) loop.exec();
    return bHolds;
}

}  // namespace kivshots
