// visualize <input file> <output file> [<answer file>] [-o FILE]: one SVG
// picture of a test and a plan, from the checker's own check: the wings'
// microphones over time, the performers on stage, the moment the plan fails
// with the checker's comment. Standard output without -o (--output);
// --no-style leaves out the style sheet, for a page that holds it once. Exit
// 0 when the picture was written, whatever the verdict; 2 on a broken call,
// a file that cannot be read or written among them.
#include <cstdio>

#include "jury/common/cli.h"
#include "jury/common/commandline.h"
#include "jury/common/wholefile.h"
#include "jury/pictures/planpicture.h"

namespace {

int visualize(int argc, char** argv)
{
    const char* picturePath = nullptr;
    Styled styled = Styled::Yes;
    const CommandLine line = {
        "<input file> <output file> [<answer file>]",
        2,
        3,
        "Draws one SVG picture of a test and a plan, from the checker's own check: the wings' microphones over "
        "time, the performers on stage, the moment the plan fails with the checker's comment. Without the answer "
        "file the plan's own total is shown, and no verdict against the jury. The picture is written whatever the "
        "verdict.",
        {{"--output", "FILE", "write the picture into FILE (default: standard output)",
          [&picturePath](const char* value) { return picturePath = value, true; }, 'o'},
         {"--no-style", "", "leave out the style sheet, for a page that holds it once for all its pictures",
          [&styled](const char*) { return styled = Styled::No, true; }}},
        {{0, "the picture written, whatever the verdict"}},
        "test.txt plan.txt test.ans -o plan.svg",
        "the picture of a plan"};
    int exitCode;
    std::vector<std::string> arguments;
    if (!readCommandLine(line, argc, argv, arguments, exitCode))
        return exitCode;
    const int fileCount = static_cast<int>(arguments.size());
    const char* files[3] = {};
    for (int i = 0; i < fileCount; i++)
        files[i] = arguments[static_cast<size_t>(i)].c_str();
    // Each file is opened here, so that one that cannot be read is a broken
    // call rather than a picture of the check's failure.
    int opened[3] = {-1, -1, -1};
    CallFiles read;
    for (int i = 0; i < fileCount; i++) {
        if ((opened[i] = openNamedFile(files[i])) < 0)
            return exitBrokenCall;
        read.addDescriptor(opened[i], files[i]);
    }
    if (picturePath != nullptr && !read.allow(picturePath))
        return exitBrokenCall;
    std::optional<CheckFile> answer;
    if (fileCount == 3)
        answer = CheckFile{files[2], opened[2]};
    checkAndPicture({files[0], opened[0]}, {files[1], opened[1]}, answer,
                    [picturePath, styled](const SettledCheck&, const StagePicture& p) -> uint8_t {
                        try {
                            return writeWholeFile(picturePath, drawStage(p, styled)) ? 0 : exitBrokenCall;
                        } catch (...) {
                            fprintf(stderr, "%s: internal error\n", programName().c_str());
                            return exitInternalError;
                        }
                    });
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("visualize", visualize, argc, argv);
}
