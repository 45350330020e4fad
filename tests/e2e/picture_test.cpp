// The pictures of visualize: well-formed SVG with the marks of the check,
// the same bytes every time, a real renderer draws them, and judge's HTML
// page opens in a real browser.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef HAVE_ZLIB
#include <zlib.h>
#endif

#include "tests/support/reports.h"
#include "tests/support/run.h"

namespace {

const std::string tools = JURY_DIR;
const std::string examples = EXAMPLES_DIR;

std::string pictureOf(const std::string& example, bool withAnswer = true)
{
    const std::string dir = examples + "/" + example;
    std::vector<std::string> argv = {"visualize", dir + "/input.txt", dir + "/output.txt"};
    if (withAnswer)
        argv.push_back(dir + "/answer.txt");
    RunResult run = runProgram(tools + "/visualize", argv);
    EXPECT_EQ(run.exitCode, 0) << example;
    return run.out;
}

std::string findProgram(const std::string& name)
{
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::string path = std::string(dir) + "/" + name;
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return "";
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

struct MarkCase {
    const char* example;
    std::string label; // the failing moment's label; empty: no failure marked
    bool planDrawn;    // the wings' step lines: for a plan whose starting counts were read
    bool wingMarked;   // a circle where a wing goes below zero
};

TEST(PictureTest, EachExampleIsWellFormedSvgWithTheMarksOfItsCheck)
{
    const MarkCase cases[] = {
        {"ok", "", true, false},
        {"better", "", true, false},
        {"shortage", ">Справа недостаток м/ф в момент 2</text>", true, true},
        {"singer", ">Поющий исполнитель вышел без м/ф</text>", true, false},
        {"too-many", "", true, false},
        {"format", "", true, false},
    };
    const std::string xmllint = findProgram("xmllint");
    Scratch files;
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.example);
        std::string svg = pictureOf(c.example);
        if (!xmllint.empty()) {
            EXPECT_EQ(runProgram(xmllint, {"xmllint", "--noout", files.write("picture.svg", svg)}).exitCode, 0);
        }
        EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
        EXPECT_EQ(contains(svg, "class=\"failure-moment\""), !c.label.empty());
        EXPECT_EQ(contains(svg, "class=\"failure-label\""), !c.label.empty());
        if (!c.label.empty()) {
            EXPECT_TRUE(contains(svg, c.label));
        }
        EXPECT_EQ(contains(svg, "class=\"wing\""), c.planDrawn);
        EXPECT_EQ(contains(svg, "class=\"failure-mark\""), c.wingMarked);
        EXPECT_TRUE(contains(svg, "class=\"performer\""));
        EXPECT_EQ(svg, pictureOf(c.example)) << "the same files, the same bytes";
    }
    // A plan whose reading stopped: the reason on top.
    EXPECT_TRUE(contains(pictureOf("format"), "PE Неверный формат вывода Вместо &quot;1,&quot; ожидалось целое число"));
    // Without the jury's answer: the plan's own total and no verdict against it.
    std::string alone = pictureOf("better", false);
    EXPECT_FALSE(contains(alone, "Решение лучше"));
    EXPECT_FALSE(contains(alone, "у жюри"));
    EXPECT_TRUE(contains(alone, "всего 1 м/ф"));
}

TEST(PictureTest, TheLargestTestStaysSmall)
{
    Scratch files;
    const std::string input = files.path("input"), plan = files.path("plan");
    RunResult test = runProgram(tools + "/generate", {"generate", "9", "3000", "--crowd", "1000"});
    files.write("input", test.out);
    RunResult solved = runProgram(tools + "/solve", {"solve", input, plan});
    const std::string answer = files.write("answer", solved.out);
    RunResult run = runProgram(tools + "/visualize", {"visualize", input, plan, answer, "-o", files.path("plan.svg")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    std::string svg = readFileIfAny(files.path("plan.svg")).value_or("");
    EXPECT_GT(svg.size(), 10000u);
    EXPECT_LT(svg.size(), 3u << 20);
}

#ifdef HAVE_ZLIB
// The share of pixels of an 8-bit RGB or RGBA PNG that are not white.
double inkedShare(const std::string& png)
{
    uint32_t width = 0, height = 0;
    int channels = 0;
    std::string compressed;
    for (size_t at = 8; at + 8 <= png.size();) {
        auto be32 = [&](size_t p) {
            return uint32_t(uint8_t(png[p])) << 24 | uint32_t(uint8_t(png[p + 1])) << 16 |
                   uint32_t(uint8_t(png[p + 2])) << 8 | uint32_t(uint8_t(png[p + 3]));
        };
        uint32_t length = be32(at);
        std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            width = be32(at + 8), height = be32(at + 12);
            channels = png[at + 17] == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            compressed += png.substr(at + 8, length);
        }
        at += 12 + length;
    }
    const size_t stride = size_t(width) * size_t(channels);
    std::vector<uint8_t> raw((stride + 1) * height);
    uLongf size = raw.size();
    if (width == 0 ||
        uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()) != Z_OK)
        return -1;
    std::vector<uint8_t> previous(stride, 0), line(stride);
    size_t inked = 0;
    for (uint32_t y = 0; y < height; y++) {
        const uint8_t* row = raw.data() + y * (stride + 1);
        for (size_t i = 0; i < stride; i++) {
            int a = i >= size_t(channels) ? line[i - size_t(channels)] : 0, b = previous[i];
            int c = i >= size_t(channels) ? previous[i - size_t(channels)] : 0;
            int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
            int predictor[] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            line[i] = uint8_t(row[1 + i] + predictor[row[0] % 5]);
        }
        for (uint32_t x = 0; x < width; x++) {
            const uint8_t* pixel = &line[size_t(x) * size_t(channels)];
            bool transparent = channels == 4 && pixel[3] == 0;
            if (!transparent && (pixel[0] < 200 || pixel[1] < 200 || pixel[2] < 200))
                inked++;
        }
        previous = line;
    }
    return double(inked) / (double(width) * height);
}

TEST(PictureTest, ARealRendererDrawsIt)
{
    const std::string renderer = findProgram("rsvg-convert");
    if (renderer.empty())
        GTEST_SKIP() << "rsvg-convert (Debian's librsvg2-bin) is not installed";
    Scratch files;
    const std::string svg = files.write("shortage.svg", pictureOf("shortage"));
    ASSERT_EQ(runProgram(renderer, {"rsvg-convert", svg, "-o", files.path("shortage.png")}).exitCode, 0);
    double share = inkedShare(readFileIfAny(files.path("shortage.png")).value_or(""));
    EXPECT_GT(share, 0.01) << "the picture is blank";
    EXPECT_LT(share, 0.5);
}
#endif

// judge's page, opened by headless Chromium: the browser's own DOM of it
// holds the table and an inline picture for each test that is not ok.
TEST(PictureTest, TheJudgesPageOpensInABrowser)
{
    const std::string chromium = findProgram("chromium");
    if (chromium.empty())
        GTEST_SKIP() << "chromium is not installed";
    Scratch files;
    const std::string tests = files.path("tests"), outputs = files.path("outputs");
    ASSERT_EQ(
        runProgram(tools + "/prepare", {"prepare", tests, "--tests", "3", "--seed", "4", "--pairs", "30"}).exitCode, 0);
    mkdir(outputs.c_str(), 0755); // 03 has no output
    files.write("outputs/01", "0 0\r\n");
    files.write("outputs/02", "x");
    const std::string page = files.path("report.html");
    EXPECT_EQ(runProgram(tools + "/judge", {"judge", tests, outputs, "--html", page}).exitCode, 1);
    std::vector<std::string> argv = {"chromium",
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + files.path("profile"),
                                     "--dump-dom",
                                     "file://" + page};
    if (geteuid() == 0)
        argv.insert(argv.begin() + 1, "--no-sandbox");  // Chromium will not start as root without it
    const std::string log = files.path("chromium.log"); // its complaints about the missing desktop bus
    RunResult dom = runProgram(chromium, argv, {"HOME=" + files.path("")},
                               [&] { dup2(open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO); });
    EXPECT_EQ(dom.exitCode, 0);
    EXPECT_TRUE(contains(dom.out, "<table>")) << dom.out.substr(0, 500);
    EXPECT_TRUE(contains(dom.out, "3 tests: 3 presentation error"));
    size_t pictures = 0;
    for (size_t at = 0; (at = dom.out.find("<svg", at)) != std::string::npos; at++)
        pictures++;
    EXPECT_EQ(pictures, 2u) << "a picture for each test that is not ok and has an output";
    EXPECT_TRUE(contains(dom.out, "no picture: ")) << "an output that is not there is no picture";
}

} // namespace
