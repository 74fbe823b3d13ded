// How far a run has got, from its record.
#include "analysis/record_progress.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "measurement/attenuation.h"

namespace analysis {

namespace {

#define COAXZO_FIELD(name, stage)                             \
    {                                                         \
#name, offsetof(LineRecord, name), true, Stage::stage \
    }
const RecordField kFields[] = {
    COAXZO_FIELD(f0, kF0),
    COAXZO_FIELD(fn, kFn),
    COAXZO_FIELD(fnplus2, kFnplus2),
    COAXZO_FIELD(n, kFnplus2),
    COAXZO_FIELD(flambda, kFnplus2),
    COAXZO_FIELD(length, kFnplus2),
    COAXZO_FIELD(degrees, kFnplus2),
    COAXZO_FIELD(f1, kFnplus2),
    COAXZO_FIELD(f2, kFnplus2),
    COAXZO_FIELD(Rf1, kRf1),
    COAXZO_FIELD(Xf1raw, kXf1raw),
    COAXZO_FIELD(Xf1, kXf1raw),
    COAXZO_FIELD(Rf2, kRf2),
    COAXZO_FIELD(Xf2raw, kXf2raw),
    COAXZO_FIELD(Xf2, kXf2raw),
    COAXZO_FIELD(R, kXf2raw),
    COAXZO_FIELD(X, kXf2raw),
    COAXZO_FIELD(Z, kXf2raw),
    COAXZO_FIELD(Ro, kXf2raw),
    COAXZO_FIELD(Xo, kXf2raw),
    COAXZO_FIELD(Feet, kFeet),
    COAXZO_FIELD(velf, kFeet),
    {"icase", offsetof(LineRecord, icase), false, Stage::kChoice},
    COAXZO_FIELD(waves, kChoice),
    COAXZO_FIELD(floss, kChoice),
    COAXZO_FIELD(Ri, kRi),
};
#undef COAXZO_FIELD

// The field's value, whatever its kind.
double ValueOf(const LineRecord& line, const RecordField& field)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&line) + field.offset;
    if (field.is_double) {
        double value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    std::int16_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The last answer the run read: at the end of a run it is known even when
// it was zero, as the screen has shown what the program made of it. The
// attenuation menu's answer counts only when it chose a case.
int LastAnswer(const LineRecord& line)
{
    if (line.icase > 0)
        return static_cast<int>(Stage::kRi);
    if (line.Feet != 0 || line.velf != 0)
        return static_cast<int>(Stage::kFeet);
    return -1;
}

}  // namespace

std::size_t RecordFieldCount()
{
    return std::size(kFields);
}

const RecordField& RecordFieldAt(std::size_t index)
{
    return kFields[index];
}

int StageReached(const LineRecord& line, bool ended)
{
    int reached = -1;
    for (const RecordField& field : kFields) {
        if (ValueOf(line, field) != 0)
            reached = std::max(reached, static_cast<int>(field.stage));
    }
    // A run that ended after the menu chose a case has read Ri, zero or not.
    if (ended)
        reached = std::max(reached, LastAnswer(line));
    return reached;
}

bool FieldKnown(const LineRecord& line, const RecordField& field, bool ended)
{
    return static_cast<int>(field.stage) <= StageReached(line, ended);
}

bool ZoCannotBeCalculated(const LineRecord& line, bool ended)
{
    return StageReached(line, ended) >= static_cast<int>(Stage::kXf2raw) && line.Ro == 0 &&
           line.Xo == 0;
}

bool VelocityFactorCannotBeCalculated(const LineRecord& line, bool ended)
{
    return StageReached(line, ended) >= static_cast<int>(Stage::kFeet) && line.velf == 0 &&
           line.Feet != 0;
}

bool LossCannotBeCalculated(const LineRecord& line, bool ended)
{
    return StageReached(line, ended) >= static_cast<int>(Stage::kRi) &&
           !std::isfinite(LossDbPer100Ft(line));
}

}  // namespace analysis
