#include "jury/testfiles/generator.h"

#include <algorithm>
#include <cstring>
#include <functional>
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

// A round: count performers enter at the wing one after another, each
// leaving at once to the other wing.
void round(Script& script, bool left, int count, bool sings)
{
    for (int i = 0; i < count; i++)
        script.leave(script.enter(left, sings), !left);
}

// The sizes of one flight of the stair: its rounds' and its reserve's.
struct Steps {
    int size, reserve;

    int leastPairs() const { return 3 * (size + reserve); }
};

Steps stepsFor(Random& random, int pairs)
{
    const int unit = std::max(1, pairs / 100);
    return {1 + static_cast<int>(random.below(static_cast<size_t>(unit))),
            1 + unit / 4 + static_cast<int>(random.below(static_cast<size_t>(unit / 4 + 1)))};
}

// One flight of the stair, into the wing `left`, of at least
// steps.leastPairs() pairs. A first round there takes size + reserve
// microphones across, and at once reserve non-singers come back across,
// each able to carry one; then rounds of at most size singers take turns
// between the wings, each reusing the microphones the round before put
// down, and after each round at this wing non-singers cross from it while
// it has none free; the last round here has size + reserve singers. Its
// first size singers take what the round before brought; the reserve others
// need the carries at the start, and nothing else can serve them: no one
// else crosses into this wing, and the other wing's rounds take up all its
// microphones but the reserve, which could have been carried and rests
// there all along. The least total is size + reserve; a
// solution that misses the carries brings up to reserve new microphones.
// The carries end within the flight's first 2 (size + 2 reserve) events and
// are needed within its last 2 reserve, so a search back for a carrier over
// fewer events than lie between (all of the flight's but 2 size + 6 reserve)
// finds none, in whatever order it tries them, and so does one over half as
// many entrances; a horizon shorter than that sees no need to carry. The
// crossers who cannot carry, hundreds of them, come between, so a list of
// the latest candidates that the wings share loses the carriers too.
void flight(Script& script, Random& random, int pairs, bool left, const Steps& steps)
{
    const int size = steps.size, reserve = steps.reserve;
    round(script, left, size + reserve, true);
    round(script, !left, reserve, false);
    int middle = pairs - steps.leastPairs();
    while (middle >= 2) {
        const int turn = std::min(1 + static_cast<int>(random.below(static_cast<size_t>(size))), middle / 2);
        const int crossers =
            std::min(static_cast<int>(random.below(static_cast<size_t>(2 * size + 1))), middle - 2 * turn);
        round(script, !left, turn, true);
        round(script, left, turn, true);
        round(script, left, crossers, false);
        middle -= 2 * turn + crossers;
    }
    round(script, left, middle, false); // a pair left over: one more crosser who cannot carry
    round(script, !left, size, true);
    round(script, left, size + reserve, true);
}

// Stair: two flights, one into each wing, each of about half the pairs, so
// that each wing needs carries from about half the test back, whatever a
// solution does in the other: at 2700 pairs over 2300 events. Too few pairs
// for two flights make one, too few for one a single round.
void stair(Script& script, Random& random, int pairs)
{
    const Steps steps = stepsFor(random, pairs);
    const bool left = random.chance(0.5);
    const int first = pairs * (45 + static_cast<int>(random.below(11))) / 100;
    if (std::min(first, pairs - first) >= steps.leastPairs()) {
        flight(script, random, first, left, steps);
        return flight(script, random, pairs - first, !left, steps);
    }
    if (pairs >= steps.leastPairs())
        return flight(script, random, pairs, left, steps);
    round(script, left, pairs, true);
}

// An open nest: depth non-singers enter at the first wing one after
// another and leave to the other in reverse order, while singers who need a
// microphone there (pokes) enter between the first exits, and one singer
// enters at the first wing after the first exit. Only the carriers deepest
// in the nest, who leave first, can bring the pokes their microphones; the
// singer after the first exit must take one back from the carrier who
// leaves last of those holding one, not from the latest, and must not take
// one brought across already.
void openNest(Script& script, bool left, int depth, int holders, const std::function<void()>& poke)
{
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
}

// A blocked nest: depth - served carriers enter, then singers take every
// free microphone of the first wing across and pokes bring them back, then
// the last served carriers enter; all leave in reverse order, and only
// then come served pokes who need a microphone across. The carriers who
// entered before the first wing was emptied could not have kept one, and
// they leave last: the served who can carry lie behind all of them.
// Whoever tries the latest crossings first meets depth - served that cannot
// be used, so a search over fewer of them, in events or in candidates,
// finds none; and whoever takes the latest one without asking whether its
// wing could spare it takes one the first wing must buy.
void blockedNest(Script& script, bool left, int depth, int holders, int served, const std::function<void()>& poke)
{
    std::vector<size_t> carriers;
    for (int i = 0; i < depth - served; i++)
        carriers.push_back(script.enter(left, false));
    round(script, left, holders, true);
    for (int i = 0; i < holders; i++)
        poke();
    for (int i = 0; i < served; i++)
        carriers.push_back(script.enter(left, false));
    for (size_t i = carriers.size(); i-- > 0;)
        script.leave(carriers[i], !left);
    for (int i = 0; i < served; i++)
        poke();
}

// Nests, blocked and open in turn, the first a blocked one as deep as the
// crowd that serves one poke: pokes first put holders microphones in the
// first wing, and each nest leaves as many there as it found, so every nest
// asks the same again, and a solution that decides any of it by who came
// first pays for it. The first nest hides its one carrier who can serve
// behind crowd - 1 crossings that cannot be used (999 at a crowd of 1000).
void nests(Script& script, Random& random, int pairs, int crowd)
{
    const int holders = 3 + static_cast<int>(random.below(static_cast<size_t>(std::clamp(crowd - 4, 1, 30))));
    if (crowd < 4 || pairs < 3 * holders + 1)
        return walk(script, random, pairs, crowd, {0.5, 0.5, 0.5}, Leaving::LatestFirst);
    const bool left = random.chance(0.5);
    const std::function<void()> poke = [&] { script.leave(script.enter(!left, true), left); };
    for (int i = 0; i < holders; i++)
        poke();
    pairs -= holders;
    for (int nest = 0;; nest++) {
        bool blocked = nest % 2 == 0;
        const int served = nest == 0 ? 1 : 1 + static_cast<int>(random.below(static_cast<size_t>(holders)));
        if (blocked && std::min(crowd, pairs - 2 * holders - served) <= served)
            blocked = false;
        const int around = blocked ? 2 * holders + served : holders; // the pairs of a nest besides its carriers
        const int fewest = blocked ? served : holders;               // it has more carriers than that
        const int deepest = std::min(crowd, pairs - around);
        if (deepest <= fewest)
            break;
        const int depth =
            nest == 0 ? deepest : fewest + 1 + static_cast<int>(random.below(static_cast<size_t>(deepest - fewest)));
        if (blocked)
            blockedNest(script, left, depth, holders, served, poke);
        else
            openNest(script, left, depth, holders, poke);
        pairs -= depth + around;
    }
    for (; pairs > 0; pairs--) // silent visitors, who change nothing: the surplus of a wrong plan stays unused
        script.leave(script.enter(left, false), left);
}

// Long stays: a few performers enter at the start and leave at the end,
// their songs and wings as the options ask, while the others climb one
// flight of the stair (see flight) into a wing the seed chooses. The
// stayers' microphones are held, or carried on approval, through the whole
// test, and the flight's carries are needed from nearly the whole test
// back: at 2100 pairs about 4000 events, 2000 entrances.
void longStays(Script& script, Random& random, int pairs, const GeneratorOptions& options)
{
    const int most = std::min({options.crowd - 1, pairs / 2, 40});
    const int stayers =
        most >= 1 ? (most + 1) / 2 + static_cast<int>(random.below(static_cast<size_t>(most / 2 + 1))) : 0;
    std::vector<size_t> stays;
    for (int i = 0; i < stayers; i++)
        stays.push_back(script.enter(random.chance(options.left), random.chance(options.singers)));
    const Steps steps = stepsFor(random, pairs - stayers);
    const bool left = random.chance(0.5);
    if (pairs - stayers >= steps.leastPairs())
        flight(script, random, pairs - stayers, left, steps);
    else
        round(script, left, pairs - stayers, true);
    for (size_t i = stays.size(); i > 0; i--) {
        std::swap(stays[i - 1], stays[random.below(i)]);
        script.leave(stays[i - 1], random.chance(options.left));
    }
}

// Large answer: singers who mostly enter at one wing and leave to the
// other, so that microphones pile up where few are needed: totals in the
// thousands. Once the pile has grown, a sixth of the pairs are non-singers
// who come back across one after another, each able to carry one from the
// pile to where the singers need it: a list of the latest candidates
// shorter than that forgets the first of them before the singers ask, and
// a window of fewer than twice as many events lets them slip out. They
// come while the stage is empty, and the walk after them still reaches the
// crowd; with too few pairs for both there are none.
void largeAnswer(Script& script, Random& random, int pairs, int crowd)
{
    const bool left = random.chance(0.5);
    const Shares shares{left ? 0.95 : 0.05, left ? 0.05 : 0.95, 1};
    const int carriers = pairs / 6;
    if (pairs - carriers < crowd)
        return walk(script, random, pairs, crowd, shares, Leaving::Anyone);
    const int before = std::min((pairs - carriers) * 2 / 5, pairs - carriers - crowd);
    walk(script, random, before, crowd, shares, Leaving::Anyone);
    round(script, !left, carriers, false);
    walk(script, random, pairs - carriers - before, crowd, shares, Leaving::Anyone);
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
    case Shape::LargeAnswer: return largeAnswer(script, random, pairs, crowd);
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
