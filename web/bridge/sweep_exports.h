// The kinds of rows the sweep questions hand back, so that the contract can
// name their items.
#pragma once

#include <vector>

enum class SweepRows {
    kRead,
    kImpedance,
    kResonance,
    kOpenShort,
    kAt,
    kOpenShortAt,
    kTime,
    kTimeFault,
    kTimeCurve,
    kTimePlan,
    kTimeOver,
};

// The items of one kind of row, in order.
const std::vector<const char*>& SweepRowNames(SweepRows kind);
