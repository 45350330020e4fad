// The smallest total by one sweep in time that settles each non-singer's
// choice only when it matters.
//
// A singer must take a microphone. A non-singer who leaves to the wing he
// came from gains nothing by taking one; one who crosses may carry one from
// his wing to the other. The sweep keeps, for each wing, the microphones
// resting there; the crossing non-singers on stage who took one from it,
// "on approval": the microphone counts as never taken if that wing needs it
// back, and as carried if it is needed across; and the microphones of
// crossing non-singers who have left with one on approval, "loose": each
// stands in either wing, whichever asks first. An entrance that finds
// nothing to take adds one microphone to its wing's starting count.
//
// - A singer takes, at his wing, the least useful microphone that serves
//   him: a resting one; else the one on approval whose carrier leaves last
//   (his carry is undone); else a loose one; else a new one.
// - A crossing non-singer takes a resting microphone on approval; if there
//   is none, he takes over the one on approval whose carrier leaves last,
//   when that carrier leaves after him (that carry is undone); else nothing.
// - At an exit a singer's microphone rests in the wing left to; one on
//   approval becomes loose.
//
// Why this is the least total: run any plan that passes alongside. Pair
// each microphone the plan has at the moment (resting in a wing, or carried
// towards one by a non-singer) with one of the sweep's that can serve every
// entrance it can serve; a singer's pairs with the same singer's. Then the
// sweep's starting count so far plus the plan's unpaired microphones never
// exceeds the plan's total: at the start all the plan's are unpaired. The
// sweep's microphones that can serve a wing now form a chain, each able to
// do all that the ones before it can: resting there, on approval from there
// leaving late to early, loose. When the plan's singer takes a paired
// microphone, its partner is in that chain, so the sweep adds none; it takes
// the weakest, and that one's partner moves to the stronger one left free.
// When he takes an unpaired one, the sweep may add one: the sum stays. When
// the plan's non-singer carries a paired microphone across, it keeps a
// partner that reaches the other wing no later: the carry the sweep makes or
// takes over, or the partner it had, which the sweep leaves alone only when
// that one is loose or on approval leaving no later than he does. At the end
// the plan's total bounds the sweep's.
//
// Bound: each event costs O(log E) in the ordered sets of carriers on
// approval, so a test of E events takes O(E log E) time and O(E) memory
// (E at most 6000), whatever its shape.
#include "jury/solving/solver.h"

#include <iterator>
#include <set>
#include <utility>

namespace {

constexpr size_t none = SIZE_MAX;

// One performer's time on stage.
struct Stay {
    size_t exit = none;   // the event that ends it
    int from = 0, to = 0; // wings: 0 left, 1 right
    bool sings = false;
};

int wingOf(const PerformerEvent& event)
{
    return event.fromLeft ? 0 : 1;
}

// The stays in the order of their entrances, and each event's stay.
std::vector<Stay> staysOf(const std::vector<PerformerEvent>& sequence, std::vector<size_t>& stayAt)
{
    std::vector<Stay> stays;
    std::vector<size_t> open(maxPerformer + 1, none);
    for (size_t time = 0; time < sequence.size(); time++) {
        const PerformerEvent& event = sequence[time];
        if (event.enters) {
            open[event.performer] = stays.size();
            stays.push_back({none, wingOf(event), 0, event.sings != 0});
        } else {
            Stay& stay = stays[open[event.performer]];
            stay.exit = time;
            stay.to = wingOf(event);
        }
        stayAt.push_back(open[event.performer]);
    }
    return stays;
}

class Sweep {
public:
    explicit Sweep(const std::vector<Stay>& stays) : stays_(stays), plan_{0, 0, std::vector<int>(stays.size(), 0)} {}

    void enter(size_t stay)
    {
        const Stay& s = stays_[stay];
        if (s.sings) {
            serve(s.from);
            plan_.picks[stay] = 1;
        } else if (s.from != s.to) {
            takeOnApproval(stay);
        }
    }

    void leave(size_t stay)
    {
        const Stay& s = stays_[stay];
        if (s.sings) {
            resting_[s.to]++;
        } else if (onApproval_[s.from].erase({s.exit, stay}) == 1) {
            loose_.push_back(stay);
        }
    }

    Plan plan() const { return plan_; } // loose microphones left stay where they were taken

private:
    // A singer at wing takes the weakest microphone there, or a new one.
    void serve(int wing)
    {
        if (resting_[wing] > 0) {
            resting_[wing]--;
        } else if (!onApproval_[wing].empty()) {
            onApproval_[wing].erase(std::prev(onApproval_[wing].end())); // that carry is undone
        } else if (!loose_.empty()) {
            size_t carrier = loose_.back();
            loose_.pop_back();
            plan_.picks[carrier] = stays_[carrier].from == wing ? 0 : 1;
        } else {
            (wing == 0 ? plan_.left : plan_.right)++;
        }
    }

    void takeOnApproval(size_t stay)
    {
        std::set<std::pair<size_t, size_t>>& carriers = onApproval_[stays_[stay].from];
        if (resting_[stays_[stay].from] > 0) {
            resting_[stays_[stay].from]--;
        } else if (!carriers.empty() && std::prev(carriers.end())->first > stays_[stay].exit) {
            carriers.erase(std::prev(carriers.end()));
        } else {
            return;
        }
        carriers.insert({stays_[stay].exit, stay});
    }

    const std::vector<Stay>& stays_;
    Plan plan_;
    int64_t resting_[2] = {0, 0};
    std::set<std::pair<size_t, size_t>> onApproval_[2]; // by wing taken from: (exit, stay)
    std::vector<size_t> loose_;
};

} // namespace

Plan solve(const std::vector<PerformerEvent>& sequence)
{
    std::vector<size_t> stayAt;
    std::vector<Stay> stays = staysOf(sequence, stayAt);
    Sweep sweep(stays);
    for (size_t time = 0; time < sequence.size(); time++) {
        if (sequence[time].enters)
            sweep.enter(stayAt[time]);
        else
            sweep.leave(stayAt[time]);
    }
    return sweep.plan();
}

std::string planText(const Plan& plan)
{
    std::string text = std::to_string(plan.left) + " " + std::to_string(plan.right) + "\r\n";
    for (size_t i = 0; i < plan.picks.size(); i++)
        text += (plan.picks[i] ? "1" : "0") + std::string(i % 40 == 39 || i + 1 == plan.picks.size() ? "\r\n" : " ");
    return text;
}

std::string answerText(const Plan& plan)
{
    return std::to_string(plan.left + plan.right) + "\r\n";
}
