// The K-line module: registers the K-line item page (KivFxtViewController,
// made for "FXT" items) with the view factory, its hosts opening the
// program's indicator chooser, history time-share window and ex-rights
// list; installs the K-line host the time-share pages hold (their
// K-line half) and the formula web editor the indicator chooser opens.
#pragma once

class KivScreenHost;

void KivFxtModule_Init(KivScreenHost& host);
