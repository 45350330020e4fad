// visualize <input file> <output file> [<answer file>] [-o plan.svg]: one SVG
// picture of a test and a plan, from the checker's own check: the wings'
// microphones over time, the performers on stage, the moment the plan fails
// with the checker's comment. Standard output without -o; --no-style leaves
// out the style sheet, for a page that holds it once. Exit 0 when the
// picture was written, whatever the verdict; 2 on a broken call, a file
// that cannot be read or written among them.
#include <cstdio>
#include <cstring>

#include "jury/common/cli.h"
#include "jury/pictures/planpicture.h"

namespace {

const Usage usage = {"visualize",
                     "usage: visualize <input file> <output file> [<answer file>] [-o plan.svg] [--no-style]\n", 2, 6};

int visualize(int argc, char** argv)
{
    int exitCode;
    if (!usageAllowsRun(usage, argc, argv, exitCode))
        return exitCode;
    const char* files[3] = {};
    const char* picturePath = nullptr;
    int fileCount = 0;
    Styled styled = Styled::Yes;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-o") == 0 && i + 1 < argc && picturePath == nullptr)
            picturePath = argv[++i];
        else if (strcmp(argv[i], "--no-style") == 0)
            styled = Styled::No;
        else if (fileCount < 3 && argv[i][0] != '-')
            files[fileCount++] = argv[i];
        else {
            badArgument("visualize", "argument", argv[i]);
            return exitBrokenCall;
        }
    }
    if (fileCount < 2) {
        fputs(usage.text, stderr);
        return exitBrokenCall;
    }
    // Each file is opened here, so that one that cannot be read is a broken
    // call rather than a picture of the check's failure.
    int opened[3] = {-1, -1, -1};
    for (int i = 0; i < fileCount; i++)
        if ((opened[i] = openNamedFile(files[i])) < 0)
            return exitBrokenCall;
    std::optional<CheckFile> answer;
    if (fileCount == 3)
        answer = CheckFile{files[2], opened[2]};
    checkAndPicture({files[0], opened[0]}, {files[1], opened[1]}, answer,
                    [picturePath, styled](const SettledCheck&, const StagePicture& p) -> uint8_t {
                        try {
                            return writeWholeFile(picturePath, drawStage(p, styled)) ? 0 : exitBrokenCall;
                        } catch (...) {
                            fputs("visualize: internal error\n", stderr);
                            return exitInternalError;
                        }
                    });
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("visualize", visualize, argc, argv);
}
