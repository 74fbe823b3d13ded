// Errors as mixtures of uniform pieces, and the share of their sum a width
// covers, worked out on a grid.
#include "analysis/error_mixtures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace analysis {

namespace {

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// A normal error whose 95 % reach is plus_minus, as a mixture of uniforms:
// a normal is the mixture of uniforms of half-widths a spread as a chi of
// three degrees of freedom; eight of its eighths stand for it (their
// mixture's 95 % lies within 1.5 % of the normal's). The sweeps' ± are of
// their noise, which is normal.
Mixture NormalError(double plus_minus)
{
    constexpr double kEighths[] = {0.6428, 0.9765, 1.2155, 1.4311, 1.6481, 1.8880, 2.1896, 2.7047};
    const double sigma = plus_minus / 1.96;
    Mixture mixture;
    for (double a : kEighths)
        mixture.push_back({1.0 / 8, 0, a * sigma});
    return mixture;
}

// How far from zero a mixture's error can lie; not a number if any of its
// pieces is unknown.
double Reach(const Mixture& mixture)
{
    double reach = 0;
    for (const Piece& piece : mixture) {
        const double farthest = std::fabs(piece.centre) + std::fabs(piece.half);
        if (!std::isfinite(farthest) || !std::isfinite(piece.weight))
            return kUnknown;
        reach = std::max(reach, farthest);
    }
    return reach;
}

// Worked out on a grid: each piece of a mixture is a running mean over its
// width, moved to its centre and weighed.
double CoveringWidth(const std::vector<Mixture>& errors, double shift, double share)
{
    // A half-width is a size: a negative one (a partial of either sign
    // times its step) is as wide as its magnitude.
    double reach = std::fabs(shift);
    for (const Mixture& error : errors)
        reach += Reach(error);
    if (!std::isfinite(reach))
        return kUnknown;
    if (reach == 0)
        return 0;
    constexpr long kCells = 512;
    const double cell = 2 * reach / kCells;
    const auto at = [](long i) { return static_cast<std::size_t>(i); };
    std::vector<double> density(at(kCells) + 1, 0);
    density[at(std::lround((shift + reach) / cell))] = 1;
    std::vector<double> running(at(kCells) + 2);
    std::vector<double> next(density.size());
    for (const Mixture& error : errors) {
        if (error.empty())
            continue;  // no error at all
        running[0] = 0;
        for (long i = 0; i <= kCells; ++i)
            running[at(i) + 1] = running[at(i)] + density[at(i)];
        // Pieces that fall on the same cells are one piece of their
        // weights together.
        std::vector<std::pair<std::pair<long, long>, double>> on_grid;
        on_grid.reserve(error.size());
        for (const Piece& piece : error)
            on_grid.push_back(
                {{std::lround(piece.centre / cell), std::lround(std::fabs(piece.half) / cell)},
                 piece.weight});
        std::sort(on_grid.begin(), on_grid.end());
        std::fill(next.begin(), next.end(), 0);
        for (std::size_t first = 0; first < on_grid.size();) {
            const auto [move, width] = on_grid[first].first;
            double weight = 0;
            for (; first < on_grid.size() && on_grid[first].first == std::pair(move, width);
                 ++first)
                weight += on_grid[first].second;
            for (long i = 0; i <= kCells; ++i) {
                const long low = std::max(0L, i - move - width);
                const long high = std::min(kCells, i - move + width);
                if (low > high)
                    continue;
                next[at(i)] += weight * (running[at(high) + 1] - running[at(low)]) /
                               static_cast<double>(2 * width + 1);
            }
        }
        density.swap(next);
    }
    // Widen around zero until the share is inside.
    const std::size_t middle = kCells / 2;
    double inside = density[middle];
    for (std::size_t step = 1; step <= middle; ++step) {
        if (inside >= share)
            return (static_cast<double>(step) - 0.5) * cell;
        inside += density[middle - step] + density[middle + step];
    }
    return reach;
}

double CoveringWidth(const std::vector<double>& half_widths, double shift, double share)
{
    std::vector<Mixture> errors;
    errors.reserve(half_widths.size());
    for (double half : half_widths)
        errors.push_back({{1, 0, half}});
    return CoveringWidth(errors, shift, share);
}

Mixture Scaled(const Mixture& mixture, double by)
{
    Mixture scaled = mixture;
    for (Piece& piece : scaled) {
        piece.centre *= by;
        piece.half *= by;
    }
    return scaled;
}

Mixture RunMiddleError(double run, double step, double run_doubt)
{
    if (!(step > 0))
        return {};
    if (!(run >= 0) || !std::isfinite(run))
        return {{1, 0, kUnknown}};
    // phi, the part of a step the run reaches past its whole steps, taken
    // at evenly spread places across what the run's doubt allows.
    const double blur = std::min(0.5, std::fabs(run_doubt) * run / step);
    constexpr int kPlaces = 16;
    Mixture error;
    for (int place = 0; place < kPlaces; ++place) {
        const double moved = blur * (2 * (place + 0.5) / kPlaces - 1);
        double phi = std::fmod(run / step + moved, 1.0);
        if (phi < 0)
            phi += 1;
        error.push_back({phi / kPlaces, 0, phi * step / 2});
        error.push_back({(1 - phi) / kPlaces, 0, (1 - phi) * step / 2});
    }
    return error;
}

}  // namespace analysis
