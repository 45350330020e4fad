// A picture of a test and a plan: the stage over time, drawn as SVG text.
// The facts come from the checker's own run (see planpicture.h); this part
// only draws them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/testdescription.h"

struct StagePicture {
    std::string verdictText; // UTF-8; empty when there is no jury's answer to judge against
    std::string comment;     // UTF-8
    bool testRead = false;   // events holds the whole test
    bool planRead = false;   // starts and picks hold the plan as far as the check read it
    std::vector<PerformerEvent> events;
    int64_t startLeft = 0, startRight = 0;
    std::vector<int> picks;   // 0 or 1 for each entrance read, in order
    int32_t failedMoment = 0; // from 1; 0 when the plan failed at no moment
    int64_t juryTotal = -1;   // -1 without an answer file
};

// At most this many lanes of performer bars: beyond them, bars share lanes
// and are drawn thinner, so that 3000 pairs stay readable and small.
inline constexpr int maxLanes = 120;

// The whole picture, the same bytes for the same facts.
std::string drawStage(const StagePicture& picture);
