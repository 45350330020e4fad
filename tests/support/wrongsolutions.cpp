#include "tests/support/wrongsolutions.h"

#include <algorithm>
#include <deque>
#include <set>

namespace {

constexpr size_t none = SIZE_MAX;

// One performer's time on stage: the events that begin and end it, and its
// wings (0 left, 1 right).
struct Stay {
    size_t entrance = 0, exit = none;
    int from = 0, to = 0;
    bool sings = false;

    bool crosses() const { return !sings && from != to; }
};

int wingOf(const PerformerEvent& event)
{
    return event.fromLeft ? 0 : 1;
}

// The stays in the order of their entrances, which is the order of the
// plan's values, and each event's stay.
std::vector<Stay> staysOf(const std::vector<PerformerEvent>& sequence, std::vector<size_t>& stayAt)
{
    std::vector<Stay> stays;
    std::vector<size_t> open(maxPerformer + 1, none);
    for (size_t t = 0; t < sequence.size(); t++) {
        const PerformerEvent& event = sequence[t];
        if (event.enters) {
            open[event.performer] = stays.size();
            stays.push_back({t, none, wingOf(event), wingOf(event), event.sings != 0});
        } else {
            stays[open[event.performer]].exit = t;
            stays[open[event.performer]].to = wingOf(event);
        }
        stayAt.push_back(open[event.performer]);
    }
    return stays;
}

Plan emptyPlan(size_t stays)
{
    return {0, 0, std::vector<int>(stays, 0)};
}

int64_t& startOf(Plan& plan, int wing)
{
    return wing == 0 ? plan.left : plan.right;
}

// A wing's count of free microphones after each number of events, 0 to E,
// with an addition over a range and the least over a range, each in
// O(log E): a segment tree whose node holds the least of its range and what
// was added to the whole of it.
class Counts {
public:
    explicit Counts(size_t positions) : size_(positions), least_(4 * positions, 0), added_(4 * positions, 0) {}

    void add(size_t from, size_t to, int64_t value) { add(1, 0, size_ - 1, from, to, value); }
    int64_t least(size_t from, size_t to) const { return least(1, 0, size_ - 1, from, to); }

private:
    static constexpr int64_t above = INT64_MAX / 2; // more than any count, and room to add to it

    void add(size_t node, size_t low, size_t high, size_t from, size_t to, int64_t value)
    {
        if (to < low || high < from)
            return;
        if (from <= low && high <= to) {
            least_[node] += value;
            added_[node] += value;
            return;
        }
        const size_t middle = (low + high) / 2;
        add(2 * node, low, middle, from, to, value);
        add(2 * node + 1, middle + 1, high, from, to, value);
        least_[node] = added_[node] + std::min(least_[2 * node], least_[2 * node + 1]);
    }
    int64_t least(size_t node, size_t low, size_t high, size_t from, size_t to) const
    {
        if (to < low || high < from)
            return above;
        if (from <= low && high <= to)
            return least_[node];
        const size_t middle = (low + high) / 2;
        return added_[node] +
               std::min(least(2 * node, low, middle, from, to), least(2 * node + 1, middle + 1, high, from, to));
    }

    size_t size_;
    std::vector<int64_t> least_, added_;
};

// The greedy that decides a carry only when a wing needs it. A singer takes
// a free microphone of his wing; when there is none, a performer who came
// across to that wing without one, and whose wing kept one free from his
// entrance up to now, is made to have carried one; failing that a
// microphone is added to the wing at the start. Which crossings it searches
// and in what order is the kind's; over every crossing, in any order, it is
// right: a carry takes one microphone from its wing from the carrier's
// entrance on, and whichever carrier is chosen, the other still serves a
// later need wherever the first one would have.
class LazyCarries {
public:
    LazyCarries(const std::vector<PerformerEvent>& sequence, const WrongSolution& solution)
        : solution_(solution), stays_(staysOf(sequence, stayAt_)),
          plan_(emptyPlan(stays_.size())), counts_{Counts(sequence.size() + 1), Counts(sequence.size() + 1)},
          last_(sequence.size())
    {
    }

    Plan run()
    {
        for (now_ = 0; now_ < last_; now_++) {
            const size_t stay = stayAt_[now_];
            const Stay& s = stays_[stay];
            if (s.entrance == now_ && s.sings) {
                sing(stay);
            } else if (s.exit == now_ && s.sings) {
                counts_[s.to].add(now_ + 1, last_, 1);
            } else if (s.exit == now_ && s.crosses()) {
                arrive(stay);
            }
        }
        return plan_;
    }

private:
    void sing(size_t stay)
    {
        const int wing = stays_[stay].from;
        if (counts_[wing].least(now_, now_) < 1) {
            const size_t carrier = carrierFor(wing);
            if (carrier != none) {
                carry(carrier);
            } else if (plan_.left + plan_.right < mostMicrophones()) {
                addMicrophones(wing, 1);
            }
        }
        counts_[wing].add(now_ + 1, last_, -1);
        plan_.picks[stay] = 1;
    }

    int64_t mostMicrophones() const { return solution_.kind == WrongKind::CapsTheTotal ? solution_.bound : INT64_MAX; }

    void addMicrophones(int wing, int64_t count)
    {
        startOf(plan_, wing) += count;
        counts_[wing].add(0, last_, count);
    }

    // His wing kept a microphone free from his entrance up to now.
    bool couldCarry(size_t stay) const
    {
        const Stay& s = stays_[stay];
        return counts_[s.from].least(s.entrance + 1, now_) >= 1;
    }

    void carry(size_t stay)
    {
        const Stay& s = stays_[stay];
        counts_[s.from].add(s.entrance + 1, last_, -1);
        counts_[s.to].add(s.exit + 1, last_, 1);
        plan_.picks[stay] = 1;
        forget(stay);
        if (solution_.kind == WrongKind::OneWingAtATime) {
            const int64_t lowest = counts_[s.from].least(0, now_);
            if (lowest < 0)
                addMicrophones(s.from, -lowest);
        }
    }

    // A crossing has ended: its performer is a candidate for his new wing.
    void arrive(size_t stay)
    {
        const int wing = stays_[stay].to;
        crossings_[wing].insert({now_, stay});
        if (solution_.kind != WrongKind::KeepsLatest)
            return;
        latest_[wing].push_back(stay);
        if (static_cast<int64_t>(latest_[wing].size()) > solution_.bound)
            forget(latest_[wing].front());
    }

    void forget(size_t stay)
    {
        const int wing = stays_[stay].to;
        crossings_[wing].erase({stays_[stay].exit, stay});
        auto kept = std::find(latest_[wing].begin(), latest_[wing].end(), stay);
        if (kept != latest_[wing].end())
            latest_[wing].erase(kept);
    }

    size_t carrierFor(int wing) const
    {
        switch (solution_.kind) {
        case WrongKind::LooksBack: {
            const bool bounded = solution_.boundedWing < 0 || solution_.boundedWing == wing;
            const size_t since = bounded ? now_ - std::min<size_t>(now_, static_cast<size_t>(solution_.bound)) : 0;
            return firstThatCouldCarry(crossings_[wing].lower_bound({since, 0}), crossings_[wing].end());
        }
        case WrongKind::KeepsLatest: return firstThatCouldCarry(latest_[wing].begin(), latest_[wing].end());
        case WrongKind::Foresees:
            return firstThatBeganSince(wing, now_ - std::min<size_t>(now_, static_cast<size_t>(solution_.bound)));
        case WrongKind::OneWingAtATime: return crossings_[wing].empty() ? none : crossings_[wing].rbegin()->second;
        case WrongKind::NeverCarries: return none;
        default: return firstThatCouldCarry(crossings_[wing].begin(), crossings_[wing].end());
        }
    }

    // The crossings into the wing that began at since or later, nearest
    // first: they end no earlier.
    size_t firstThatBeganSince(int wing, size_t since) const
    {
        const auto first = crossings_[wing].lower_bound({since, 0});
        for (auto c = crossings_[wing].end(); c != first;) {
            --c;
            if (stays_[c->second].entrance >= since && couldCarry(c->second))
                return c->second;
        }
        return none;
    }

    static size_t stayOf(size_t stay) { return stay; }
    static size_t stayOf(const std::pair<size_t, size_t>& crossing) { return crossing.second; }

    // The candidates from first (the farthest) to last (the nearest), tried
    // in the kind's order.
    template <typename Iterator>
    size_t firstThatCouldCarry(Iterator first, Iterator last) const
    {
        if (solution_.search == Search::FarthestFirst) {
            for (Iterator c = first; c != last; ++c)
                if (couldCarry(stayOf(*c)))
                    return stayOf(*c);
            return none;
        }
        for (Iterator c = last; c != first;)
            if (couldCarry(stayOf(*--c)))
                return stayOf(*c);
        return none;
    }

    const WrongSolution& solution_;
    std::vector<size_t> stayAt_;
    std::vector<Stay> stays_;
    Plan plan_;
    Counts counts_[2];
    size_t last_, now_ = 0;
    std::set<std::pair<size_t, size_t>> crossings_[2]; // by wing reached, not yet carried: (exit, stay)
    std::deque<size_t> latest_[2];                     // the same, in the order they ended
};

// A plain sweep in time that settles each non-singer at his entrance:
// always, or when the other wing runs short within the horizon.
class SettledAtEntrance {
public:
    SettledAtEntrance(const std::vector<PerformerEvent>& sequence, const WrongSolution& solution)
        : solution_(solution), stays_(staysOf(sequence, stayAt_)), plan_(emptyPlan(stays_.size()))
    {
    }

    Plan run()
    {
        for (size_t t = 0; t < stayAt_.size(); t++) {
            const size_t stay = stayAt_[t];
            const Stay& s = stays_[stay];
            if (s.entrance == t && s.sings) {
                if (free_[s.from] == 0) {
                    free_[s.from]++;
                    startOf(plan_, s.from)++;
                }
                free_[s.from]--;
                plan_.picks[stay] = 1;
            } else if (s.entrance == t && s.crosses() && free_[s.from] > 0 && takes(t, s)) {
                free_[s.from]--;
                plan_.picks[stay] = 1;
            } else if (s.exit == t && plan_.picks[stay] == 1) {
                free_[s.to]++;
            }
        }
        return plan_;
    }

private:
    bool takes(size_t t, const Stay& s) const
    {
        return solution_.kind == WrongKind::AlwaysCarries ||
               (runsShort(s.to, t, 0, s.exit) && !runsShort(s.from, t, -1, t)); // needed there, spared here
    }

    // The wing, with extra microphones, has a singer after `after` who finds
    // none within the horizon, as things stand: singers take and put back,
    // the carriers on stage deliver, no other non-singer takes one, and a
    // singer who finds none earlier brings one.
    bool runsShort(int wing, size_t t, int64_t extra, size_t after) const
    {
        int64_t count = free_[wing] + extra;
        const size_t end = std::min(stayAt_.size(), t + 1 + static_cast<size_t>(solution_.bound));
        for (size_t u = t + 1; u < end; u++) {
            const Stay& s = stays_[stayAt_[u]];
            if (s.entrance == u && s.sings && s.from == wing && --count < 0) {
                if (u > after)
                    return true;
                count = 0;
            }
            if (s.exit == u && s.to == wing && (s.sings || plan_.picks[stayAt_[u]] == 1))
                count++;
        }
        return false;
    }

    const WrongSolution& solution_;
    std::vector<size_t> stayAt_;
    std::vector<Stay> stays_;
    Plan plan_;
    int64_t free_[2] = {0, 0};
};

// A free microphone as the one sweep sees it.
struct Candidate {
    size_t since; // the event it became free at
    size_t stay;  // its carrier's, for those on approval and loose ones
    size_t exit;  // that carrier's exit
};

// The one sweep, with the faults of ApprovalFaults. A singer takes a
// resting microphone, else undoes the carry that ends last, else takes a
// loose one, else a new one; a crossing non-singer takes a resting one on
// approval, or takes over a carry that ends after his.
class ApprovalSweep {
public:
    ApprovalSweep(const std::vector<PerformerEvent>& sequence, const ApprovalFaults& faults)
        : events_(sequence), faults_(faults)
    {
    }

    Plan run()
    {
        std::vector<size_t> open(maxPerformer + 1), stayAt;
        for (size_t t = 0; t < events_.size(); t++) {
            if (events_[t].enters) {
                if (!faults_.firstEntrance || open[events_[t].performer] == 0)
                    open[events_[t].performer] = exitOf_.size() + 1;
                exitOf_.push_back(t);
            } else {
                exitOf_[open[events_[t].performer] - 1] = t;
            }
            stayAt.push_back(open[events_[t].performer] - 1);
        }
        plan_.picks.assign(exitOf_.size(), 0);
        from_.assign(exitOf_.size(), 0);
        holds_.assign(exitOf_.size(), Nothing);
        for (now_ = 0; now_ < events_.size(); now_++) {
            if (events_[now_].enters)
                enter(stayAt[now_], wing(now_));
            else
                leave(stayAt[now_], wing(now_));
        }
        return plan_;
    }

private:
    enum Holding { Nothing, Firmly, OnApproval };

    int wing(size_t t) const { return events_[t].fromLeft ? 0 : 1; }
    bool seen(const Candidate& c) const { return static_cast<int64_t>(now_ - c.since) <= faults_.lookBack; }

    void keep(std::vector<Candidate>& list, const Candidate& c)
    {
        list.push_back(c);
        if (static_cast<int64_t>(list.size()) > faults_.kept)
            list.erase(list.begin()); // forgotten: never used again
    }

    // The seen candidate best given up: the latest, or the one whose carrier leaves last.
    std::vector<Candidate>::iterator weakest(std::vector<Candidate>& list, bool byExit)
    {
        auto best = list.end();
        for (auto c = list.begin(); c != list.end(); ++c)
            if (seen(*c) && (best == list.end() || (byExit ? c->exit > best->exit : c->since > best->since)))
                best = c;
        return best;
    }

    bool takeResting(int w)
    {
        auto c = weakest(resting_[w], false);
        if (c == resting_[w].end())
            return false;
        resting_[w].erase(c);
        return true;
    }

    void undo(std::vector<Candidate>::iterator c, int w)
    {
        plan_.picks[c->stay] = 0;
        holds_[c->stay] = Nothing;
        onApproval_[w].erase(c);
    }

    bool undoCarry(int w)
    {
        auto c = weakest(onApproval_[w], faults_.undoLast);
        if (c == onApproval_[w].end())
            return false;
        undo(c, w);
        return true;
    }

    bool takeLoose(int w)
    {
        auto c = weakest(loose_, false);
        if (c == loose_.end())
            return false;
        plan_.picks[c->stay] = from_[c->stay] == w ? 0 : 1;
        loose_.erase(c);
        return true;
    }

    void serve(int w)
    {
        if (takeResting(w) || (faults_.looseFirst ? takeLoose(w) || undoCarry(w) : undoCarry(w) || takeLoose(w)))
            return;
        if (plan_.left + plan_.right < faults_.most)
            startOf(plan_, w)++;
    }

    void enter(size_t stay, int w)
    {
        from_[stay] = w;
        if (events_[now_].sings) {
            serve(w);
            plan_.picks[stay] = 1;
            holds_[stay] = Firmly;
            return;
        }
        if (faults_.carry == ApprovalFaults::Never || wing(exitOf_[stay]) == w)
            return;
        if (!takeResting(w)) {
            auto c = weakest(onApproval_[w], true);
            if (faults_.carry != ApprovalFaults::OnApproval || !faults_.takeOver || c == onApproval_[w].end() ||
                c->exit < exitOf_[stay])
                return;
            undo(c, w);
        }
        plan_.picks[stay] = 1;
        holds_[stay] = faults_.carry == ApprovalFaults::AtOnce ? Firmly : OnApproval;
        if (holds_[stay] == OnApproval)
            keep(onApproval_[w], {now_, stay, exitOf_[stay]});
    }

    void leave(size_t stay, int w)
    {
        if (holds_[stay] == Firmly)
            keep(resting_[w], {now_, stay, now_});
        if (holds_[stay] != OnApproval)
            return;
        std::vector<Candidate>& carriers = onApproval_[from_[stay]];
        auto c = std::find_if(carriers.begin(), carriers.end(), [&](const Candidate& k) { return k.stay == stay; });
        if (c == carriers.end())
            return; // forgotten: the carry stands, its microphone unseen
        carriers.erase(c);
        keep(loose_, {now_, stay, now_});
    }

    const std::vector<PerformerEvent>& events_;
    ApprovalFaults faults_;
    Plan plan_;
    size_t now_ = 0;
    std::vector<size_t> exitOf_;
    std::vector<int> from_;
    std::vector<Holding> holds_;
    std::vector<Candidate> resting_[2], onApproval_[2], loose_;
};

const char* searchName(Search search)
{
    return search == Search::NearestFirst ? "nearest first" : "farthest first";
}

} // namespace

WrongSolution looksBack(int64_t window, Search search)
{
    return {WrongKind::LooksBack,
            window,
            search,
            {},
            "looks back " + std::to_string(window) + " events, " + searchName(search)};
}

WrongSolution looksBackInto(int wing, int64_t window, Search search)
{
    WrongSolution solution = looksBack(window, search);
    solution.boundedWing = wing;
    solution.name += wing == 0 ? " into the left wing" : " into the right wing";
    return solution;
}

WrongSolution keepsLatest(int64_t candidates, Search search)
{
    return {WrongKind::KeepsLatest,
            candidates,
            search,
            {},
            "keeps the " + std::to_string(candidates) + " latest, " + searchName(search)};
}

WrongSolution foresees(int64_t horizon)
{
    return {WrongKind::Foresees, horizon, Search::NearestFirst, {}, "foresees " + std::to_string(horizon) + " events"};
}

WrongSolution foreseesAtEntrance(int64_t horizon)
{
    WrongSolution solution = foresees(horizon);
    solution.kind = WrongKind::ForeseesAtEntrance;
    solution.name += ", settled at the entrance";
    return solution;
}

WrongSolution wrongKind(WrongKind kind)
{
    const char* name = kind == WrongKind::NeverCarries    ? "never carries across"
                       : kind == WrongKind::AlwaysCarries ? "carries whenever it can"
                                                          : "one wing at a time";
    return {kind, 0, Search::NearestFirst, {}, name};
}

WrongSolution capsTheTotal(int64_t most)
{
    return {WrongKind::CapsTheTotal, most, Search::NearestFirst, {}, "counts " + std::to_string(most) + " at most"};
}

WrongSolution approval(const char* name, const ApprovalFaults& faults)
{
    return {WrongKind::Approval, 0, Search::NearestFirst, faults, std::string("one sweep, ") + name};
}

std::vector<WrongSolution> everyWrongSolution()
{
    std::vector<WrongSolution> all;
    for (Search search : {Search::NearestFirst, Search::FarthestFirst}) {
        for (int64_t window : {50, 100, 200, 300, 500, 1000, 2000})
            all.push_back(looksBack(window, search));
        for (int64_t candidates : {2, 4, 8, 16, 32, 64, 128, 256})
            all.push_back(keepsLatest(candidates, search));
    }
    for (int64_t horizon : {10, 100, 1000})
        all.push_back(foresees(horizon));
    for (int64_t horizon : {10, 100, 1000})
        all.push_back(foreseesAtEntrance(horizon));
    for (WrongKind kind : {WrongKind::NeverCarries, WrongKind::AlwaysCarries, WrongKind::OneWingAtATime})
        all.push_back(wrongKind(kind));
    for (int64_t most : {255, 1000})
        all.push_back(capsTheTotal(most));
    auto with = [](void (*change)(ApprovalFaults&)) {
        ApprovalFaults faults;
        change(faults);
        return faults;
    };
    all.push_back(approval("looks back 300 events", with([](ApprovalFaults& f) { f.lookBack = 300; })));
    all.push_back(approval("keeps the 32 latest", with([](ApprovalFaults& f) { f.kept = 32; })));
    all.push_back(approval("never carries across", with([](ApprovalFaults& f) { f.carry = ApprovalFaults::Never; })));
    all.push_back(
        approval("carries whenever it can", with([](ApprovalFaults& f) { f.carry = ApprovalFaults::AtOnce; })));
    all.push_back(approval("first carrier keeps it", with([](ApprovalFaults& f) { f.takeOver = false; })));
    all.push_back(approval("undoes the carry begun last", with([](ApprovalFaults& f) { f.undoLast = false; })));
    all.push_back(approval("takes the loose one first", with([](ApprovalFaults& f) { f.looseFirst = true; })));
    all.push_back(approval("ends the first stay", with([](ApprovalFaults& f) { f.firstEntrance = true; })));
    all.push_back(approval("counts 1000 at most", with([](ApprovalFaults& f) { f.most = 1000; })));
    return all;
}

Plan planOf(const WrongSolution& solution, const std::vector<PerformerEvent>& sequence)
{
    switch (solution.kind) {
    case WrongKind::ForeseesAtEntrance:
    case WrongKind::AlwaysCarries: return SettledAtEntrance(sequence, solution).run();
    case WrongKind::Approval: return ApprovalSweep(sequence, solution.faults).run();
    default: return LazyCarries(sequence, solution).run();
    }
}

Outcome outcomeOf(const std::vector<PerformerEvent>& sequence, const Plan& plan, int64_t least)
{
    if (plan.left + plan.right > least)
        return {plan.left + plan.right - least, false};
    int64_t wings[2] = {plan.left, plan.right};
    std::vector<bool> holds(maxPerformer + 1, false);
    size_t entrance = 0;
    for (const PerformerEvent& event : sequence) {
        int64_t& wing = wings[wingOf(event)];
        if (!event.enters) {
            wing += holds[event.performer] ? 1 : 0;
            continue;
        }
        const int picked = plan.picks[entrance++];
        holds[event.performer] = picked == 1;
        wing -= picked;
        if ((event.sings && picked == 0) || wings[0] < 0 || wings[1] < 0)
            return {0, true};
    }
    return {};
}
