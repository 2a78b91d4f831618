// For the loaders that read a file front to back into their own records:
// the variants of a shipped file to read, and plain documents copied from
// the tree of a variant: the elements a reader of the tree selects, with
// the attribute values the tree gives them, and nothing else (no comments,
// texts, CDATA, references or DTD). A loader reads a variant as a tree
// reader would when it reads the variant and its copy alike.
#pragma once

#include <cctype>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "ui/platform/XmlDocument.h"

namespace kivtest {

inline std::string EscapedAttribute(const QString& value) {
    std::string out;
    for (const char c : value.toStdString()) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// <name a="..." ...>inner</name> with those of the attributes the node has.
inline std::string CopyElement(const kiv::platform::XmlNode& node, const std::string& name,
                               std::initializer_list<const char*> attributes, const std::string& inner = {}) {
    std::string out = '<' + name;
    for (const char* attribute : attributes) {
        const QString key = QString::fromLatin1(attribute);
        if (node.hasAttribute(key))
            out += ' ' + std::string(attribute) + "=\"" + EscapedAttribute(node.attribute(key)) + '"';
    }
    return out + '>' + inner + "</" + name + '>';
}

inline std::string ShippedText(const char* relative) {
    QFile file(QStringLiteral(KIV_SOURCE_DIR "/home/") + QString::fromLatin1(relative));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
    return file.readAll().toStdString();
}

inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct Variant {
    std::string note;
    std::optional<std::string> text;  // none: no file
};

inline void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.note; }

inline std::string VariantName(const ::testing::TestParamInfo<Variant>& info) {
    std::string name = info.param.note;
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The shipped file as it is, with comments and CDATA after every element,
// cut in half, and with an entity declared; an empty and a missing file;
// and the documents of the file's own cases.
inline std::vector<Variant> Variants(const char* shipped, std::vector<Variant> own) {
    const std::string text = ShippedText(shipped);
    const std::size_t body = text.find("?>") == std::string::npos ? 0 : text.find("?>") + 2;
    std::vector<Variant> variants{
        {"shipped", text},
        {"shipped with comments and CDATA", ReplaceAll(text, "/>", "/><!-- > --><![CDATA[<Node name=\"x\"/>]]>")},
        {"shipped cut in half", text.substr(0, text.size() / 2)},
        {"shipped declaring an entity", text.substr(0, body) + "<!DOCTYPE x [<!ENTITY e \"v\">]>" + text.substr(body)},
        {"empty", ""},
        {"missing", std::nullopt},
    };
    variants.insert(variants.end(), own.begin(), own.end());
    return variants;
}

inline std::optional<kiv::platform::XmlDocument> Tree(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto parsed = kiv::platform::XmlDocument::parse(QByteArray::fromStdString(*text));
    if (!parsed) return std::nullopt;
    return std::move(parsed).value();
}

}  // namespace kivtest
