// The quote core's "js-frame:" commands: a page in a web view asks for a
// quote screen by loading a URL
//   js-frame:<function>;;<x>;;<x>;;<command>;;<percent-encoded JSON array>
// whose first element names the screen ("gntype", "gnid", "gnname",
// "param1".."param3"). The answer is the message that opens the screen
// ("MSGTYPE", "PARAM0".."PARAM6", "PARMA7"), or none for anything else.
//
// "LoadLocalFile" hands a text file of the home folder's webApp folder to
// the page's script function instead and answers none; other files, and a
// function name that is not a plain identifier, are refused.
//
// Main thread only.
#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace kiv::quote {

struct WebCommandContext {
    // The recently viewed securities; none without a list.
    std::function<std::optional<QVariantList>()> reviews;
    // The securities of a fixed block; none for an unknown block.
    std::function<std::optional<QVariantList>(const QString& blockName)> fixBlock;
    // Runs the script in the page.
    std::function<void(const QString& script)> evaluate;
    // The home folder, ending with a slash.
    QString homeFolder;
};

std::optional<QVariantMap> HandleWebCommand(const QString& url, const WebCommandContext& context);

// True for a script identifier: a letter, "_" or "$", then also digits.
bool IsScriptIdentifier(const QString& name);

}  // namespace kiv::quote
