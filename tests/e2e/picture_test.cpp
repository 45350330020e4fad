// The pictures of visualize: well-formed SVG with the marks of the check,
// the same bytes every time, colours that mean what the plan did, every
// element inside the picture on the largest and the most crowded tests, a
// real renderer draws them, and judge's HTML page opens in a real browser.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fcntl.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#ifdef HAVE_ZLIB
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>
#include <zlib.h>
#endif

#include "tests/support/run.h"
#include "tests/support/svg.h"
#include "textutil/shorttext.h"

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

std::vector<const SvgElement*> inGroup(const std::vector<SvgElement>& elements, const std::string& group)
{
    std::vector<const SvgElement*> found;
    for (const SvgElement& e : elements)
        if (e.group == group)
            found.push_back(&e);
    return found;
}

using Rgb = std::array<int, 3>;

// The fill of each class, as the picture's own style sheet gives it.
std::map<std::string, Rgb> sheetFills(const std::vector<SvgElement>& elements)
{
    static const std::regex rule(R"re(\.stage \.([\w-]+) \{ fill: #([0-9a-f]{6}) \})re");
    std::map<std::string, Rgb> fills;
    const SvgElement* style = nullptr;
    for (const SvgElement& e : elements)
        if (e.name == "style")
            style = &e;
    if (style == nullptr)
        return fills;
    for (std::sregex_iterator r(style->text.begin(), style->text.end(), rule), end; r != end; ++r) {
        unsigned long value = std::stoul((*r)[2], nullptr, 16);
        fills[(*r)[1]] = {int(value >> 16), int(value >> 8 & 0xFF), int(value & 0xFF)};
    }
    return fills;
}

// The legend: each colour's class with the words beside it.
std::vector<std::pair<std::string, std::string>> legendOf(const std::vector<SvgElement>& elements)
{
    std::vector<std::pair<std::string, std::string>> keys;
    for (const SvgElement* e : inGroup(elements, "legend")) {
        if (e->name == "rect")
            keys.emplace_back(e->attributes.at("class"), "");
        else if (e->name == "text" && !keys.empty())
            keys.back().second = e->text;
    }
    return keys;
}

struct MarkCase {
    const char* example;
    const char* line;  // the class of the marked moment's line; empty: none
    std::string label; // the first line beside it, and the second naming the performer
    std::string performer;
    bool planDrawn;        // the wings' step lines: for a plan whose starting counts were read
    const char* shortWing; // the wing whose line goes below zero, to a circle; empty for none
    int culprit;           // the entrance outlined, from 1: its bar starts at the marked line
};

TEST(PictureTest, EachExampleIsWellFormedSvgWithTheMarksOfItsCheck)
{
    const MarkCase cases[] = {
        {"ok", "", "", "", true, "", 0},
        {"better", "", "", "", true, "", 0},
        {"shortage", "failure-moment", "Справа недостаток м/ф в момент 2", "м/ф взял исполнитель 2", true, "right", 2},
        {"singer", "failure-moment", "Поющий исполнитель вышел без м/ф", "исполнитель 3", true, "", 3},
        {"too-many", "", "", "", true, "", 0},
        {"format", "reading-stop", "чтение плана остановилось в момент 1", "на выходе исполнителя 1", true, "", 1},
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
        std::vector<SvgElement> elements = svgElements(svg);
        EXPECT_EQ(elementsOutside(elements), std::vector<std::string>{});
        EXPECT_EQ(firstWithClass(elements, "failure-moment") != nullptr, std::string(c.line) == "failure-moment");
        EXPECT_EQ(firstWithClass(elements, "reading-stop") != nullptr, std::string(c.line) == "reading-stop");
        const SvgElement* line = c.line[0] ? firstWithClass(elements, c.line) : nullptr;
        std::vector<std::string> labels;
        for (const SvgElement& e : elements)
            if (e.hasClass("failure-label"))
                labels.push_back(e.text);
        const std::vector<std::string> expected =
            c.line[0] ? std::vector<std::string>{c.label, c.performer} : std::vector<std::string>{};
        EXPECT_EQ(labels, expected);
        // The performer whose entrance failed the plan or stopped its
        // reading: his bar starts at the marked line, and only it is outlined.
        std::vector<const SvgElement*> bars = inGroup(elements, "performers");
        const SvgElement* culprit = firstWithClass(elements, "culprit");
        ASSERT_EQ(culprit != nullptr, c.culprit > 0);
        if (c.culprit > 0) {
            ASSERT_TRUE(line);
            const SvgElement& bar = *bars[size_t(c.culprit - 1)];
            EXPECT_EQ(bar.number("x"), line->number("x1"));
            EXPECT_LT(culprit->number("x"), bar.number("x"));
            EXPECT_LT(culprit->number("y"), bar.number("y"));
            EXPECT_GT(culprit->number("y") + culprit->number("height"), bar.number("y") + bar.number("height"));
        }
        // A wing left short goes on below its zero line, to a circle; every
        // wing reaches the marked moment.
        std::vector<const SvgElement*> zeros, wings;
        for (const SvgElement& e : elements) {
            if (e.hasClass("zero"))
                zeros.push_back(&e);
            if (e.hasClass("wing"))
                wings.push_back(&e);
        }
        ASSERT_EQ(wings.size(), c.planDrawn ? 2u : 0u);
        ASSERT_EQ(zeros.size(), wings.size());
        const SvgElement* mark = firstWithClass(elements, "failure-mark");
        EXPECT_EQ(mark != nullptr, c.shortWing[0] != 0);
        for (size_t w = 0; w < wings.size(); w++) {
            bool isShort = wings[w]->hasClass(c.shortWing);
            double zero = zeros[w]->number("y1");
            Extent wing;
            ASSERT_TRUE(extentOf(*wings[w], wing));
            EXPECT_EQ(wing.bottom > zero, isShort) << "wing " << w;
            if (line) {
                EXPECT_GE(wing.right, line->number("x1")) << "wing " << w << " reaches the marked moment";
            }
            if (isShort) {
                EXPECT_GT(mark->number("cy"), zero);
                EXPECT_GT(mark->number("cx"), line->number("x1")) << "past the failure's line";
            }
        }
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

// For a page of many pictures: the same picture without its style sheet,
// which the page holds once.
TEST(PictureTest, WithoutItsStyleSheetForAPage)
{
    const std::string dir = examples + "/shortage/";
    RunResult bare = runProgram(tools + "/visualize",
                                {"visualize", dir + "input.txt", dir + "output.txt", dir + "answer.txt", "--no-style"});
    EXPECT_EQ(bare.exitCode, 0);
    std::string styled = pictureOf("shortage");
    size_t from = styled.find("<style>\n"), to = styled.find("</style>\n");
    ASSERT_LT(from, to);
    EXPECT_EQ(styled.erase(from, to + 9 - from), bare.out);
}

double distance(const Rgb& a, const Rgb& b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

struct ColourCase {
    const char* example;
    std::vector<std::string> meanings; // what each bar's colour says, in entrance order
};

// Each bar's colour is the legend's for what the plan had that performer do,
// the legend names exactly the colours in use, and no two colours are near.
TEST(PictureTest, EachBarsColourMeansWhatItsPerformerDid)
{
    const std::string sung = "поёт, с м/ф", held = "не поёт, с м/ф", none = "без м/ф", unsung = "поёт без м/ф",
                      unread = "после остановки проверки";
    const ColourCase cases[] = {
        {"ok", {sung, none, sung}},           {"shortage", {sung, held, unread}},
        {"singer", {sung, none, unsung}},     {"too-many", {unread, unread, unread}},
        {"format", {unread, unread, unread}},
    };
    std::map<std::string, Rgb> colours; // by meaning, over all the examples
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.example);
        std::vector<SvgElement> elements = svgElements(pictureOf(c.example));
        std::map<std::string, Rgb> fills = sheetFills(elements);
        std::map<std::string, std::string> meaningOf;
        std::set<std::string> legendClasses;
        for (const auto& [cls, meaning] : legendOf(elements)) {
            EXPECT_TRUE(legendClasses.insert(cls).second) << cls << " twice in the legend";
            meaningOf[cls] = meaning;
            ASSERT_TRUE(fills.count(cls)) << cls;
            colours[meaning] = fills[cls];
        }
        std::vector<std::string> meanings;
        std::set<std::string> used;
        for (const SvgElement* bar : inGroup(elements, "performers")) {
            std::string cls = bar->attributes.at("class");
            meanings.push_back(meaningOf.count(cls) ? meaningOf[cls] : "a colour the legend leaves out: " + cls);
            used.insert(cls);
        }
        EXPECT_EQ(meanings, c.meanings);
        EXPECT_EQ(used, legendClasses) << "the legend names the colours in use, and only them";
    }
    ASSERT_EQ(colours.size(), 5u);
    for (auto a = colours.begin(); a != colours.end(); ++a)
        for (auto b = std::next(a); b != colours.end(); ++b)
            EXPECT_GE(distance(a->second, b->second), 80) << a->first << " and " << b->first << " look alike";
}

// The plan's values: the two starting counts, then one an entrance.
std::vector<long> planValues(const std::string& plan)
{
    std::istringstream in(plan);
    std::vector<long> values;
    for (long v; in >> v;)
        values.push_back(v);
    return values;
}

std::string planText(const std::vector<long>& values)
{
    std::string text;
    for (size_t i = 0; i < values.size(); i++)
        text += std::to_string(values[i]) + (i == 1 || i + 1 == values.size() ? "\r\n" : " ");
    return text;
}

// The entrance of the first singer at or after the given entrance, from 0.
size_t singerFrom(const std::string& test, size_t from)
{
    std::istringstream in(test);
    std::string line;
    std::getline(in, line);
    const std::string sings = bytes("Д"_cp);
    for (size_t entrance = 0; std::getline(in, line);) {
        if (line[0] != '+')
            continue;
        if (entrance >= from && contains(line, " " + sings))
            return entrance;
        entrance++;
    }
    return 0;
}

// The largest and the most crowded tests, with the jury's plan and with
// plans that fail halfway: each picture with its facts.
struct LargePicture {
    std::string name, svg;
};

std::vector<LargePicture> largePictures(Scratch& files)
{
    std::vector<LargePicture> pictures;
    const std::vector<std::pair<std::string, std::vector<std::string>>> tests = {
        {"long", {"generate", "1", "3000"}}, {"crowded", {"generate", "1", "3000", "--crowd", "1000"}}};
    for (const auto& [name, generate] : tests) {
        const std::string test = files.write(name, runProgram(tools + "/generate", generate).out);
        const std::string plan = files.path(name + ".plan");
        const std::string answer = files.write(name + ".a", runProgram(tools + "/solve", {"solve", test, plan}).out);
        std::vector<long> values = planValues(readFileIfAny(plan).value_or(""));
        std::vector<long> fewer = values, silent = values;
        fewer[0]--; // the left wing runs short where the jury's plan empties it
        // A singer late in the test, so that the failure's labels meet the right edge.
        silent[2 + singerFrom(readFileIfAny(test).value_or(""), (values.size() - 2) * 9 / 10)] = 0;
        const std::vector<std::pair<std::string, std::string>> plans = {
            {"", plan},
            {" short", files.write(name + ".short", planText(fewer))},
            {" silent singer", files.write(name + ".silent", planText(silent))}};
        for (const auto& [kind, path] : plans) {
            RunResult run = runProgram(tools + "/visualize", {"visualize", test, path, answer});
            EXPECT_EQ(run.exitCode, 0) << name << kind;
            pictures.push_back({name + kind, run.out});
        }
    }
    EXPECT_TRUE(contains(pictures[1].svg, "Слева недостаток м/ф в момент"));
    EXPECT_TRUE(contains(pictures[2].svg, "Поющий исполнитель вышел без м/ф"));
    // The most performers on stage at once: all thousand, each on a lane.
    std::string thousand = "1 1000\r\n", exits, plan = "1000 0\r\n";
    for (int performer = 1; performer <= 1000; performer++) {
        thousand += "+ " + std::to_string(performer) + " " + bytes("Л"_cp) + " " + bytes("Д"_cp) + "\r\n";
        exits += "- " + std::to_string(performer) + " " + bytes("П"_cp) + "\r\n";
        plan += "1\r\n";
    }
    RunResult crowd =
        runProgram(tools + "/visualize", {"visualize", files.write("thousand", thousand + exits),
                                          files.write("thousand.plan", plan), files.write("thousand.a", "1000\r\n")});
    EXPECT_TRUE(contains(crowd.out, "class=\"verdict\">ok"));
    pictures.push_back({"a thousand on stage", crowd.out});
    // The longest comments: a token of wide letters where a number belongs.
    const std::pair<ShortText, const char*> letters[] = {{"Щ"_cp, "Щ"}, {"Ы"_cp, "Ы"}};
    for (const auto& [byte, letter] : letters) {
        const std::string wide = files.write("wide", "1 0\r\n" + std::string(250, bytes(byte)[0]) + "\r\n");
        RunResult run = runProgram(tools + "/visualize", {"visualize", examples + "/ok/input.txt", wide});
        EXPECT_TRUE(contains(run.out, std::string(letter) + letter + letter + letter));
        pictures.push_back({std::string("a comment of 250 letters ") + letter, run.out});
    }
    return pictures;
}

TEST(PictureTest, TheLargestAndMostCrowdedTestsFitTheirPictures)
{
    Scratch files;
    for (const LargePicture& picture : largePictures(files)) {
        SCOPED_TRACE(picture.name);
        std::vector<SvgElement> elements = svgElements(picture.svg);
        ASSERT_FALSE(elements.empty());
        EXPECT_EQ(elementsOutside(elements), std::vector<std::string>{});
        const double height = elements[0].number("height");
        EXPECT_GT(lowestPoint(elements), height - 16) << "the picture ends below what it draws";
        EXPECT_LT(picture.svg.size(), 1u << 20);
        // Every bar at least a pixel each way, and no two on one place: the
        // lanes one below the other, the bars of a lane one after the other.
        std::map<double, std::vector<std::pair<double, double>>> lanes; // by top: each bar's left and right
        std::map<double, double> laneBottom;
        for (const SvgElement* bar : inGroup(elements, "performers")) {
            const double x = bar->number("x"), y = bar->number("y"), w = bar->number("width"),
                         h = bar->number("height");
            ASSERT_GE(w, 1);
            ASSERT_GE(h, 1);
            lanes[y].emplace_back(x, x + w);
            laneBottom[y] = std::max(laneBottom[y], y + h);
        }
        for (auto lane = laneBottom.begin(); lane != laneBottom.end() && std::next(lane) != laneBottom.end(); ++lane)
            EXPECT_LE(lane->second, std::next(lane)->first) << "the lanes at " << lane->first << " overlap";
        for (auto& [top, spans] : lanes) {
            std::sort(spans.begin(), spans.end());
            for (size_t i = 1; i < spans.size(); i++)
                EXPECT_LE(spans[i - 1].second, spans[i].first) << "bars overlap in the lane at " << top;
        }
    }
}

#ifdef HAVE_ZLIB
// An 8-bit RGB or RGBA PNG's pixels, transparent ones white.
struct Image {
    uint32_t width = 0, height = 0;
    std::vector<Rgb> pixels;

    const Rgb& at(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

Image decodePng(const std::string& png)
{
    Image image;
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
            image.width = be32(at + 8), image.height = be32(at + 12);
            channels = png[at + 17] == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            compressed += png.substr(at + 8, length);
        }
        at += 12 + length;
    }
    const size_t stride = size_t(image.width) * size_t(channels);
    std::vector<uint8_t> raw((stride + 1) * image.height);
    uLongf size = raw.size();
    if (image.width == 0 ||
        uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()) != Z_OK)
        return {};
    std::vector<uint8_t> previous(stride, 0), line(stride);
    image.pixels.reserve(size_t(image.width) * image.height);
    for (uint32_t y = 0; y < image.height; y++) {
        const uint8_t* row = raw.data() + y * (stride + 1);
        for (size_t i = 0; i < stride; i++) {
            int a = i >= size_t(channels) ? line[i - size_t(channels)] : 0, b = previous[i];
            int c = i >= size_t(channels) ? previous[i - size_t(channels)] : 0;
            int predicted = 0;
            switch (row[0]) {
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: {
                int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            }
            line[i] = uint8_t(row[1 + i] + predicted);
        }
        for (uint32_t x = 0; x < image.width; x++) {
            const uint8_t* pixel = &line[size_t(x) * size_t(channels)];
            bool transparent = channels == 4 && pixel[3] == 0;
            image.pixels.push_back(transparent ? Rgb{255, 255, 255} : Rgb{pixel[0], pixel[1], pixel[2]});
        }
        previous = line;
    }
    return image;
}

bool inked(const Rgb& pixel)
{
    return pixel[0] < 200 || pixel[1] < 200 || pixel[2] < 200;
}

// The picture as rsvg-convert draws it, with a border of the given width
// around it, so that whatever leaves the picture shows there.
Image rendered(const std::string& renderer, const std::string& svg, int border = 0)
{
    Scratch files;
    std::string framed = svg;
    if (border > 0) {
        const SvgElement root = svgElements(svg.substr(0, svg.find('>', svg.find("<svg")) + 1))[0];
        const int width = int(root.number("width")), height = int(root.number("height"));
        const std::string size = "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                                 "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) + "\"";
        const std::string b = std::to_string(border);
        const std::string bigger = "width=\"" + std::to_string(width + 2 * border) + "\" height=\"" +
                                   std::to_string(height + 2 * border) + "\" viewBox=\"-" + b + " -" + b + " " +
                                   std::to_string(width + 2 * border) + " " + std::to_string(height + 2 * border) +
                                   "\"";
        size_t at = framed.find(size);
        if (at == std::string::npos)
            return {};
        framed.replace(at, size.size(), bigger);
    }
    const std::string path = files.write("picture.svg", framed);
    if (runProgram(renderer, {"rsvg-convert", path, "-o", files.path("picture.png")}).exitCode != 0)
        return {};
    return decodePng(readFileIfAny(files.path("picture.png")).value_or(""));
}

TEST(PictureTest, ARealRendererDrawsIt)
{
    const std::string renderer = findProgram("rsvg-convert");
    if (renderer.empty())
        GTEST_SKIP() << "rsvg-convert (Debian's librsvg2-bin) is not installed";
    Image image = rendered(renderer, pictureOf("shortage"));
    ASSERT_GT(image.width, 0u);
    size_t ink = 0;
    for (const Rgb& pixel : image.pixels)
        ink += inked(pixel);
    double share = double(ink) / double(image.pixels.size());
    EXPECT_GT(share, 0.01) << "the picture is blank";
    EXPECT_LT(share, 0.5);
}

// Drawn with a border around it, nothing of the picture shows in the border;
// and the colour of every kind of bar covers most of what its bars cover,
// however thin they are.
TEST(PictureTest, ARealRendererDrawsTheLargestTestsWhole)
{
    const std::string renderer = findProgram("rsvg-convert");
    if (renderer.empty())
        GTEST_SKIP() << "rsvg-convert (Debian's librsvg2-bin) is not installed";
    Scratch files;
    const int border = 40;
    for (const LargePicture& picture : largePictures(files)) {
        SCOPED_TRACE(picture.name);
        Image image = rendered(renderer, picture.svg, border);
        ASSERT_GT(image.width, 0u);
        size_t outside = 0;
        for (uint32_t y = 0; y < image.height; y++)
            for (uint32_t x = 0; x < image.width; x++) {
                bool inside = x >= uint32_t(border) && x < image.width - border && y >= uint32_t(border) &&
                              y < image.height - border;
                outside += !inside && inked(image.at(x, y));
            }
        EXPECT_EQ(outside, 0u) << "pixels drawn outside the picture";

        std::vector<SvgElement> elements = svgElements(picture.svg);
        std::map<std::string, Rgb> fills = sheetFills(elements);
        std::map<std::string, double> area;
        for (const SvgElement* bar : inGroup(elements, "performers"))
            area[bar->attributes.at("class")] += bar->number("width") * bar->number("height");
        for (const auto& [cls, drawn] : area) {
            if (drawn < 500)
                continue; // a bar or two, under the marks of a failure
            ASSERT_TRUE(fills.count(cls)) << cls;
            const size_t seen = size_t(std::count(image.pixels.begin(), image.pixels.end(), fills[cls]));
            EXPECT_GT(double(seen), 0.8 * drawn) << cls << ": " << seen << " of " << drawn;
        }
    }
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
