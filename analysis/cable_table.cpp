// Naming a cable from what was measured.
#include "analysis/cable_table.h"

#include <cmath>

#include "analysis/cable_rows.h"

namespace analysis {

std::size_t CableCount()
{
    return sizeof kCableRows / sizeof kCableRows[0];
}

const CableRow& CableAt(std::size_t row)
{
    return kCableRows[row];
}

double TableLoss(const CableRow& row, double mhz)
{
    // Conductor loss, which rises as the square root of frequency, is most
    // of it at HF and VHF; the figure nearer in frequency is scaled.
    if (mhz < std::sqrt(10.0 * 100.0))
        return row.db_10 * std::sqrt(mhz / 10);
    return row.db_100 * std::sqrt(mhz / 100);
}

std::vector<CableMatch> NearestCables(double zo, double velf, double loss_db, double loss_mhz,
                                      std::size_t count)
{
    const bool with_loss = loss_db > 0 && loss_mhz > 0;
    std::vector<CableMatch> nearest;
    for (std::size_t at = 0; at < CableCount(); ++at) {
        const CableRow& row = CableAt(at);
        CableMatch match;
        match.row = at;
        match.zo_off = zo / ZoMeasured(row) - 1;
        match.velf_off = velf / row.velf - 1;
        match.loss_off = with_loss ? loss_db / TableLoss(row, loss_mhz) - 1 : std::nan("");
        const double zo_part = match.zo_off / kZoTolerance;
        const double velf_part = match.velf_off / kVelfTolerance;
        const double loss_part = with_loss ? match.loss_off / kLossTolerance : 0;
        match.distance =
            std::sqrt(zo_part * zo_part + velf_part * velf_part + loss_part * loss_part);
        match.close =
            std::fabs(zo_part) <= 1 && std::fabs(velf_part) <= 1 && std::fabs(loss_part) <= 1;
        // Kept in order as they come, nearest first; a tie keeps table order.
        std::size_t place = nearest.size();
        while (place > 0 && !(nearest[place - 1].distance <= match.distance))
            --place;
        if (place < count) {
            nearest.insert(nearest.begin() + static_cast<std::ptrdiff_t>(place), match);
            if (nearest.size() > count)
                nearest.pop_back();
        }
    }
    return nearest;
}

}  // namespace analysis
