// What the main window asks of screens that other modules build: the
// single-stock composite screen takes a security to open
// (KivSwitchGgReceiver, in ui/common/KivVCProtocol.h), the keyboard
// spirit takes typed characters and a watch-list group, and the web page
// takes the page to show. The main window finds them by these interfaces;
// until their modules register them, the operations that need them do
// nothing.
#pragma once

#include <memory>

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "ui/common/KivVCProtocol.h"

class KivItemInfo;

class KivKeyGuyScreen {
public:
    virtual ~KivKeyGuyScreen() = default;
    virtual void setGroupName(const QString& group) = 0;
    // Empties the results, puts text into the search field and searches
    // when it is not empty.
    virtual void readyinput(const QString& text) = 0;
    // Adds text at the end of the search field, as if typed into it.
    virtual void continueinput(const QString& text) = 0;
};

class KivDetailWebScreen {
public:
    virtual ~KivDetailWebScreen() = default;
    virtual void ReInitItem(const std::shared_ptr<KivItemInfo>& item) = 0;
    virtual void InitWithGGInfos2(const QVariantList& infos) = 0;
};
