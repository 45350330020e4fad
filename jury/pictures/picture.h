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
    bool planRead = false;   // the two starting counts were read
    std::vector<PerformerEvent> events;
    int64_t startLeft = 0, startRight = 0;
    std::vector<int> picks; // 0 or 1 for each entrance the check passed, in order
    // The microphones in each wing at the start (index 0) and after each
    // moment the check passed, by the check's own rule.
    std::vector<int64_t> leftCounts, rightCounts;
    int32_t failedMoment = 0; // from 1; 0 when the plan failed at no moment
    // On a presentation error, where the check's reading of the plan stopped:
    // 0 at a starting count, the moment of the entrance whose value it could
    // not take, one past the last event when more than blanks follows the
    // plan; -1 on any other verdict.
    int32_t readingStopped = -1;
    int64_t juryTotal = -1; // -1 without an answer file
};

// With its own style sheet, the picture stands alone; without it, it belongs
// in a page that holds pictureStyleSheet() once for all its pictures.
enum class Styled { No, Yes };

// The whole picture, the same bytes for the same facts.
std::string drawStage(const StagePicture& picture, Styled styled = Styled::Yes);

// The CSS that colours every picture drawn without its own.
std::string pictureStyleSheet();
