// A whole measurement run on typed answers, for the tests of what the page
// computes from the record the program leaves.
#pragma once

#include <string>
#include <vector>

#include "measurement/line_record.h"
#include "measurement/measurement_run.h"
#include "tests/console_harness.h"

// The record the program leaves after a run on these answers, one a line;
// input ends after the last.
inline LineRecord RunOnAnswers(const std::vector<std::string>& answers)
{
    std::string text;
    for (const std::string& answer : answers)
        text += answer + "\n";
    OpenConsoleOnFile(text);
    LineRecord line;
    RunMeasurement(line);
    CloseConsoleFiles();
    return line;
}
