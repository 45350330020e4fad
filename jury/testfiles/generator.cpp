#include "jury/testfiles/generator.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "checker/testdescription.h"
#include "jury/common/cli.h"
#include "jury/common/text.h"
#include "textutil/shorttext.h"

namespace {

// In the order of Shape.
constexpr const char* shapeTable[] = {"random",   "stair",       "nest",       "long-stays",  "re-entries",
                                      "one-wing", "all-singers", "no-singers", "large-answer"};
static_assert(std::size(shapeTable) == static_cast<size_t>(Shape::LargeAnswer) + 1, "a name for every shape");

// splitmix64: small, fast and the same on every platform, unlike the
// standard library's distributions.
struct Random {
    uint64_t state;

    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    size_t below(size_t bound) { return static_cast<size_t>(next() % bound); }
    bool chance(double share) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < share; }
};

// One event as a shape writes it. Stays (an entrance and its exit) are
// numbered as they begin; performers are given to them afterwards.
struct Step {
    bool enters;
    size_t stay;
    bool left;
    bool sings;
};

struct Script {
    std::vector<Step> steps;
    size_t stays = 0;
    int performers = maxPerformer; // how many the stays are shared among, at least the crowd

    size_t enter(bool left, bool sings)
    {
        steps.push_back({true, stays, left, sings});
        return stays++;
    }
    void leave(size_t stay, bool left) { steps.push_back({false, stay, left, false}); }
};

struct Shares {
    double enterLeft, leaveLeft, sings;
};

enum class Leaving { Anyone, LatestFirst };

// Performers come and go by chance, at most crowd on stage, until entrances
// have entered and everyone has left. Entrances are likelier than exits
// until the crowd is first reached, and forced when just enough are left to
// reach it, so the stage holds crowd at once whenever entrances allow.
void walk(Script& script, Random& random, int entrances, int crowd, const Shares& shares, Leaving leaving)
{
    std::vector<size_t> onStage;
    bool reached = false;
    while (entrances > 0 || !onStage.empty()) {
        const int room = crowd - static_cast<int>(onStage.size());
        const bool enter = entrances > 0 && room > 0 &&
                           (onStage.empty() || (!reached && entrances <= room) || random.chance(reached ? 0.5 : 0.75));
        if (enter) {
            bool left = random.chance(shares.enterLeft);
            onStage.push_back(script.enter(left, random.chance(shares.sings)));
            entrances--;
        } else {
            size_t pick = leaving == Leaving::LatestFirst ? onStage.size() - 1 : random.below(onStage.size());
            script.leave(onStage[pick], random.chance(shares.leaveLeft));
            onStage[pick] = onStage.back();
            onStage.pop_back();
        }
        reached = reached || static_cast<int>(onStage.size()) == crowd;
    }
}

Shares asked(const GeneratorOptions& options)
{
    return {options.left, options.left, options.singers};
}

// Stair: rounds of singers, the wings taking turns; in each round every
// singer enters at the round's wing and leaves at once to the other. A
// microphone put down in one round is taken up only in the next round at
// that wing, about two rounds' events later, and every one of them is: a
// solution that looks back a bounded way for a microphone to reuse, or
// keeps only a few free ones in view, brings new ones each round, hundreds
// above the least total.
void stair(Script& script, Random& random, int pairs)
{
    const int rounds = 2 + static_cast<int>(random.below(3));
    bool left = random.chance(0.5);
    for (int round = 0; round < rounds; round++, left = !left) {
        const int share = pairs / (rounds - round);
        int size = round + 1 == rounds
                       ? pairs
                       : share - share / 4 + static_cast<int>(random.below(static_cast<size_t>(share / 2 + 1)));
        size = std::min(size, pairs);
        pairs -= size;
        for (int i = 0; i < size; i++)
            script.leave(script.enter(left, true), !left);
    }
}

// Nests: non-singers who enter at one wing one after another and leave to
// the other in reverse order, while singers who need a microphone there
// enter between the first exits, and one singer enters at the first wing in
// the middle. Only the carriers deepest in the nest, who leave first, can
// bring the singers their microphones; the singer in the middle must take
// one back from the carrier who leaves last of those holding one, not from
// the latest, and must not take one brought across already. Each nest
// leaves as many microphones in the first wing as it found, so every nest
// asks the same again, and a solution that decides any of this by who came
// first pays for it.
void nests(Script& script, Random& random, int pairs, int crowd)
{
    const int holders = 3 + static_cast<int>(random.below(static_cast<size_t>(std::clamp(crowd - 4, 1, 30))));
    if (crowd < 4 || pairs < 3 * holders + 1)
        return walk(script, random, pairs, crowd, {0.5, 0.5, 0.5}, Leaving::LatestFirst);
    const bool left = random.chance(0.5);
    auto poke = [&] { script.leave(script.enter(!left, true), left); }; // a singer across, leaving to the first wing
    for (int i = 0; i < holders; i++)
        poke();
    pairs -= holders;
    while (pairs >= 2 * holders + 1) {
        const int deepest = std::min({crowd, pairs - holders, 2 * holders + 10});
        const int depth = holders + 1 + static_cast<int>(random.below(static_cast<size_t>(deepest - holders)));
        std::vector<size_t> carriers;
        for (int i = 0; i < depth; i++)
            carriers.push_back(script.enter(left, false));
        for (int i = 0; i < depth; i++) {
            script.leave(carriers[carriers.size() - 1 - static_cast<size_t>(i)], !left);
            if (i == 0)
                script.leave(script.enter(left, true), left);
            if (i + 1 < holders)
                poke();
        }
        pairs -= depth + holders;
    }
    for (; pairs > 0; pairs--) // silent visitors, who change nothing: the surplus of a wrong plan stays unused
        script.leave(script.enter(left, false), left);
}

// Long stays: a few performers enter near the start and leave near the end
// while the others come and go around them. Their microphones are held, or
// carried on approval, through thousands of events: when a wing runs short,
// the carry to undo is the one that ends last, not the one begun last, and
// a carry begun long ago is still there to undo.
void longStays(Script& script, Random& random, int pairs, const GeneratorOptions& options)
{
    const int most = std::min({options.crowd / 2, pairs / 2, 40});
    const int stayers = most >= 1 ? 1 + static_cast<int>(random.below(static_cast<size_t>(most))) : 0;
    Script around;
    walk(around, random, pairs - stayers, options.crowd - stayers, asked(options), Leaving::Anyone);
    const size_t events = around.steps.size();
    std::vector<std::vector<Step>> before(events + 1); // the stayers' events, by the step they come before
    for (int i = 0; i < stayers; i++) {
        size_t stay = around.stays + static_cast<size_t>(i);
        before[random.below(events / 10 + 1)].push_back(
            {true, stay, random.chance(options.left), random.chance(options.singers)});
        before[events - random.below(events / 10 + 1)].push_back({false, stay, random.chance(options.left), false});
    }
    for (size_t i = 0; i <= events; i++) {
        script.steps.insert(script.steps.end(), before[i].begin(), before[i].end());
        if (i < events)
            script.steps.push_back(around.steps[i]);
    }
    script.stays = around.stays + static_cast<size_t>(stayers);
}

void shape(Shape shape, Script& script, Random& random, int pairs, const GeneratorOptions& options)
{
    const int crowd = options.crowd;
    switch (shape) {
    // Random: performers come and go by chance up to the crowd, with the
    // shares of singers and of the left wing asked for.
    case Shape::Random: return walk(script, random, pairs, crowd, asked(options), Leaving::Anyone);
    case Shape::Stair: return stair(script, random, pairs);
    case Shape::Nest: return nests(script, random, pairs, crowd);
    case Shape::LongStays: return longStays(script, random, pairs, options);
    // Re-entries: a handful of performers come and go hundreds of times
    // each, so whatever a solution keeps by performer number must be renewed
    // at each entrance, and an exit belongs to the latest entrance alone.
    case Shape::ReEntries: {
        const int few = 1 + static_cast<int>(random.below(static_cast<size_t>(std::min(crowd, 5))));
        script.performers = few + static_cast<int>(random.below(3));
        return walk(script, random, pairs, few, asked(options), Leaving::Anyone);
    }
    // One wing: every event at the wing the seed chooses; the other wing's
    // count is 0, and nothing can be carried across.
    case Shape::OneWing: {
        const double side = random.chance(0.5) ? 1 : 0;
        return walk(script, random, pairs, crowd, {side, side, options.singers}, Leaving::Anyone);
    }
    // All singers: no choice to make, each microphone reused as it comes
    // back. No singers: the least total is 0.
    case Shape::AllSingers: return walk(script, random, pairs, crowd, {options.left, options.left, 1}, Leaving::Anyone);
    case Shape::NoSingers: return walk(script, random, pairs, crowd, {options.left, options.left, 0}, Leaving::Anyone);
    // Large answer: singers who mostly enter at one wing and leave to the
    // other, so that microphones pile up where few are needed: totals in the
    // thousands.
    case Shape::LargeAnswer: {
        const double side = random.chance(0.5) ? 0.9 : 0.1;
        return walk(script, random, pairs, crowd, {side, 1 - side, 1}, Leaving::Anyone);
    }
    }
}

// The script as an input file: each stay gets a performer who is off stage,
// and the performers, numbered in the order they first appear, are
// renumbered 1 to N in a random order.
std::string render(const Script& script, Random& random, int pairs)
{
    std::vector<int> offStage(static_cast<size_t>(script.performers)), performerOf(script.stays);
    for (size_t i = 0; i < offStage.size(); i++)
        offStage[i] = static_cast<int>(i);
    std::vector<int> firstSeen(offStage.size(), 0);
    int seen = 0;
    for (const Step& step : script.steps) {
        if (!step.enters) {
            offStage.push_back(performerOf[step.stay]);
            continue;
        }
        size_t pick = random.below(offStage.size());
        int performer = offStage[pick];
        offStage[pick] = offStage.back();
        offStage.pop_back();
        performerOf[step.stay] = performer;
        if (firstSeen[static_cast<size_t>(performer)] == 0)
            firstSeen[static_cast<size_t>(performer)] = ++seen;
    }
    std::vector<int> number(static_cast<size_t>(seen) + 1);
    for (int i = 1; i <= seen; i++)
        number[static_cast<size_t>(i)] = i;
    for (int i = seen; i > 1; i--)
        std::swap(number[static_cast<size_t>(i)], number[1 + random.below(static_cast<size_t>(i))]);
    std::string text = std::to_string(seen) + " " + std::to_string(pairs) + "\r\n";
    for (const Step& step : script.steps) {
        int performer = number[static_cast<size_t>(firstSeen[static_cast<size_t>(performerOf[step.stay])])];
        text += bytesOf(step.enters ? entranceSign : exitSign) + " " + std::to_string(performer) + " " +
                bytesOf(step.left ? leftWing : rightWing);
        if (step.enters)
            text += " " + bytesOf(step.sings ? singsWord : silentWord);
        text += "\r\n";
    }
    return text;
}

} // namespace

std::string generateTest(uint64_t seed, int pairs, const GeneratorOptions& options)
{
    Random random{seed};
    GeneratorOptions within = options;
    within.crowd = std::clamp(options.crowd, 1, static_cast<int>(maxPerformer));
    Script script;
    shape(options.shape.value_or(Shape::Random), script, random, pairs, within);
    return render(script, random, pairs);
}

std::string shapeNames(const char* separator)
{
    std::string names;
    for (const char* name : shapeTable)
        names += (names.empty() ? "" : separator) + std::string(name);
    return names;
}

Shape mixedShape(uint64_t i, uint64_t count)
{
    // The largest test stays a random one, the classic test of its size.
    constexpr Shape mix[] = {Shape::Random,    Shape::Stair,   Shape::Nest,       Shape::LongStays, Shape::LargeAnswer,
                             Shape::ReEntries, Shape::OneWing, Shape::AllSingers, Shape::NoSingers};
    return mix[(count - i) % std::size(mix)];
}

bool readGeneratorOption(const char* tool, const char* name, const char* value, GeneratorOptions& options)
{
    uint64_t crowd;
    if (strcmp(name, "--singers") == 0)
        return parseShare(value, options.singers) || badArgument(tool, name, value);
    if (strcmp(name, "--left") == 0)
        return parseShare(value, options.left) || badArgument(tool, name, value);
    if (strcmp(name, "--shape") == 0) {
        for (size_t i = 0; i < std::size(shapeTable); i++)
            if (strcmp(value, shapeTable[i]) == 0) {
                options.shape = static_cast<Shape>(i);
                return true;
            }
        return badArgument(tool, name, value);
    }
    if (strcmp(name, "--crowd") != 0)
        return badArgument(tool, "option", name);
    if (!parseCount(value, 1, maxPerformer, crowd))
        return badArgument(tool, name, value);
    options.crowd = static_cast<int>(crowd);
    return true;
}
