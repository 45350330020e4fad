/*
 * Keeps a map of performers on stage and compares each event with it, noting contradictions. Lines
 * that can't be fully told are counted, and each count can excuse one later fault. Events must
 * come in line order, with finish called once at the end, as it spends the same counts.
 */
#include "jury/testfiles/stage.h"

void Stage::follow(const MeantEvent& event)
{
    const int line = lines_[event.line].number;
    if (!event.knownPerformer) {
        (event.kind == Kind::Entrance ? unknownEntrances_ : event.kind == Kind::Exit ? unknownExits_ : unknown_)++;
        return;
    }
    const int32_t performer = event.performer;
    if (event.kind == Kind::Unknown) {
        // His place is now unknown: his next event goes unchecked, and finish won't report him.
        unsure_.insert(performer);
        onStage_.erase(performer);
        return;
    }
    const bool enters = event.kind == Kind::Entrance;
    auto on = onStage_.find(performer);
    // erase returns 1 for an unsure performer, and this event settles his place again.
    if (unsure_.erase(performer) == 0) {
        // explained comes last in the condition, so a count is spent only on a real contradiction.
        if (enters && on != onStage_.end() && !explained(unknownExits_))
            notes_.push_back({StageNote::What::EntersOnStage, &event, on->second.line});
        // For a performer who never entered, the lookup inserts 0, meaning no entrance.
        if (!enters && on == onStage_.end() && !explained(unknownEntrances_))
            notes_.push_back({StageNote::What::LeavesOffStage, &event, latestEntrance_[performer]});
    }
    if (enters) {
        onStage_[performer] = {line, &event};
        latestEntrance_[performer] = line;
    } else {
        onStage_.erase(performer);
    }
}

std::vector<StageNote> Stage::finish()
{
    std::vector<StageNote> stillOn;
    // The map runs by ascending number: with 3 and 7 left and one unknown exit, 3 is excused and 7
    // reported.
    for (const auto& [performer, entrance] : onStage_)
        if (!explained(unknownExits_))
            stillOn.push_back({StageNote::What::NeverLeaves, entrance.event, entrance.line});
    return stillOn;
}

bool Stage::clean() const
{
    return notes_.empty() && unknown_ + unknownEntrances_ + unknownExits_ == 0 && unsure_.empty();
}

// One line not told that may explain a fault, taken from those of the kind
// asked for while any is left, else from those whose sign is unknown.
bool Stage::explained(int& lines)
{
    int& pool = lines > 0 ? lines : unknown_;
    if (pool == 0)
        return false;
    pool--;
    return true;
}
