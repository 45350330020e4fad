#include "jury/testfiles/generator.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "checker/testdescription.h"
#include "jury/common/cli.h"
#include "jury/common/text.h"
#include "textutil/shorttext.h"

namespace {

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

} // namespace

std::string generateTest(uint64_t seed, int pairs, const GeneratorOptions& options)
{
    Random random{seed};
    const size_t crowd = static_cast<size_t>(std::clamp(options.crowd, 1, static_cast<int>(maxPerformer)));
    std::vector<int> offStage, onStage;
    for (int performer = maxPerformer; performer >= 1; performer--)
        offStage.push_back(performer);
    std::set<int> seen;
    std::string lines;
    int entrancesLeft = pairs;
    while (entrancesLeft > 0 || !onStage.empty()) {
        bool enter = entrancesLeft > 0 && (onStage.empty() || (onStage.size() < crowd && random.chance(0.5)));
        std::vector<int>& from = enter ? offStage : onStage;
        size_t pick = random.below(from.size());
        int performer = from[pick];
        from[pick] = from.back();
        from.pop_back();
        (enter ? onStage : offStage).push_back(performer);
        seen.insert(performer);
        lines += bytesOf(enter ? entranceSign : exitSign) + " " + std::to_string(performer) + " " +
                 bytesOf(random.chance(options.left) ? leftWing : rightWing);
        if (enter) {
            lines += " " + bytesOf(random.chance(options.singers) ? singsWord : silentWord);
            entrancesLeft--;
        }
        lines += "\r\n";
    }
    return std::to_string(seen.size()) + " " + std::to_string(pairs) + "\r\n" + lines;
}

bool readGeneratorOption(const char* tool, const char* name, const char* value, GeneratorOptions& options)
{
    uint64_t crowd;
    if (strcmp(name, "--singers") == 0)
        return parseShare(value, options.singers) || badArgument(tool, name, value);
    if (strcmp(name, "--left") == 0)
        return parseShare(value, options.left) || badArgument(tool, name, value);
    if (strcmp(name, "--crowd") != 0)
        return badArgument(tool, "option", name);
    if (!parseCount(value, 1, maxPerformer, crowd))
        return badArgument(tool, name, value);
    options.crowd = static_cast<int>(crowd);
    return true;
}
