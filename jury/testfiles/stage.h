// Who is on stage, followed through a test's event lines as the jury means
// them: an entrance of a performer already on stage, an exit of one who is
// not, and a performer still on stage at the end, each found once.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "jury/testfiles/checkerreading.h"
#include "jury/testfiles/meaning.h"

// A fault of the stage, before it is told.
struct StageNote {
    enum class What { EntersOnStage, LeavesOffStage, NeverLeaves } what;
    const MeantEvent* event;
    int since; // the line of the entrance that put him on stage, or of his latest one; 0 for none
};

// Follows who is on stage. A line whose sign or performer cannot be told
// leaves someone's place unknown: the next fault it may explain is not told.
class Stage {
public:
    explicit Stage(const std::vector<TextLine>& lines) : lines_(lines) {}

    // The next event line; the stage keeps a pointer to it.
    void follow(const MeantEvent& event);

    // The performers still on stage, each unless a line not told explains him.
    std::vector<StageNote> finish();

    const std::vector<StageNote>& notes() const { return notes_; }

    // Every line told, and no fault.
    bool clean() const;

private:
    bool explained(int& lines);

    struct Entrance {
        int line;
        const MeantEvent* event;
    };

    const std::vector<TextLine>& lines_;
    std::map<int32_t, Entrance> onStage_;
    std::map<int32_t, int> latestEntrance_;
    std::set<int32_t> unsure_;
    int unknown_ = 0, unknownEntrances_ = 0, unknownExits_ = 0;
    std::vector<StageNote> notes_;
};
