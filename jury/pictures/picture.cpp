#include "jury/pictures/picture.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "jury/common/text.h"

namespace {

constexpr int width = 1200, margin = 60, plotWidth = width - 2 * margin;
constexpr int lineStep = 20;                     // between the lines of the header
constexpr int wingHeight = 110, wingGap = 30;    // a wing's panel, and the room above the next
constexpr int belowZero = 20;                    // a wing's band for counts below zero, whatever their scale
constexpr int shortStub = 24;                    // the run of a wing left short, past its moment
constexpr int lanePitch = 8, laneRoom = 120 * 8; // beyond 120 lanes, the lanes share this room
constexpr int labelSize = 13, verdictSize = 16;  // font sizes, in pixels
constexpr double wideEndsBar = 8;                // the narrowest bar that shows its wings at both ends
constexpr const char *leftColour = "#1f77b4", *rightColour = "#ff7f0e", *alarmColour = "#d62728";

// The colours of the performers' bars, in the order of the legend.
enum Bar { Sung, Held, Empty, Unsung, Unread, barKinds };
constexpr struct {
    const char* name; // its CSS class
    const char* colour;
    const char* meaning;
} bar[barKinds] = {
    {"sung", "#2ca02c", "поёт, с м/ф"},
    {"held", "#98df8a", "не поёт, с м/ф"},
    {"none", "#d9d9d9", "без м/ф"},
    {"unsung", alarmColour, "поёт без м/ф"},
    {"unread", "#707070", "после остановки проверки"},
};

struct Visit {
    int enter, exit; // moments, from 1
    int entrance;    // its index among the entrances
    int performer;
    bool fromLeft, toLeft, sings;
    int lane = 0;
};

// 1, 2, 5, 10, 20, 50, ...: the first that leaves at most ten ticks.
int tickStep(int moments)
{
    for (int scale = 1;; scale *= 10)
        for (int factor : {1, 2, 5})
            if (moments / (factor * scale) <= 10)
                return factor * scale;
}

// A character's width in ems in the renderer's sans-serif, rounded up by its
// class: the texts seen here are printable ASCII and Russian letters.
double emWidth(std::string_view character)
{
    auto among = [&](std::string_view set) { return set.find(character) != std::string_view::npos; };
    if (character == " " || among("!'(),-./:;IJ[\\]fijlrt|"))
        return 0.45;
    if (among("%@WmЖШЩЮжшщ"))
        return 1.1;
    if (among("#&+<=>ADGHMNOQU^w~ДИЙКЛМНОПФЦЪЫмфъыю"))
        return 0.9;
    return 0.7;
}

size_t characterLength(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// A generous width of a UTF-8 text in pixels: bold letters are up to a
// quarter wider.
double textWidth(std::string_view text, double size, bool bold = false)
{
    double ems = 0;
    for (size_t at = 0; at < text.size();) {
        size_t length = std::min(characterLength(static_cast<unsigned char>(text[at])), text.size() - at);
        ems += emWidth(text.substr(at, length));
        at += length;
    }
    return ems * size * (bold ? 1.27 : 1.0);
}

// The text in lines no wider than room, broken at spaces, and inside a word
// only where the word alone is wider.
std::vector<std::string> wrapped(std::string_view text, double size, bool bold, double room)
{
    std::vector<std::string> lines{""};
    double used = 0;
    const double space = textWidth(" ", size, bold);
    auto add = [&](std::string_view piece, double pieceWidth) {
        if (used + pieceWidth > room && !lines.back().empty())
            lines.emplace_back(), used = 0;
        lines.back() += piece;
        used += pieceWidth;
    };
    for (size_t at = 0; at <= text.size();) {
        size_t end = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, end - at);
        if (at > 0 && used + space + textWidth(word, size, bold) <= room)
            lines.back() += ' ', used += space;
        else if (at > 0)
            lines.emplace_back(), used = 0;
        for (size_t c = 0; c < word.size();) {
            size_t length = std::min(characterLength(static_cast<unsigned char>(word[c])), word.size() - c);
            add(word.substr(c, length), textWidth(word.substr(c, length), size, bold));
            c += length;
        }
        at = end + 1;
    }
    return lines;
}

// The wing a failing entrance left below zero, as the checker tests them:
// the left one first.
enum class Short { Neither, Left, Right };

Short shortWing(const StagePicture& p)
{
    const size_t after = size_t(p.failedMoment) + 1;
    if (p.failedMoment <= 0 || p.leftCounts.size() != after || p.rightCounts.size() != after)
        return Short::Neither;
    return p.leftCounts.back() < 0 ? Short::Left : p.rightCounts.back() < 0 ? Short::Right : Short::Neither;
}

// A wing's counts to heights in its panel: zero near the bottom, with a band
// of its own below for counts under zero, so that one microphone short shows
// at any scale.
struct WingScale {
    double top;
    int64_t lowest, highest;

    double zero() const { return top + wingHeight - (lowest < 0 ? belowZero : 0); }
    double y(double count) const
    {
        return count >= 0 ? zero() - count * (zero() - top) / double(highest)
                          : zero() + belowZero * count / double(lowest);
    }
};

std::string number(double value)
{
    char text[32];
    snprintf(text, sizeof text, "%.1f", value);
    return text;
}

class Drawing {
public:
    Drawing(const StagePicture& picture) : p_(picture), moments_(std::max<int>(1, int(picture.events.size())))
    {
        short_ = shortWing(p_);
        visits();
        layOut();
    }

    std::string draw(Styled styled)
    {
        svg_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
               "class=\"stage\" width=\"" +
               std::to_string(width) + "\" height=\"" + std::to_string(height_) + "\" viewBox=\"0 0 " +
               std::to_string(width) + " " + std::to_string(height_) +
               "\" font-family=\"sans-serif\" font-size=\"13\">\n";
        if (styled == Styled::Yes)
            svg_ += "<style>\n" + pictureStyleSheet() + "</style>\n";
        svg_ += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
        header();
        if (p_.testRead) {
            timeAxis();
            if (p_.planRead) {
                wing(true, wingsTop_, p_.leftCounts);
                wing(false, wingsTop_ + wingHeight + wingGap, p_.rightCounts);
            }
            bars();
            failureMark();
            readingStop();
            legend();
        }
        return svg_ + "</svg>\n";
    }

private:
    const StagePicture& p_;
    int moments_;
    Short short_ = Short::Neither;
    std::string svg_;
    std::vector<Visit> visits_;
    int lanes_ = 1;
    bool used_[barKinds] = {};
    // The layout, top down.
    std::vector<std::string> verdictLines_;
    int factsY_ = 0, wingsTop_ = 0, barsTop_ = 0, pitch_ = lanePitch, axisY_ = 0, legendY_ = 0, height_ = 0;

    double x(double moment) const { return margin + plotWidth * moment / moments_; }

    void layOut()
    {
        std::string verdict = p_.verdictText.empty() ? "" : p_.verdictText + " ";
        std::string line = verdict + p_.comment;
        verdictLines_ = wrapped(line.empty() ? "план без ответа жюри" : line, verdictSize, true, plotWidth);
        factsY_ = 28 + lineStep * int(verdictLines_.size());
        wingsTop_ = factsY_ + 32;
        const bool labelled = p_.failedMoment > 0 || p_.readingStopped >= 0; // a marked moment's two lines
        barsTop_ = wingsTop_ + (p_.planRead ? 2 * (wingHeight + wingGap) : labelled ? 50 : 0);
        pitch_ = std::clamp(laneRoom / lanes_, 1, lanePitch);
        axisY_ = barsTop_ + 20 + lanes_ * pitch_;
        legendY_ = axisY_ + 34;
        height_ = p_.testRead ? legendY_ + 14 : factsY_ + 16;
    }

    void text(double tx, double ty, std::string_view content, const std::string& attributes = "")
    {
        svg_ += "<text x=\"" + number(tx) + "\" y=\"" + number(ty) + "\"" + attributes + ">" +
                xmlEscaped(std::string(content)) + "</text>\n";
    }

    void header()
    {
        for (size_t i = 0; i < verdictLines_.size(); i++)
            text(margin, 24 + lineStep * double(i), verdictLines_[i], " class=\"verdict\"");
        std::string facts;
        if (p_.planRead) {
            facts = "в начале: слева " + std::to_string(p_.startLeft) + ", справа " + std::to_string(p_.startRight) +
                    "; всего " + std::to_string(p_.startLeft + p_.startRight) + " м/ф";
            if (p_.juryTotal >= 0)
                facts += ", у жюри " + std::to_string(p_.juryTotal);
        } else if (p_.juryTotal >= 0) {
            facts = "у жюри " + std::to_string(p_.juryTotal) + " м/ф";
        }
        if (p_.testRead)
            facts += (facts.empty() ? "" : "; ") + std::string("пар событий: ") + std::to_string(p_.events.size() / 2);
        text(margin, factsY_, facts);
    }

    // Entrances matched with their exits, each on the lowest free lane.
    void visits()
    {
        if (!p_.testRead)
            return;
        std::vector<int> open(maxPerformer + 1, -1);
        int entrance = 0;
        for (size_t i = 0; i < p_.events.size(); i++) {
            const PerformerEvent& e = p_.events[i];
            int moment = int(i) + 1;
            if (e.enters) {
                open[e.performer] = int(visits_.size());
                visits_.push_back(
                    {moment, moments_, entrance++, int(e.performer), e.fromLeft != 0, e.fromLeft != 0, e.sings != 0});
            } else if (e.performer != 0 && open[e.performer] >= 0) {
                Visit& v = visits_[size_t(open[e.performer])];
                v.exit = moment;
                v.toLeft = e.fromLeft != 0;
                open[e.performer] = -1;
            }
        }
        // The moment each lane is free from: after the exit, and past the
        // pixel that the shortest bar takes.
        std::vector<int> laneFree;
        const int pixel = (moments_ + plotWidth - 1) / plotWidth;
        for (Visit& v : visits_) {
            size_t lane = 0;
            while (lane < laneFree.size() && laneFree[lane] > v.enter)
                lane++;
            if (lane == laneFree.size())
                laneFree.push_back(0);
            laneFree[lane] = std::max(v.exit + 1, v.enter + pixel);
            v.lane = int(lane);
        }
        lanes_ = std::max<int>(1, int(laneFree.size()));
    }

    void timeAxis()
    {
        svg_ += "<line class=\"axis\" x1=\"" + number(x(0)) + "\" y1=\"" + std::to_string(axisY_) + "\" x2=\"" +
                number(x(moments_)) + "\" y2=\"" + std::to_string(axisY_) + "\"/>\n";
        const int step = tickStep(moments_);
        for (int m = step; m <= moments_; m += step)
            text(x(m), axisY_ + 16, std::to_string(m), " text-anchor=\"middle\" class=\"faint\"");
        text(x(0), axisY_ + 16, "момент", " text-anchor=\"end\" class=\"faint\"");
    }

    // One wing's counts as a step line, with zero marked; a shortage goes on
    // below zero past its moment, to a circle.
    void wing(bool left, int top, const std::vector<int64_t>& counts)
    {
        if (counts.empty())
            return;
        WingScale scale{double(top), 0, 1};
        for (int64_t c : counts)
            scale.lowest = std::min(scale.lowest, c), scale.highest = std::max(scale.highest, c);
        const char* side = left ? "left" : "right";
        text(margin, top - 6, left ? "м/ф слева" : "м/ф справа", std::string(" class=\"") + side + "\"");
        if (scale.lowest < 0) {
            svg_ += "<rect class=\"below-zero\" x=\"" + number(x(0)) + "\" y=\"" + number(scale.zero()) +
                    "\" width=\"" + number(plotWidth) + "\" height=\"" + std::to_string(belowZero) + "\"/>\n";
            text(x(0) - 6, scale.y(double(scale.lowest)) + 4, std::to_string(scale.lowest),
                 " text-anchor=\"end\" class=\"alarm\"");
        }
        svg_ += "<line class=\"zero\" x1=\"" + number(x(0)) + "\" y1=\"" + number(scale.zero()) + "\" x2=\"" +
                number(x(moments_)) + "\" y2=\"" + number(scale.zero()) + "\"/>\n";
        text(x(0) - 6, scale.zero() + 4, "0", " text-anchor=\"end\"");
        text(x(0) - 6, scale.y(double(scale.highest)) + 4, std::to_string(scale.highest),
             " text-anchor=\"end\" class=\"faint\"");
        std::string path = "M" + number(x(0)) + " " + number(scale.y(double(counts[0])));
        for (size_t m = 1; m < counts.size(); m++)
            if (counts[m] != counts[m - 1])
                path += "H" + number(x(double(m))) + "V" + number(scale.y(double(counts[m])));
        const bool shortHere = short_ == (left ? Short::Left : Short::Right);
        // The last count holds up to the moment the reading stopped at, if it did.
        const bool stopped = p_.readingStopped >= 1 && p_.readingStopped <= int(p_.events.size());
        const double last = x(stopped ? p_.readingStopped : double(counts.size() - 1));
        const double end = shortHere ? last + shortStub : last;
        path += "H" + number(end);
        svg_ += std::string("<path class=\"wing ") + side + "\" d=\"" + path + "\"/>\n";
        if (shortHere)
            svg_ += "<circle class=\"failure-mark\" cx=\"" + number(end) + "\" cy=\"" +
                    number(scale.y(double(counts.back()))) + "\" r=\"5\"/>\n";
    }

    Bar kindOf(const Visit& v) const
    {
        if (!p_.planRead || v.entrance >= int(p_.picks.size()))
            return Unread;
        switch (p_.picks[size_t(v.entrance)]) {
        case 1: return v.sings ? Sung : Held;
        case 0: return v.sings ? Unsung : Empty;
        default: return Unread;
        }
    }

    double barTop(const Visit& v) const { return barsTop_ + 10 + v.lane * pitch_; }
    double barHeight() const { return pitch_ >= 4 ? pitch_ - 1 : pitch_; }
    double barWidth(const Visit& v) const { return std::max(x(v.exit) - x(v.enter), 1.0); }

    // The bars, then their wings at both ends where a bar is wide enough to
    // keep its colour between them.
    void bars()
    {
        svg_ += "<g class=\"performers\">\n";
        for (const Visit& v : visits_) {
            Bar kind = kindOf(v);
            used_[kind] = true;
            svg_ += std::string("<rect class=\"") + bar[kind].name + "\" x=\"" + number(x(v.enter)) + "\" y=\"" +
                    number(barTop(v)) + "\" width=\"" + number(barWidth(v)) + "\" height=\"" + number(barHeight()) +
                    "\"/>\n";
        }
        svg_ += "</g>\n<g class=\"ends\">\n";
        for (const Visit& v : visits_) {
            if (barWidth(v) < wideEndsBar || barHeight() < 3)
                continue;
            end(x(v.enter), barTop(v), v.fromLeft);
            end(x(v.exit) - 2, barTop(v), v.toLeft);
        }
        svg_ += "</g>\n";
        text(margin, barsTop_ + 4, "на сцене, от выхода до ухода; края: кулиса слева (синий) или справа (оранжевый)");
    }

    void end(double ex, double top, bool left)
    {
        svg_ += std::string("<rect class=\"") + (left ? "left" : "right") + "\" x=\"" + number(ex) + "\" y=\"" +
                number(top) + "\" width=\"2\" height=\"" + number(barHeight()) + "\"/>\n";
    }

    // The colours in use, each with its meaning.
    void legend()
    {
        svg_ += "<g class=\"legend\">\n";
        double kx = margin;
        for (int kind = 0; kind < barKinds; kind++) {
            if (!used_[kind])
                continue;
            svg_ += std::string("<rect class=\"") + bar[kind].name + "\" x=\"" + number(kx) + "\" y=\"" +
                    std::to_string(legendY_ - 9) + "\" width=\"14\" height=\"9\"/>\n";
            text(kx + 18, legendY_, bar[kind].meaning);
            kx += 18 + textWidth(bar[kind].meaning, labelSize) + 30;
        }
        svg_ += "</g>\n";
    }

    // A marked moment: a line through the plot, two lines of text beside it,
    // and, when the mark is an entrance's, its performer outlined.
    void markMoment(int moment, bool entrance, const char* lineClass, const std::string& first,
                    const std::string& second)
    {
        double mx = x(moment);
        svg_ += std::string("<line class=\"") + lineClass + "\" x1=\"" + number(mx) + "\" y1=\"" +
                std::to_string(wingsTop_ - 6) + "\" x2=\"" + number(mx) + "\" y2=\"" + std::to_string(axisY_) +
                "\"/>\n";
        double room = std::max(textWidth(first, labelSize), textWidth(second, labelSize));
        bool leftOfLine = mx + 6 + room > width - 4;
        const std::string attributes =
            std::string(" class=\"failure-label alarm\"") + (leftOfLine ? " text-anchor=\"end\"" : "");
        text(leftOfLine ? mx - 6 : mx + 6, wingsTop_ + 8, first, attributes);
        text(leftOfLine ? mx - 6 : mx + 6, wingsTop_ + 24, second, attributes);
        for (const Visit& v : visits_)
            if (entrance && v.enter == moment)
                svg_ += "<rect class=\"culprit\" x=\"" + number(x(v.enter) - 2) + "\" y=\"" + number(barTop(v) - 2) +
                        "\" width=\"" + number(barWidth(v) + 4) + "\" height=\"" + number(barHeight() + 4) + "\"/>\n";
    }

    std::string performerAt(int moment) const { return std::to_string(p_.events[size_t(moment - 1)].performer); }

    // The moment the plan failed, with the checker's comment and the
    // performer whose entrance failed it.
    void failureMark()
    {
        const int m = p_.failedMoment;
        if (m <= 0 || m > int(p_.events.size()))
            return;
        markMoment(m, true, "failure-moment", p_.comment,
                   (short_ == Short::Neither ? "исполнитель " : "м/ф взял исполнитель ") + performerAt(m));
    }

    // Where the reading of a malformed plan stopped: at a starting count, at
    // an entrance's value, or after the last value.
    void readingStop()
    {
        const int m = p_.readingStopped;
        const std::string first = "чтение плана остановилось";
        if (m < 0)
            return;
        if (m == 0)
            markMoment(0, false, "reading-stop", first, "на числе м/ф в начале");
        else if (m <= int(p_.events.size()))
            markMoment(m, true, "reading-stop", first + " в момент " + std::to_string(m),
                       "на выходе исполнителя " + performerAt(m));
        else
            markMoment(moments_, false, "reading-stop", first + " после последнего числа", "лишний текст в конце");
    }
};

} // namespace

std::string drawStage(const StagePicture& picture, Styled styled)
{
    return Drawing(picture).draw(styled);
}

std::string pictureStyleSheet()
{
    std::string sheet;
    auto rule = [&](const std::string& selectors, const std::string& body) {
        sheet += selectors + " { " + body + " }\n";
    };
    rule(".stage .faint", "fill: #555");
    rule(".stage .verdict", "font-size: " + std::to_string(verdictSize) + "px; font-weight: bold");
    rule(".stage .axis", "stroke: #999");
    rule(".stage .zero", "stroke: #000; stroke-dasharray: 4 3");
    rule(".stage .below-zero", "fill: #fbe3e3");
    rule(".stage .left", std::string("fill: ") + leftColour);
    rule(".stage .right", std::string("fill: ") + rightColour);
    rule(".stage .wing", "fill: none; stroke-width: 1.5");
    rule(".stage .wing.left", std::string("stroke: ") + leftColour);
    rule(".stage .wing.right", std::string("stroke: ") + rightColour);
    rule(".stage .alarm", std::string("fill: ") + alarmColour);
    rule(".stage .failure-label", "stroke: white; stroke-width: 3px; paint-order: stroke"); // readable on the lines
    rule(".stage .failure-moment, .stage .reading-stop", std::string("stroke: ") + alarmColour + "; stroke-width: 1.5");
    rule(".stage .reading-stop", "stroke-dasharray: 6 3");
    rule(".stage .failure-mark", std::string("fill: none; stroke: ") + alarmColour + "; stroke-width: 2");
    rule(".stage .culprit", "fill: none; stroke: #000; stroke-width: 1.5");
    rule(".stage .performers rect, .stage .ends rect", "shape-rendering: crispEdges");
    for (const auto& kind : bar)
        rule(std::string(".stage .") + kind.name, std::string("fill: ") + kind.colour);
    return sheet;
}
