// The few statistics the sweep's analysis takes: a median, Student's t, and
// a straight line fitted by least squares with the 95 % reach of what it
// reads.
//
// Pure functions of their numbers.
#pragma once

#include <vector>

namespace analysis {

// The middle of values (the upper one of an even count); 0 for none.
double Median(std::vector<double> values);

// Student's t for 95 % two-sided with dof degrees of freedom: the
// standard error's multiple that covers 95 % when the scatter is itself
// found from a few points.
double StudentT95(double dof);

// A straight line y = mean_y + slope (x - mean_x) through n points by least
// squares, with their scatter about it over the n − 2 degrees of freedom it
// leaves. fitted is false with fewer than two points or all at one x, and
// then only the means are set.
struct StraightLine {
    bool fitted = false;
    double n = 0;
    double mean_x = 0, mean_y = 0;
    double slope = 0;
    double sxx = 0;      // the sum of (x − mean_x)^2
    double scatter = 0;  // 0 with fewer than three points

    // The line at x.
    double At(double x) const
    {
        return mean_y + slope * (x - mean_x);
    }
    // How far the line's value at x may be off, 95 %, from the points'
    // scatter (0 with fewer than three points).
    double PlusMinusAt(double x) const;
    // The slope's own standard error.
    double SlopeError() const;
};
StraightLine FitLine(const std::vector<double>& x, const std::vector<double>& y);

}  // namespace analysis
