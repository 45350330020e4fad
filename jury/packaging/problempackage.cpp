/*
 * Lays out, writes, inspects and clears a package folder, and builds its problem.yaml text. One
 * static tree of folder names and file-name tests describes what belongs in a package; the
 * emptiness check and the removal both walk it recursively, so they agree on which files are the
 * program's own. The writing functions use the same name constants but not the tree, so a new file
 * has to be added in both places. Functions that touch folders return false at the first failure
 * and undo nothing.
 */
#include "jury/packaging/problempackage.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "jury/common/validatorflags.h"
#include "jury/packaging/setlayout.h"

namespace {

const std::string problemFile = "problem.yaml";
const std::string dataFolder = "data", sampleFolder = "sample", secretFolder = "secret";
const std::string outputValidators = "output_validators", inputValidators = "input_validators";
// The one validator of each kind, in a folder of this name.
const std::string validatorFolder = "microphones";
const std::string buildFile = "build", runFile = "run", validatorFile = "validate";

// The judge runs build before run; both validators come ready.
const std::string doNothingBuild = "#!/bin/sh\n"
                                   "# Nothing to build: run is ready as it is.\n"
                                   "exit 0\n";
// The path comes from $0, so validate is found beside run whatever the working directory is; exec
// makes its exit status the script's own.
const std::string inputValidatorRun = "#!/bin/sh\n"
                                      "# The test on standard input: 42 when it is well-formed, 43 with its\n"
                                      "# faults on standard error when it is not.\n"
                                      "exec \"$(dirname \"$0\")/validate\" --icpc\n";

bool endsWith(const std::string& text, const std::string& end)
{
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Strips the ending and tests what is left: "01.ans" gives "01" and passes, while "1.in" and ".in"
// fail for having fewer than two digits.
bool isPackageTestFile(const std::string& name)
{
    for (const std::string& end : {inputEnd, packageAnswerEnd})
        if (endsWith(name, end))
            return isTestNumber(name.substr(0, name.size() - end.size()));
    return false;
}

// What prepare writes into a folder of the package, and the folders in it.
struct PackagePart {
    std::string name;
    // Tells by bare name whether a file directly in this folder is one prepare writes; subfolders
    // are described in folders instead.
    std::function<bool(const std::string&)> ours;
    std::vector<PackagePart> folders;
};

std::function<bool(const std::string&)> oneOf(std::vector<std::string> names)
{
    // The names are captured by value, since the returned function outlives this call. With an
    // empty list it accepts nothing, which suits folders that hold only folders.
    return [names](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
}

const PackagePart& packageParts()
{
    static const PackagePart root = {
        "",
        oneOf({problemFile}),
        {{dataFolder, oneOf({}), {{sampleFolder, isPackageTestFile, {}}, {secretFolder, isPackageTestFile, {}}}},
         {outputValidators, oneOf({}), {{validatorFolder, oneOf({buildFile, runFile}), {}}}},
         {inputValidators, oneOf({}), {{validatorFolder, oneOf({buildFile, runFile, validatorFile}), {}}}}}};
    return root;
}

// Clears this folder's own files, then each known subfolder depth first.
bool removeParts(const OutputFolder& folder, const PackagePart& part)
{
    if (!folder.removeFiles(part.ours))
        return false;
    for (const PackagePart& inner : part.folders) {
        OutputFolder opened;
        if (!folder.openFolder(inner.name, opened) || !removeParts(opened, inner))
            return false;
        // Comes after the recursion, which may have just emptied the folder. One that still holds
        // other files stays, and that does not count as a failure.
        folder.removeFolderIfEmpty(inner.name);
    }
    return true;
}

// The return value says whether the folders could be read; the answer is in any, which must be
// false on entry because it is tested after each name.
bool holdsAnything(const OutputFolder& folder, const PackagePart& part, bool& any)
{
    std::vector<std::string> names;
    if (!folder.entries(part.ours, names))
        return false;
    for (const std::string& name : names) {
        auto inner = std::find_if(part.folders.begin(), part.folders.end(),
                                  [&](const PackagePart& candidate) { return candidate.name == name; });
        OutputFolder opened;
        // An unknown name counts as content, and so does a known folder's name on something that
        // is not a folder, such as a file called data. Known folders count only through what they
        // hold.
        if (inner == part.folders.end() || !folder.isFolder(name))
            any = true;
        else if (!folder.openFolder(name, opened) || !holdsAnything(opened, *inner, any))
            return false;
        if (any)
            return true;
    }
    return true;
}

// The folder `inner` of a folder `outer` in the package.
bool openNested(const OutputFolder& root, const std::string& outer, const std::string& inner, OutputFolder& folder)
{
    OutputFolder middle;
    return root.openFolder(outer, middle) && middle.openFolder(inner, folder);
}

// Mixes the 64 bits so that each bit of the result depends on every bit of
// x (the finaliser of SplitMix64).
uint64_t mixed(uint64_t x)
{
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
    return x ^ (x >> 31);
}

// Digit 0 is the most significant: from 12, count 4 gives the lowest 16 bits. from + count must
// not exceed 16, or the shift turns negative.
std::string hexDigits(uint64_t value, int from, int count)
{
    std::string digits;
    for (int i = from; i < from + count; i++)
        digits += "0123456789abcdef"[(value >> (60 - 4 * i)) & 15];
    return digits;
}

} // namespace

bool isShortName(const std::string& name)
{
    // all_of is true of an empty range, so the empty name needs its own test.
    return !name.empty() && std::all_of(name.begin(), name.end(),
                                        [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

std::string packageUuid(const std::string& shortName, uint64_t seed)
{
    uint64_t name = 0xcbf29ce484222325u; // FNV-1a
    // The cast keeps the hash the same whether char is signed or not.
    for (char c : shortName)
        name = (name ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    // low is drawn from high before the version bits overwrite part of it. Changing any step here
    // changes the identity of packages already made.
    uint64_t high = mixed(name + mixed(seed)), low = mixed(high + 0x9e3779b97f4a7c15u);
    // Bits 12 to 15 are hex digit 12, so the third group starts with 8; the variant below makes
    // the fourth group start with 8, 9, a or b.
    high = (high & ~(uint64_t{0xf} << 12)) | (uint64_t{8} << 12); // the version, 8
    low = (low & ~(uint64_t{3} << 62)) | (uint64_t{2} << 62);     // the variant of RFC 9562
    return hexDigits(high, 0, 8) + "-" + hexDigits(high, 8, 4) + "-" + hexDigits(high, 12, 4) + "-" +
           hexDigits(low, 0, 4) + "-" + hexDigits(low, 4, 12);
}

// options must be a single line, as a line break in it would end the YAML comment.
std::string problemYaml(const std::string& shortName, uint64_t seed, const std::string& options, bool pictures)
{
    return "# The stage microphone problem, written by\n"
           "#   prepare FOLDER " +
           options +
           "\n"
           "# which writes the same package again, byte for byte. The license and the\n"
           "# rights owner are the jury's to set; a name: belongs beside a statement in\n"
           "# problem_statement/.\n"
           "problem_format_version: legacy\n"
           "uuid: " +
           packageUuid(shortName, seed) +
           "\n"
           "license: permission\n"
           "rights_owner: The jury\n"
           "validation: custom\n" +
           (pictures ? "validator_flags: " + picturesFlag + "\n" : "");
}

// Without samples, folders.sample is left as it was.
bool openTestFolders(bool samples, PackageFolders& folders)
{
    return (!samples || openNested(folders.root, dataFolder, sampleFolder, folders.sample)) &&
           openNested(folders.root, dataFolder, secretFolder, folders.secret);
}

bool writePackageFrame(const PackageFolders& folders, const std::string& yaml, const std::string& adapter,
                       const std::string& validator)
{
    OutputFolder output, input;
    // The && chain fixes the order: problem.yaml is written only once both validators are in
    // place.
    return openNested(folders.root, outputValidators, validatorFolder, output) &&
           output.write({{buildFile, doNothingBuild, true}, {runFile, adapter, true}}) &&
           openNested(folders.root, inputValidators, validatorFolder, input) &&
           input.write({{buildFile, doNothingBuild, true},
                        {runFile, inputValidatorRun, true},
                        {validatorFile, validator, true}}) &&
           folders.root.write({{problemFile, yaml}});
}

bool packageHoldsAnything(const OutputFolder& root, bool& any)
{
    // Cleared here because the walk only ever sets it.
    any = false;
    return holdsAnything(root, packageParts(), any);
}

bool removeEarlierPackage(const OutputFolder& root)
{
    return removeParts(root, packageParts());
}
