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
#include "jury/common/cli.h"
#include "jury/common/text.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/runtimestop.h"

namespace {

PictureDelivery delivery;
bool withAnswer;

// Every number the check took from the output, with the moment it was at:
// the two starting counts, then one value an entrance. The check reads no
// more than that, so the table never fills.
struct PlanValue {
    int32_t moment, value;
};
PlanValue planValues[2 + maxEvents];
int32_t planValueCount;

void notePlanValue(int32_t value)
{
    if (planValueCount < int32_t(std::size(planValues)))
        planValues[planValueCount++] = {moment, value};
}

std::string utf8(const ShortText& text)
{
    return readable(bytesOf(text));
}

bool judgedThePlan(Verdict verdict)
{
    return verdict == Verdict::Ok || verdict == Verdict::WrongAnswer || verdict == Verdict::PresentationError;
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
    if (!judgedThePlan(check.verdict))
        return picture;
    picture.testRead = true;
    picture.events.assign(events + 1, events + 1 + 2 * eventPairCount);
    return picture;
}

// The last moment whose event the check passed: every one after an ok; the
// failing one after a wrong answer at an entrance (a singer's moves nothing);
// none when the starting sum was refused; the one before the value the
// reading stopped at.
int32_t lastMomentPassed(const SettledCheck& check, StagePicture& picture)
{
    const int32_t count = 2 * eventPairCount;
    const int32_t entranceValues = planValueCount - 2;
    if (check.verdict == Verdict::WrongAnswer) {
        picture.failedMoment = entranceValues > 0 ? planValues[planValueCount - 1].moment : 0;
        return picture.failedMoment;
    }
    if (check.verdict == Verdict::PresentationError) { // the replay leaves its moment one past the end
        picture.readingStopped = moment;
        return moment - 1;
    }
    return count;
}

// The wings from the start to the last moment passed, by the check's own
// rule over the values it read. The last moment's counts are the check's own
// as it ended: the rule is never applied to a moment the check did not pass
// whole, whose performer may be one the range stop would refuse.
void replayWings(StagePicture& picture, int32_t last)
{
    const int64_t endLeft = leftMicrophones, endRight = rightMicrophones;
    std::fill(std::begin(hasMicrophone), std::end(hasMicrophone), false);
    leftMicrophones = picture.startLeft;
    rightMicrophones = picture.startRight;
    picture.leftCounts = {leftMicrophones};
    picture.rightCounts = {rightMicrophones};
    size_t entrance = 0;
    for (int32_t m = 1; m <= last; m++) {
        const PerformerEvent& event = events[m];
        if (m == last) {
            leftMicrophones = endLeft;
            rightMicrophones = endRight;
        } else if (event.enters) {
            moveAtEntrance(event, picture.picks[entrance++]);
        } else {
            moveAtExit(event);
        }
        picture.leftCounts.push_back(leftMicrophones);
        picture.rightCounts.push_back(rightMicrophones);
    }
}

StagePicture pictureOf(const SettledCheck& check)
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
    const int32_t last = lastMomentPassed(check, picture);
    for (int32_t i = 2; i < planValueCount && planValues[i].moment <= last; i++)
        picture.picks.push_back(planValues[i].value);
    replayWings(picture, last);
    return picture;
}

uint8_t reportPicture(const SettledCheck& check)
{
    StagePicture picture;
    try {
        picture = pictureOf(check);
    } catch (...) { // out of memory: the verdict alone
        picture = StagePicture{};
    }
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

// The reading end of a pipe that holds text and is closed for writing, or
// -1. The text fits in the pipe's buffer, so writing it waits for nothing.
int pipeHolding(const char* text)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    const int error = writeAll(ends[1], text, strlen(text));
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

} // namespace

void checkAndPicture(const CheckFile& input, const CheckFile& output, const std::optional<CheckFile>& answer,
                     PictureDelivery deliver)
{
    delivery = std::move(deliver);
    withAnswer = answer.has_value();
    reportSettledCheck = reportPicture;
    reportRuntimeStop = reportStop;
    platformStart(0, nullptr);
    outputStream.observeNumbers(notePlanValue);
    openStream(inputStream, input, StreamRole::Input);
    openStream(outputStream, output, StreamRole::Output);
    if (withAnswer)
        openStream(answerStream, *answer, StreamRole::Answer);
    else // an answer no plan can beat: the check then judges the plan alone
        answerStream.openDescriptor(pipeHolding("2147483647\r\n"), "no jury's answer", StreamRole::Answer);
    verifyPlan(); // ends the process through reportPicture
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
