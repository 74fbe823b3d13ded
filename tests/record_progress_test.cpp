// How far a run has got, told from its record: checked against the program
// itself, run on the first answers of a measurement with input ending
// there, so that the order of the fields is the dialogue's and nobody's
// copy of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/record_progress.h"
#include "tests/measurement_harness.h"

using namespace analysis;  // NOLINT: the file is all about it

namespace {

// 50 ft of RG-58 class cable, as the README's worked example reads it.
const std::vector<std::string> kExample = {"20", "19.308", "25.841", "",       "",
                                           "",   "49.576", "-6.924", "50.388", "-16.917",
                                           "50", "5",      "7.287"};

// The record after a run on the first count answers.
LineRecord RunOn(std::vector<std::string> answers, std::size_t count)
{
    answers.resize(count);
    return RunOnAnswers(answers);
}

// The stage of the last field the run set. Input ends after the answers
// given, so the later readings stay zero; after Rf2 that still makes a Zo,
// which the screen shows.
TEST(RecordProgress, StageFollowsTheAnswersTheDialogueTook)
{
    const struct {
        std::size_t answers;
        Stage reached;
    } cases[] = {
        {1, Stage::kF0},    {2, Stage::kFn},      {3, Stage::kFnplus2}, {6, Stage::kFnplus2},
        {7, Stage::kRf1},   {8, Stage::kXf1raw},  {9, Stage::kXf2raw},  {10, Stage::kXf2raw},
        {11, Stage::kFeet}, {12, Stage::kChoice}, {13, Stage::kRi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        const LineRecord line = RunOn(kExample, c.answers);
        EXPECT_EQ(StageReached(line, false), static_cast<int>(c.reached));
        for (std::size_t i = 0; i < RecordFieldCount(); ++i) {
            const RecordField& field = RecordFieldAt(i);
            EXPECT_EQ(FieldKnown(line, field, false), field.stage <= c.reached) << field.name;
        }
    }
    EXPECT_EQ(StageReached(LineRecord{}, false), -1);
}

// An Ri of zero is shown once the run has ended, though nothing after it
// tells.
TEST(RecordProgress, ZeroRiIsKnownAtTheEnd)
{
    std::vector<std::string> answers = kExample;
    answers.back() = "0";
    const LineRecord line = RunOn(answers, answers.size());
    EXPECT_EQ(StageReached(line, false), static_cast<int>(Stage::kChoice));
    EXPECT_EQ(StageReached(line, true), static_cast<int>(Stage::kRi));
    EXPECT_FALSE(LossCannotBeCalculated(line, true));
}

TEST(RecordProgress, WhatTheScreensSaidCannotBeCalculated)
{
    EXPECT_FALSE(ZoCannotBeCalculated(RunOn(kExample, kExample.size()), true));
    // A product of zero has no angle: the screen says Zo cannot be
    // calculated, and the program leaves Ro and Xo at zero.
    std::vector<std::string> no_zo = kExample;
    no_zo[6] = "0";
    no_zo[7] = "0";
    EXPECT_TRUE(ZoCannotBeCalculated(RunOn(no_zo, 11), false));
    EXPECT_FALSE(ZoCannotBeCalculated(RunOn(no_zo, 8), false));  // not asked yet

    std::vector<std::string> huge = kExample;
    huge[10] = "1e308";
    EXPECT_TRUE(VelocityFactorCannotBeCalculated(RunOn(huge, 11), false));
    EXPECT_FALSE(VelocityFactorCannotBeCalculated(RunOn(kExample, 11), false));

    std::vector<std::string> huge_ri = kExample;
    huge_ri[12] = "1e308";
    EXPECT_TRUE(LossCannotBeCalculated(RunOn(huge_ri, huge_ri.size()), true));
    EXPECT_FALSE(LossCannotBeCalculated(RunOn(kExample, kExample.size()), true));
}

}  // namespace
