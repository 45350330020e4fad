// Wrong solutions that look right, by kind: greedies a contestant could
// write from the problem statement, each wrong by one fault. A kind with a
// bound (a look-back, a list of candidates, a horizon, a cap) is a family
// over that bound, and with a bound that covers the test it is right, but
// for ForeseesAtEntrance. A test set is strong when every member of every
// kind fails on some test of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jury/solving/solver.h"

enum class WrongKind {
    // A singer who finds his wing empty looks for a performer who came
    // across to it without a microphone and could have carried one: his
    // wing of entrance kept one free from his entrance up to now. The search
    // runs over the crossings that ended in the last `bound` events...
    LooksBack,
    // ...or over the `bound` latest of them, kept in a list per wing that
    // drops its oldest when it overflows.
    KeepsLatest,
    // A non-singer who crosses takes a microphone only when the other wing
    // runs short within `bound` events of his entrance: the greedy above,
    // but over the crossings that began in the last `bound` events.
    Foresees,
    // The same, settled at his entrance by looking ahead as things stand:
    // he takes one when his wing has one free, the other wing would find
    // itself empty after his exit within `bound` events, and his own would
    // not within them. Wrong however far it looks: a later carrier may have
    // served better, and what he takes cannot be given back.
    ForeseesAtEntrance,
    NeverCarries,  // no non-singer ever takes a microphone
    AlwaysCarries, // a non-singer who crosses takes one whenever his wing has one free
    // Each wing on its own: a wing that runs short takes the microphone of
    // the performer who came across to it last, without asking whether his
    // wing could spare it then; that wing, short in its turn, adds one.
    OneWingAtATime,
    // Right, but it counts `bound` microphones at most: a singer who needs
    // one more takes one as if it were there.
    CapsTheTotal,
    // The one sweep of solve with a fault (see ApprovalFaults below).
    Approval,
};

// The order in which a bounded search tries its candidates.
enum class Search { NearestFirst, FarthestFirst };

// The faults of the one sweep that decides each non-singer's choice when it
// matters: it keeps the microphones resting in each wing, the crossing
// non-singers on stage who took one on approval (the carry undone if their
// wing needs it back) and the loose microphones of such carriers who have
// left (good in either wing). Without a fault it is right.
struct ApprovalFaults {
    int64_t lookBack = INT64_MAX; // how many events back a free microphone is still seen
    int64_t kept = INT64_MAX;     // how many free microphones each list keeps, the latest
    enum { Never, OnApproval, AtOnce } carry = OnApproval;
    bool takeOver = true;       // a later carrier who leaves sooner takes the microphone over
    bool undoLast = true;       // undo the carry that ends last, not the one begun last
    bool looseFirst = false;    // take a loose microphone before undoing a carry
    bool firstEntrance = false; // an exit ends the performer's first stay (a map's insert keeps the first)
    int64_t most = INT64_MAX;   // microphones it can count; one more is taken as there
};

struct WrongSolution {
    WrongKind kind;
    int64_t bound = 0; // for the kinds that have one
    Search search = Search::NearestFirst;
    ApprovalFaults faults; // for WrongKind::Approval
    std::string name;      // "looks back 300 events, nearest first"
    int boundedWing = -1;  // LooksBack: 0 or 1 when only carries into that wing are bounded
};

WrongSolution looksBack(int64_t window, Search search);
WrongSolution looksBackInto(int wing, int64_t window, Search search); // unbounded into the other wing
WrongSolution keepsLatest(int64_t candidates, Search search);
WrongSolution foresees(int64_t horizon);
WrongSolution foreseesAtEntrance(int64_t horizon);
WrongSolution wrongKind(WrongKind kind); // the kinds without a bound
WrongSolution capsTheTotal(int64_t most);
WrongSolution approval(const char* name, const ApprovalFaults& faults);

// Every kind, each with the bounds it is tried at.
std::vector<WrongSolution> everyWrongSolution();

// Its plan for a well-formed test; the plan may fail the check.
Plan planOf(const WrongSolution& solution, const std::vector<PerformerEvent>& sequence);

// How the checker ends on a plan, given the least total as the jury's: it
// first refuses a plan that places more microphones, then replays it and
// fails it at a singer without a microphone or a wing short of one.
struct Outcome {
    int64_t above = 0;  // the plan's total above the least, when it is refused for that
    bool fails = false; // the replay fails
    bool ok() const { return above == 0 && !fails; }
};
Outcome outcomeOf(const std::vector<PerformerEvent>& sequence, const Plan& plan, int64_t least);
