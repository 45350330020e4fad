#include "jury/pictures/planpicture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "checker/planverification.h"
#include "checker/testdescription.h"
#include "harness/checkstream.h"
#include "harness/startup.h"
#include "jury/common/text.h"
#include "platform/runtimestop.h"

namespace {

PictureDelivery delivery;
const char* outputPath;
bool withAnswer;
CheckStream planStream; // the plan read again, for the picture, while the check's output stream is open
ReadBlock planBlock;

std::string utf8(const ShortText& text)
{
    return readable(bytesOf(text));
}

// The verdict and comment, and the test when the check read it whole: every
// verdict but a failure comes after the whole test was read.
StagePicture testAlone(const SettledCheck& check)
{
    StagePicture picture;
    picture.comment = utf8(check.comment);
    if (withAnswer || check.verdict != Verdict::Ok)
        picture.verdictText = utf8(check.verdictText);
    if (!withAnswer && check.verdict == Verdict::Ok)
        picture.comment.clear(); // "better than the jury's" against no jury
    if (check.verdict != Verdict::Ok && check.verdict != Verdict::WrongAnswer &&
        check.verdict != Verdict::PresentationError)
        return picture;
    picture.testRead = true;
    picture.events.assign(events + 1, events + 1 + 2 * eventPairCount);
    return picture;
}

// The plan as the check read it: the starting counts, then a value at every
// entrance up to the moment the check stopped. The same bytes read the same
// way cannot fail now; if they did, the second conclusion draws the test alone.
void readPlanAgain(const SettledCheck& check, StagePicture& picture)
{
    if (check.verdict == Verdict::PresentationError)
        return; // the plan cannot even be read
    const int32_t count = 2 * eventPairCount;
    const bool stoppedInReplay = check.verdict == Verdict::WrongAnswer && moment >= 1 && moment <= count;
    const bool replayed = check.verdict == Verdict::Ok || stoppedInReplay;
    planStream.open(outputPath, StreamRole::Output, &planBlock);
    picture.startLeft = planStream.readNumber();
    picture.startRight = planStream.readNumber();
    picture.planRead = true;
    if (withAnswer)
        picture.juryTotal = juryTotal;
    if (!replayed)
        return;
    const int32_t last = stoppedInReplay ? moment : count;
    for (int32_t m = 1; m <= last; m++)
        if (picture.events[size_t(m - 1)].enters)
            picture.picks.push_back(planStream.readNumber());
    picture.failedMoment = stoppedInReplay ? last : 0;
}

uint8_t reportPicture(const SettledCheck& check)
{
    static bool drawing = false;
    static SettledCheck first;
    static StagePicture fallback;
    if (drawing) // the plan could not be read again after all
        return delivery(first, fallback);
    drawing = true;
    first = check;
    fallback = testAlone(check);
    StagePicture picture = fallback;
    readPlanAgain(check, picture);
    return delivery(check, picture);
}

uint8_t reportStop(RuntimeStop, const char* line, size_t count)
{
    SettledCheck check{Verdict::Failure, "Runtime error"_cp, shortTextOf(line, count)};
    while (check.comment.length > 0 && (check.comment.bytes[check.comment.length - 1] == '\n' ||
                                        check.comment.bytes[check.comment.length - 1] == '\r'))
        check.comment.length--;
    return delivery(check, testAlone(check));
}

// An answer no plan can beat: the check then judges the plan alone.
std::string noJuryAnswer()
{
    char path[] = "/tmp/plan-answer-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || write(fd, "2147483647\r\n", 12) != 12) {
        fprintf(stderr, "cannot make a scratch answer file in /tmp\n");
        exit(2);
    }
    close(fd);
    return path;
}

} // namespace

void checkAndPicture(const char* program, const char* input, const char* output, const char* answer,
                     PictureDelivery deliver)
{
    delivery = std::move(deliver);
    outputPath = output;
    withAnswer = answer != nullptr;
    reportSettledCheck = reportPicture;
    reportRuntimeStop = reportStop;
    std::string scratchAnswer = withAnswer ? answer : noJuryAnswer();
    char* arguments[] = {const_cast<char*>(program), const_cast<char*>(input), const_cast<char*>(output),
                         scratchAnswer.data(), nullptr};
    startProcess(4, arguments);
    if (!withAnswer)
        unlink(scratchAnswer.c_str()); // open already; gone when the process ends
    verifyPlan();                      // ends the process through reportPicture
    abort();
}
