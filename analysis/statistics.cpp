// The few statistics the sweep's analysis takes.
#include "analysis/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace analysis {

// Reduces samples to a middle value, and paired samples to a least-squares line with a 95 % reach.
// FitLine fills a StraightLine in stages, means, slope, then scatter, and returns early once the
// points cannot support the next. PlusMinusAt and SlopeError work from those stored sums, with
// StudentT95 widening the reach when points are few.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    // Only the middle element needs its sorted place: 4, 1, 3, 2 gives index 2, so 3.
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double StudentT95(double dof)
{
    constexpr double kTable[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306,
                                 2.262,  2.228, 2.201, 2.179, 2.160, 2.145, 2.131};
    constexpr std::size_t kRows = sizeof kTable / sizeof kTable[0];
    if (dof < 1)
        return kTable[0];
    // A fractional dof drops to the row below, which errs wide: 2.7 takes 4.303.
    if (dof <= static_cast<double>(kRows))
        return kTable[static_cast<std::size_t>(dof) - 1];
    return 1.96 + 2.4 / dof;  // within 0.01 of the true value from 15 on
}

StraightLine FitLine(const std::vector<double>& x, const std::vector<double>& y)
{
    StraightLine line;
    const std::size_t count = std::min(x.size(), y.size());
    if (count == 0)
        return line;
    line.n = static_cast<double>(count);
    for (std::size_t i = 0; i < count; ++i) {
        line.mean_x += x[i] / line.n;
        line.mean_y += y[i] / line.n;
    }
    double sxy = 0;
    for (std::size_t i = 0; i < count; ++i) {
        line.sxx += (x[i] - line.mean_x) * (x[i] - line.mean_x);
        sxy += (x[i] - line.mean_x) * (y[i] - line.mean_y);
    }
    // Points all at one x leave sxx at 0, which would divide the slope by zero.
    if (count < 2 || !(line.sxx > 0))
        return line;
    line.fitted = true;
    line.slope = sxy / line.sxx;
    if (count < 3)
        return line;
    double left = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double miss = y[i] - line.At(x[i]);
        left += miss * miss;
    }
    line.scatter = std::sqrt(left / (line.n - 2));
    return line;
}

double StraightLine::PlusMinusAt(double x) const
{
    if (!fitted || n < 3)
        return 0;
    const double along = x - mean_x;
    // Narrowest at mean_x, widening either way; three points leave one degree of freedom, so the
    // multiple is 12.706.
    return StudentT95(n - 2) * scatter * std::sqrt(1 / n + along * along / sxx);
}

double StraightLine::SlopeError() const
{
    // Two points give 0 here because their scatter was never set, not because the slope is exact.
    return fitted ? scatter / std::sqrt(sxx) : 0;
}

}  // namespace analysis
