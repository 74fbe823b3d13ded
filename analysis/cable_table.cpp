// Naming a cable from what was measured.
#include "analysis/cable_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis/cable_table_data.h"

namespace {

// Splits text at each separator. (No stream library: the page carries every
// byte the program links, and streams would double it.)
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::vector<CableRow> ReadTable()
{
    std::vector<CableRow> rows;
    bool header = true;
    for (const std::string& line : Split(kCableTableCsv, '\n')) {
        if (line.empty() || line[0] == '#')
            continue;
        if (header) {  // the column names
            header = false;
            continue;
        }
        // No field holds a comma.
        const std::vector<std::string> fields = Split(line, ',');
        if (fields.size() < 6)
            continue;
        CableRow row;
        row.name = fields[0];
        row.zo = std::strtod(fields[1].c_str(), nullptr);
        row.velf = std::strtod(fields[2].c_str(), nullptr);
        row.db_10 = std::strtod(fields[3].c_str(), nullptr);
        row.db_100 = std::strtod(fields[4].c_str(), nullptr);
        row.source = fields[5];
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

const std::vector<CableRow>& CableTable()
{
    static const std::vector<CableRow> table = ReadTable();
    return table;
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
    std::vector<CableMatch> matches;
    const std::vector<CableRow>& table = CableTable();
    for (std::size_t at = 0; at < table.size(); ++at) {
        const CableRow& row = table[at];
        CableMatch match;
        match.row = at;
        match.zo_off = zo / row.zo - 1;
        match.velf_off = velf / row.velf - 1;
        match.loss_off = with_loss ? loss_db / TableLoss(row, loss_mhz) - 1 : std::nan("");
        const double zo_part = match.zo_off / kZoTolerance;
        const double velf_part = match.velf_off / kVelfTolerance;
        const double loss_part = with_loss ? match.loss_off / kLossTolerance : 0;
        match.distance =
            std::sqrt(zo_part * zo_part + velf_part * velf_part + loss_part * loss_part);
        match.close =
            std::fabs(zo_part) <= 1 && std::fabs(velf_part) <= 1 && std::fabs(loss_part) <= 1;
        matches.push_back(match);
    }
    std::stable_sort(matches.begin(), matches.end(), [](const CableMatch& a, const CableMatch& b) {
        return a.distance < b.distance;
    });
    if (matches.size() > count)
        matches.resize(count);
    return matches;
}
