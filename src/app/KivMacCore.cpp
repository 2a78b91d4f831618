/*
 * Fills two tables that together lead from a short item name to a screen. The view factory learns
 * how to build four container classes, and the delegate learns which class name each short name
 * stands for. The link between the two is the class name text, so the spelling must match on both
 * sides.
 */
#include "app/KivMacCore.h"

#include <array>
#include <utility>

#include "app/KivObserveViewController.h"
#include "app/KivScreenHost.h"
#include "app/KivScrollViewController.h"
#include "app/KivTabViewController.h"
#include "app/KivViewLayoutViewController.h"

void KivMacCore::KivMacCore_Init(KivScreenHost& delegate, const QVariant&) {
    KivViewFactory& factory = delegate.viewFactory();
    factory.RegisterViewClass(QStringLiteral("KivViewLayoutViewController"),
                              KivViewFactory::creatorOf<KivViewLayoutViewController>());
    factory.RegisterViewClass(QStringLiteral("KivTabViewController"),
                              KivViewFactory::creatorOf<KivTabViewController>());
    factory.RegisterViewClass(QStringLiteral("KivScrollViewController"),
                              KivViewFactory::creatorOf<KivScrollViewController>());
    factory.RegisterViewClass(QStringLiteral("KivObserveViewController"),
                              KivViewFactory::creatorOf<KivObserveViewController>());

    // Several names may share a class: "WEB" and "JYWEB" both lead to KivWebViewController. The
    // size must follow the list: too small fails to compile, too large leaves null pairs that
    // would be registered as empty names.
    static constexpr std::array<std::pair<const char*, const char*>, 14> kNames{{
        {"ZXG", "KivZXGViewController"},
        {"HQ", "KivMGViewController"},
        {"WEB", "KivWebViewController"},
        {"JYWEB", "KivWebViewController"},
        {"TAB", "KivTabViewController"},
        {"ViewLayout", "KivViewLayoutViewController"},
        {"VScroll", "KivScrollViewController"},
        {"ZXGCOMBO", "KivZxgComboController"},
        {"GGCOMBO", "KivGgComboController"},
        {"HQCOMBO", "KivHqComboController"},
        {"ZXCOMBO", "KivZxComboController"},
        {"PTJYCOMBO", "KivJyComboController"},
        {"XYJYCOMBO", "KivJyComboController"},
        {"GGINFOCOMBO", "KivGgInfoComboController"},
    }};
    // Only names are passed on here, so a class such as KivZXGViewController can have its creator
    // registered by another module.
    for (const auto& [name, className] : kNames)
        delegate.KivRegisterViewControllor(QString::fromLatin1(name), QString::fromLatin1(className));
}
