/*
 * Builds command-line entries whose callbacks pass each value through readGeneratorOption into one
 * GeneratorOptions owned by the caller.
 */
#include "jury/testfiles/generatoroptions.h"

#include <cstdio>

#include "checker/testdescription.h"
#include "jury/common/cli.h"

namespace {

std::string decimal(double value)
{
    // %g drops trailing zeros, so a default of 0.5 shows as 0.5 and not 0.500000; its six
    // significant digits fit easily.
    char text[32];
    snprintf(text, sizeof text, "%g", value);
    return text;
}

Option generatorOption(const std::string& name, const std::string& value, const std::string& help,
                       GeneratorOptions& options)
{
    // The callback owns a copy of name but only refers to options, so that object must outlive the
    // returned entries.
    return {name, value, help, [name, &options](const char* text) {
                return readGeneratorOption(programName().c_str(), name.c_str(), text, options);
            }};
}

} // namespace

std::vector<Option> generatorOptions(GeneratorOptions& options, const std::string& shapeDefault)
{
    // The help quotes a fresh object's values, since options may already have been changed by the
    // caller.
    const GeneratorOptions defaults;
    const std::string share = ", a plain decimal fraction from 0 to 1 (default ";
    return {
        generatorOption("--singers", "SHARE",
                        "the share of entrances that sing" + share + decimal(defaults.singers) + ")", options),
        generatorOption("--crowd", "COUNT",
                        "the most performers on stage at once, 1 to " + std::to_string(maxPerformer) + " (default " +
                            std::to_string(defaults.crowd) + ")",
                        options),
        generatorOption("--left", "SHARE",
                        "the share of events at the left wing" + share + decimal(defaults.left) + ")", options),
        generatorOption("--shape", "NAME",
                        "what the test stresses, one of " + shapeNames(", ") + " (default " + shapeDefault + ")",
                        options),
    };
}
