// The drawing of pictures built by hand: where the reading of a malformed
// plan stopped, and a picture without its own style sheet.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "checker/testdescription.h"
#include "jury/pictures/picture.h"
#include "tests/support/svg.h"

namespace {

// The examples' test: + 1 Л Д, + 2 П Н, - 1 П, + 3 П Д, - 2 Л, - 3 Л.
StagePicture examplesTest()
{
    StagePicture p;
    p.verdictText = "PE Неверный формат вывода";
    p.comment = "Вместо \"1,\" ожидалось целое число";
    p.testRead = true;
    p.events = {{1, 1, 1, 1, 0}, {2, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {3, 1, 0, 1, 0}, {2, 0, 1, 0, 0}, {3, 0, 1, 0, 0}};
    p.juryTotal = 1;
    return p;
}

struct StopCase {
    int32_t moment; // where the reading stopped: 0 at a starting count, one past the events after them
    bool startsRead;
    std::vector<int> picks;
    const char* stop;       // the first line beside the mark
    const char* where;      // the second
    int barAtLine;          // the entrance whose bar starts at the line, from 1; 0: the axis's start, -1 its end
    const char* barClasses; // the bars' colours in entrance order
};

TEST(DrawingTest, WhereTheReadingStoppedIsMarked)
{
    const StopCase cases[] = {
        {0, false, {}, "", "на числе м/ф в начале", 0, "unread unread unread"},
        {1, true, {}, " в момент 1", "на выходе исполнителя 1", 1, "unread unread unread"},
        {2, true, {1}, " в момент 2", "на выходе исполнителя 2", 2, "sung unread unread"},
        {7, true, {1, 0, 1}, " после последнего числа", "лишний текст в конце", -1, "sung none sung"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.moment);
        StagePicture p = examplesTest();
        p.planRead = c.startsRead;
        if (c.startsRead)
            p.startLeft = 1, p.leftCounts = {1}, p.rightCounts = {0};
        p.picks = c.picks;
        p.readingStopped = c.moment;
        std::vector<SvgElement> svg = svgElements(drawStage(p));
        EXPECT_EQ(elementsOutside(svg), std::vector<std::string>{});
        const SvgElement* line = firstWithClass(svg, "reading-stop");
        const SvgElement* axis = firstWithClass(svg, "axis");
        ASSERT_TRUE(line && axis);
        std::vector<const SvgElement*> bars, labels, culprits;
        for (const SvgElement& e : svg) {
            if (e.group == "performers")
                bars.push_back(&e);
            if (e.hasClass("failure-label"))
                labels.push_back(&e);
            if (e.hasClass("culprit"))
                culprits.push_back(&e);
        }
        ASSERT_EQ(bars.size(), 3u);
        std::string classes;
        for (const SvgElement* b : bars)
            classes += (classes.empty() ? "" : " ") + b->attributes.at("class");
        EXPECT_EQ(classes, c.barClasses);
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0]->text, std::string("чтение плана остановилось") + c.stop);
        EXPECT_EQ(labels[1]->text, c.where);
        double expectedX = c.barAtLine > 0    ? bars[size_t(c.barAtLine - 1)]->number("x")
                           : c.barAtLine == 0 ? axis->number("x1")
                                              : axis->number("x2");
        EXPECT_EQ(line->number("x1"), expectedX);
        EXPECT_EQ(line->number("x2"), expectedX);
        EXPECT_LT(line->number("y1"), bars[0]->number("y")) << "the line runs through the plot";
        EXPECT_EQ(line->number("y2"), axis->number("y1"));
        // The performer whose value stopped the reading, outlined around his bar.
        ASSERT_EQ(culprits.size(), c.barAtLine > 0 ? 1u : 0u);
        if (c.barAtLine > 0) {
            const SvgElement& b = *bars[size_t(c.barAtLine - 1)];
            EXPECT_LT(culprits[0]->number("x"), b.number("x"));
            EXPECT_GT(culprits[0]->number("x") + culprits[0]->number("width"), b.number("x") + b.number("width"));
            EXPECT_LT(culprits[0]->number("y"), b.number("y"));
            EXPECT_GT(culprits[0]->number("y") + culprits[0]->number("height"), b.number("y") + b.number("height"));
        }
        EXPECT_EQ(firstWithClass(svg, "wing") != nullptr, c.startsRead);
    }
    EXPECT_EQ(drawStage(examplesTest()).find("class=\"reading-stop\""), std::string::npos) << "no stop, no mark";
}

// A comment too long for one line breaks between its words; a word too long
// for a line alone breaks inside it.
TEST(DrawingTest, ALongCommentBreaksBetweenWords)
{
    StagePicture p = examplesTest();
    p.verdictText = "PE";
    p.comment.clear();
    for (int i = 0; i < 40; i++)
        p.comment += "слово ";
    p.comment += std::string(300, 'x');
    std::vector<std::string> lines;
    for (const SvgElement& e : svgElements(drawStage(p)))
        if (e.hasClass("verdict"))
            lines.push_back(e.text);
    ASSERT_GE(lines.size(), 4u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        joined += (joined.empty() || (line[0] == 'x' && joined.back() == 'x') ? "" : " ") + line;
    }
    EXPECT_EQ(joined, p.verdictText + " " + p.comment) << "nothing lost, each break at a space or in the long word";
}

TEST(DrawingTest, WithoutItsStyleSheetThePictureIsTheSameElseWhere)
{
    StagePicture p = examplesTest();
    p.planRead = true;
    p.picks = {1, 1};
    p.leftCounts = {1, 0, 0};
    p.rightCounts = {0, 0, -1};
    p.failedMoment = 2;
    std::string styled = drawStage(p), bare = drawStage(p, Styled::No);
    const std::string sheet = "<style>\n" + pictureStyleSheet() + "</style>\n";
    size_t at = styled.find(sheet);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(styled.erase(at, sheet.size()), bare);
    EXPECT_EQ(bare.find("<style"), std::string::npos);
    EXPECT_EQ(bare.find(" fill=\"#"), std::string::npos) << "every colour comes from the sheet";
}

} // namespace
