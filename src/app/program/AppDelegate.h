// The program's application delegate: all its behaviour is KivAppDelegate's.
#pragma once

#include "app/KivAppDelegate.h"

class AppDelegate final : public KivAppDelegate {};
