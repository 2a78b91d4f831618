// The headers every test program precompiles once for all its sources: the
// library set of its layer, GoogleTest, and QtTest where the program runs
// Qt.
#pragma once

#include "library.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#if __has_include(<QTest>)
#include <QTest>
#endif
