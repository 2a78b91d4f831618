// The binding tables of the function families, one per file of this folder.
// function_library.cpp gathers them; see function_library.h for how a
// function is added.
#pragma once

#include "formula/function_library.h"

extern const CalcFunctionFamily g_operatorFunctions;          // operators.cpp
extern const CalcFunctionFamily g_priceTimeFunctions;         // price_time.cpp
extern const CalcFunctionFamily g_movingAverageFunctions;     // moving_average.cpp
extern const CalcFunctionFamily g_drawingFunctions;           // drawing.cpp
extern const CalcFunctionFamily g_costDistributionFunctions;  // cost_distribution.cpp
extern const CalcFunctionFamily g_turningPointFunctions;      // turning_points.cpp
extern const CalcFunctionFamily g_financeFunctions;           // finance.cpp
extern const CalcFunctionFamily g_level2SwingFunctions;       // level2_swing.cpp
extern const CalcFunctionFamily g_tradingFunctions;           // trading.cpp
extern const CalcFunctionFamily g_barPositionFunctions;       // bar_position.cpp
extern const CalcFunctionFamily g_windowExtremeFunctions;     // window_extreme.cpp
extern const CalcFunctionFamily g_referenceFunctions;         // reference.cpp
extern const CalcFunctionFamily g_signalShapingFunctions;     // signal_shaping.cpp
extern const CalcFunctionFamily g_priceRangeFunctions;        // price_range.cpp
extern const CalcFunctionFamily g_runConditionFunctions;      // run_condition.cpp
extern const CalcFunctionFamily g_securityTextFunctions;      // security_text.cpp
extern const CalcFunctionFamily g_indexBarsFunctions;         // index_bars.cpp
extern const CalcFunctionFamily g_logicChoiceFunctions;       // logic_choice.cpp
extern const CalcFunctionFamily g_mathematicsFunctions;       // mathematics.cpp
extern const CalcFunctionFamily g_statisticsFunctions;        // statistics.cpp
extern const CalcFunctionFamily g_stringFunctions;            // strings.cpp
