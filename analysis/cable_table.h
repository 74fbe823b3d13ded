// Naming a cable from what was measured: its Zo, velocity factor and loss
// against a table of common lines (analysis/cables.csv).
#pragma once

#include <cstddef>
#include <vector>

namespace analysis {

struct CableRow {
    const char* name;
    double zo;               // nominal, ohms
    double measured_zo;      // what a window or ladder line measures; 0 when the nominal holds
    double velf;             // nominal velocity factor
    double db_10;            // matched loss, dB per 100 ft at 10 MHz
    double db_100;           // and at 100 MHz
    bool copper_clad_steel;  // loses far more than db_10 suggests below about 5 MHz
    const char* source;
};

// The Zo a cable of the row measures: its measured figure where the table
// gives one, else its nominal one.
inline double ZoMeasured(const CableRow& row)
{
    return row.measured_zo > 0 ? row.measured_zo : row.zo;
}

// The table, as the build wrote it from the data file.
std::size_t CableCount();
const CableRow& CableAt(std::size_t row);

// A row's matched loss at mhz, scaled as the square root of frequency from
// the nearer of its two figures.
double TableLoss(const CableRow& row, double mhz);

// How a measured cable compares with one row: each figure's difference as a
// fraction of the row's (the loss's not a number when no loss was measured),
// and whether all lie within the tolerances.
struct CableMatch {
    std::size_t row = 0;
    double zo_off = 0;
    double velf_off = 0;
    double loss_off = 0;
    double distance = 0;  // root sum of squares of each off over its tolerance
    bool close = false;
};

// Tolerances: Zo within 3 %, velocity factor within 3 %, loss within 25 %.
constexpr double kZoTolerance = 0.03;
constexpr double kVelfTolerance = 0.03;
constexpr double kLossTolerance = 0.25;

// The rows nearest to the measured figures, nearest first (at most count);
// loss_db is ignored when it or loss_mhz is not above zero.
std::vector<CableMatch> NearestCables(double zo, double velf, double loss_db, double loss_mhz,
                                      std::size_t count);

}  // namespace analysis
