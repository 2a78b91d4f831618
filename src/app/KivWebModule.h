// The screens of the web, F10 and auxiliary-socket module that the view
// factory makes by class name. The view names that point at them come
// with the modules that name them ("F10" with the single-stock screens).
#pragma once

class KivScreenHost;

namespace KivWebModule {
void KivWebModule_Init(KivScreenHost& host);
}
