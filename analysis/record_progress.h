// How far a run has got, told from its record as the dialogue leaves it:
// which fields hold what the screens have shown, and which results the
// screens said cannot be calculated. The page's panel shows a field only
// once the console has shown it.
//
// Pure functions of the record: nothing is read, printed or stored.
#pragma once

#include <cstddef>

#include "measurement/line_record.h"

namespace analysis {

// The answers of a run, in the order the dialogue asks for them; each
// stage also stands for the fields the program computes right after it.
enum class Stage {
    kF0,
    kFn,
    kFnplus2,  // and the electrical length, f1 and f2
    kRf1,
    kXf1raw,
    kRf2,
    kXf2raw,  // and Zo
    kFeet,    // and the velocity factor
    kChoice,  // the half wavelengths for the loss, and its frequency
    kRi,
};

// One field of the record, with its offset, and the stage that sets it.
struct RecordField {
    const char* name;
    std::size_t offset;
    bool is_double;  // else a 16-bit integer
    Stage stage;
};

// The record's fields that the page reads, in the order the dialogue sets
// them.
std::size_t RecordFieldCount();
const RecordField& RecordFieldAt(std::size_t index);

// The last stage at which the record holds something, or -1 before f0: a
// reading of zero is known once a later one arrives. At the end of a run
// the last answer counts too, even a zero.
int StageReached(const LineRecord& line, bool ended);

// Whether the field has been shown on the screens.
bool FieldKnown(const LineRecord& line, const RecordField& field, bool ended);

// What the screens said cannot be calculated: the program leaves Zo and the
// velocity factor at zero then, and the loss is not a finite number.
bool ZoCannotBeCalculated(const LineRecord& line, bool ended);
bool VelocityFactorCannotBeCalculated(const LineRecord& line, bool ended);
bool LossCannotBeCalculated(const LineRecord& line, bool ended);

}  // namespace analysis
