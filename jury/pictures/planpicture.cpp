#include "jury/pictures/planpicture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "checker/planverification.h"
#include "checker/testdescription.h"
#include "harness/checkstream.h"
#include "harness/inprocess.h"
#include "jury/common/cli.h"
#include "jury/common/text.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtimestop.h"

namespace {

bool withAnswer;
Recorded recording;

// Every number the check took from the output, with the moment its replay
// was at: the two starting counts (moment 0), then one value an entrance.
// The check reads no more than that, so the table never fills.
struct PlanValue {
    int32_t moment, value;
};
PlanValue planValues[2 + maxEvents];
int32_t planValueCount;

void notePlanValue(int32_t value)
{
    const int32_t room = recording == Recorded::All ? int32_t(std::size(planValues)) : 2;
    if (planValueCount < room)
        planValues[planValueCount++] = {replay.moment, value};
}

std::string utf8(const ShortText& text)
{
    return readable(bytesOf(text));
}

bool judgedThePlan(Verdict verdict)
{
    return verdict == Verdict::Ok || verdict == Verdict::WrongAnswer || verdict == Verdict::PresentationError;
}

// The events of the test, when the check read it whole: every verdict but a
// failure comes after the whole test was read, within the table.
int32_t eventsRead()
{
    return static_cast<int32_t>(std::clamp<int64_t>(2 * int64_t{eventPairCount}, 0, maxEvents));
}

// The verdict and comment, and the test when the check read it whole.
StagePicture testAlone(const SettledCheck& check)
{
    StagePicture picture;
    picture.comment = utf8(check.comment);
    if (withAnswer || check.verdict != Verdict::Ok)
        picture.verdictText = utf8(check.verdictText);
    if (!withAnswer && check.verdict == Verdict::Ok)
        picture.comment.clear(); // "better than the jury's" against no jury
    if (!judgedThePlan(check.verdict))
        return picture;
    picture.testRead = true;
    if (recording == Recorded::All)
        picture.events.assign(events + 1, events + 1 + eventsRead());
    return picture;
}

// The last moment whose event the check passed, by where its replay ended:
// every one after an ok; the failing entrance after a wrong answer (none
// when the starting sum was refused); the one before the moment the reading
// stopped at.
int32_t lastMomentPassed(const SettledCheck& check, const PlanReplay& end, StagePicture& picture)
{
    if (check.verdict == Verdict::WrongAnswer) {
        picture.failedMoment = end.failedEntrance;
        return end.failedEntrance;
    }
    if (check.verdict == Verdict::PresentationError) {
        picture.readingStopped = end.moment;
        return end.moment - 1;
    }
    return eventsRead();
}

// The wings from the start to the last moment passed, by the check's own
// rule over the values it read, on its own table. The last moment's counts
// are those the replay ended with: the rule is never applied to a moment
// the check did not pass whole, whose performer may be one the range stop
// would refuse.
void replayWings(StagePicture& picture, const PlanReplay& end, int32_t last)
{
    forgetReplay();
    replay.leftMicrophones = picture.startLeft;
    replay.rightMicrophones = picture.startRight;
    picture.leftCounts = {replay.leftMicrophones};
    picture.rightCounts = {replay.rightMicrophones};
    size_t entrance = 0;
    for (int32_t m = 1; m <= last; m++) {
        const PerformerEvent& event = events[m];
        if (m == last) {
            replay.leftMicrophones = end.leftMicrophones;
            replay.rightMicrophones = end.rightMicrophones;
        } else if (event.enters) {
            moveAtEntrance(event, picture.picks[entrance++]);
        } else {
            moveAtExit(event);
        }
        picture.leftCounts.push_back(replay.leftMicrophones);
        picture.rightCounts.push_back(replay.rightMicrophones);
    }
}

StagePicture pictureOf(const SettledCheck& check, const PlanReplay& end)
{
    StagePicture picture = testAlone(check);
    if (!judgedThePlan(check.verdict))
        return picture;
    if (planValueCount < 2) {
        picture.readingStopped = 0;
        return picture;
    }
    picture.planRead = true;
    if (withAnswer) // read just after the starting counts
        picture.juryTotal = juryTotal;
    picture.startLeft = planValues[0].value;
    picture.startRight = planValues[1].value;
    if (recording == Recorded::Totals)
        return picture;
    const int32_t last = lastMomentPassed(check, end, picture);
    for (int32_t i = 2; i < planValueCount && planValues[i].moment <= last; i++)
        picture.picks.push_back(planValues[i].value);
    replayWings(picture, end, last);
    return picture;
}

// The reading end of a pipe that holds text and is closed for writing, or
// -1. The text fits in the pipe's buffer, so writing it waits for nothing.
int pipeHolding(const std::string& text)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    const int error = writeAll(ends[1], text.data(), text.size());
    close(ends[1]);
    if (error == 0)
        return ends[0];
    close(ends[0]);
    return -1;
}

void openStream(CheckStream& stream, const CheckFile& file, StreamRole role)
{
    if (file.descriptor >= 0)
        stream.openDescriptor(file.descriptor, file.name, role);
    else
        stream.open(file.name, role);
}

// The files of the check being run, for the run, which takes no arguments.
CheckFile inputFile, outputFile, answerFile;

// The run: the streams opened in their order, and the check. Its frames
// hold nothing with a destructor, as the run is left by a jump.
void openAndVerify()
{
    openStream(inputStream, inputFile, StreamRole::Input);
    openStream(outputStream, outputFile, StreamRole::Output);
    if (withAnswer)
        openStream(answerStream, answerFile, StreamRole::Answer);
    else // an answer no plan can beat: the check then judges the plan alone
        answerStream.openDescriptor(pipeHolding("2147483647\r\n"), "no jury's answer", StreamRole::Answer);
    verifyPlan();
}

} // namespace

CheckedPlan checkInThisProcess(const CheckFile& input, const CheckFile& output, const std::optional<CheckFile>& answer,
                               Recorded recorded)
{
    platformStart(0, nullptr);
    recording = recorded;
    forgetReplay();
    planValueCount = 0;
    inputFile = input;
    outputFile = output;
    withAnswer = answer.has_value();
    if (withAnswer)
        answerFile = *answer;
    outputStream.observeNumbers(notePlanValue);
    CheckedPlan checked{};
    runCheckHere(openAndVerify, checked.check); // verifyPlan always ends in the conclusion
    const PlanReplay end = replay;              // the picture's replay of the values moves the counts again
    try {
        checked.picture = pictureOf(checked.check, end);
    } catch (...) { // out of memory: the verdict alone
        checked.picture = StagePicture{};
    }
    return checked;
}

void checkAndPicture(const CheckFile& input, const CheckFile& output, const std::optional<CheckFile>& answer,
                     PictureDelivery deliver)
{
    const CheckedPlan checked = checkInThisProcess(input, output, answer);
    exitProcess(deliver(checked.check, checked.picture));
}

CheckFile fileHolding(const char* name, const std::string& text)
{
    return {name, pipeHolding(text)};
}

int openNamedFile(const char* path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat info;
    int error = fd < 0 ? errno : fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (error == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    complain(path, std::string("cannot be read: ") + strerror(error));
    return -1;
}
