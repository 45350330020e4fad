#include "jury/pictures/picture.h"

#include <algorithm>
#include <cstdio>

#include "jury/common/text.h"

namespace {

constexpr int width = 1200, margin = 60, plotWidth = width - 2 * margin;
constexpr int headerHeight = 80, wingHeight = 110, wingGap = 30, barsTop = headerHeight + 2 * (wingHeight + wingGap);

struct Visit {
    int enter, exit; // moments, from 1
    int entrance;    // its index among the entrances
    bool fromLeft, toLeft, sings;
    int lane = 0;
};

} // namespace

namespace {

// 1, 2, 5, 10, 20, 50, ...: the first that leaves at most ten ticks.
int tickStep(int moments)
{
    for (int scale = 1;; scale *= 10)
        for (int factor : {1, 2, 5})
            if (moments / (factor * scale) <= 10)
                return factor * scale;
}

const char* wingColour(bool left)
{
    return left ? "#1f77b4" : "#ff7f0e";
}

std::string number(double value)
{
    char text[32];
    snprintf(text, sizeof text, "%.1f", value);
    return text;
}

class Drawing {
public:
    Drawing(const StagePicture& picture) : p_(picture), moments_(std::max<int>(1, int(picture.events.size()))) {}

    std::string draw()
    {
        int height = barsTop + 60 + (p_.testRead ? laneArea() : 0);
        svg_ =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
            std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
            std::to_string(width) + " " + std::to_string(height) +
            "\" font-family=\"sans-serif\" font-size=\"13\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
        header();
        if (p_.testRead) {
            visits();
            timeAxis();
            if (p_.planRead) {
                wing(true, headerHeight, p_.leftCounts);
                wing(false, headerHeight + wingHeight + wingGap, p_.rightCounts);
            }
            bars();
            failureMark();
            legend();
        }
        return svg_ + "</svg>\n";
    }

private:
    const StagePicture& p_;
    int moments_;
    std::string svg_;
    std::vector<Visit> visits_;
    int lanes_ = 1;

    double x(double moment) const { return margin + plotWidth * moment / moments_; }

    void text(double tx, double ty, const std::string& content, const std::string& attributes = "")
    {
        svg_ += "<text x=\"" + number(tx) + "\" y=\"" + number(ty) + "\"" + attributes + ">" + xmlEscaped(content) +
                "</text>\n";
    }

    void header()
    {
        std::string verdict = p_.verdictText.empty() ? "" : p_.verdictText + " ";
        std::string line = verdict + p_.comment;
        text(margin, 24, line.empty() ? "план без ответа жюри" : line,
             " class=\"verdict\" font-size=\"16\" font-weight=\"bold\"");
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
        text(margin, 48, facts);
    }

    // Entrances matched with their exits, each on the lowest free lane.
    void visits()
    {
        std::vector<int> open(maxPerformer + 1, -1);
        int entrance = 0;
        for (size_t i = 0; i < p_.events.size(); i++) {
            const PerformerEvent& e = p_.events[i];
            int moment = int(i) + 1;
            if (e.enters) {
                open[e.performer] = int(visits_.size());
                visits_.push_back({moment, moments_, entrance++, e.fromLeft != 0, e.fromLeft != 0, e.sings != 0});
            } else if (e.performer != 0 && open[e.performer] >= 0) {
                Visit& v = visits_[size_t(open[e.performer])];
                v.exit = moment;
                v.toLeft = e.fromLeft != 0;
                open[e.performer] = -1;
            }
        }
        std::vector<int> laneFree; // the moment each lane is free from
        for (Visit& v : visits_) {
            size_t lane = 0;
            while (lane < laneFree.size() && laneFree[lane] > v.enter)
                lane++;
            if (lane == laneFree.size())
                laneFree.push_back(0);
            laneFree[lane] = v.exit + 1;
            v.lane = int(lane);
        }
        lanes_ = std::max<int>(1, int(laneFree.size()));
    }

    int laneArea() const { return 20 + std::min(lanes_, maxLanes) * 8; }

    void timeAxis()
    {
        const int bottom = barsTop + laneArea();
        svg_ += "<g class=\"axis\" stroke=\"#999\">\n<line x1=\"" + number(x(0)) + "\" y1=\"" + std::to_string(bottom) +
                "\" x2=\"" + number(x(moments_)) + "\" y2=\"" + std::to_string(bottom) + "\"/>\n</g>\n";
        const int step = tickStep(moments_);
        for (int m = step; m <= moments_; m += step)
            text(x(m), bottom + 16, std::to_string(m), " text-anchor=\"middle\" fill=\"#555\"");
        text(x(0), bottom + 16, "момент", " text-anchor=\"end\" fill=\"#555\"");
    }

    // One wing's counts as a step line, with zero marked.
    void wing(bool left, int top, const std::vector<int64_t>& counts)
    {
        int64_t lowest = 0, highest = 1;
        for (int64_t c : counts)
            lowest = std::min(lowest, c), highest = std::max(highest, c);
        auto y = [&](double c) {
            return top + wingHeight - (c - double(lowest)) * wingHeight / double(highest - lowest);
        };
        const char* colour = wingColour(left);
        text(margin, top - 6, left ? "м/ф слева" : "м/ф справа", std::string(" fill=\"") + colour + "\"");
        svg_ += "<line class=\"zero\" x1=\"" + number(x(0)) + "\" y1=\"" + number(y(0)) + "\" x2=\"" +
                number(x(moments_)) + "\" y2=\"" + number(y(0)) + "\" stroke=\"#000\" stroke-dasharray=\"4 3\"/>\n";
        text(x(0) - 6, y(0) + 4, "0", " text-anchor=\"end\"");
        text(x(0) - 6, y(double(highest)) + 4, std::to_string(highest), " text-anchor=\"end\" fill=\"#555\"");
        std::string path = "M" + number(x(0)) + " " + number(y(double(counts[0])));
        for (size_t m = 1; m < counts.size(); m++)
            path += "H" + number(x(double(m))) + "V" + number(y(double(counts[m])));
        svg_ += std::string("<path class=\"wing\" d=\"") + path + "\" fill=\"none\" stroke=\"" + colour +
                "\" stroke-width=\"1.5\"/>\n";
        if (p_.failedMoment > 0 && counts.size() == size_t(p_.failedMoment) + 1 && counts.back() < 0)
            mark(x(p_.failedMoment), y(double(counts.back())));
    }

    void bars()
    {
        const double laneHeight = 8.0 * std::min(lanes_, maxLanes) / lanes_;
        for (const Visit& v : visits_) {
            bool read = p_.planRead && v.entrance < int(p_.picks.size());
            bool carries = read && p_.picks[size_t(v.entrance)] == 1;
            const char* fill = !read     ? "#bbb"
                               : carries ? (v.sings ? "#2ca02c" : "#98df8a")
                                         : (v.sings ? "#d62728" : "#ddd");
            double top = barsTop + 10 + v.lane * laneHeight;
            double height = std::max(laneHeight - 1, 0.5);
            svg_ += "<rect class=\"performer\" x=\"" + number(x(v.enter)) + "\" y=\"" + number(top) + "\" width=\"" +
                    number(std::max(x(v.exit) - x(v.enter), 1.0)) + "\" height=\"" + number(height) + "\" fill=\"" +
                    fill + "\"/>\n";
            if (laneHeight >= 4) { // the wings at both ends
                end(x(v.enter), top, height, v.fromLeft);
                end(x(v.exit) - 2, top, height, v.toLeft);
            }
        }
        text(margin, barsTop + 4, "на сцене, от выхода до ухода; края: кулиса слева (синий) или справа (оранжевый)");
    }

    void legend()
    {
        const struct {
            const char* colour;
            const char* meaning;
        } keys[] = {{"#2ca02c", "поёт, с м/ф"},
                    {"#98df8a", "не поёт, с м/ф"},
                    {"#ddd", "без м/ф"},
                    {"#d62728", "поёт без м/ф"},
                    {"#bbb", "после остановки проверки"}};
        double kx = margin;
        const int ky = barsTop + laneArea() + 34;
        for (const auto& key : keys) {
            svg_ += "<rect x=\"" + number(kx) + "\" y=\"" + std::to_string(ky - 9) +
                    "\" width=\"14\" height=\"9\" fill=\"" + key.colour + "\"/>\n";
            text(kx + 18, ky, key.meaning);
            kx += 200;
        }
    }

    void end(double ex, double top, double height, bool left)
    {
        svg_ += "<rect x=\"" + number(ex) + "\" y=\"" + number(top) + "\" width=\"2\" height=\"" + number(height) +
                "\" fill=\"" + wingColour(left) + "\"/>\n";
    }

    void mark(double mx, double my)
    {
        svg_ += "<circle class=\"failure-mark\" cx=\"" + number(mx) + "\" cy=\"" + number(my) +
                "\" r=\"5\" fill=\"none\" stroke=\"#d62728\" stroke-width=\"2\"/>\n";
    }

    // The moment the plan failed: a line through the whole picture and the
    // checker's comment beside it.
    void failureMark()
    {
        if (p_.failedMoment <= 0)
            return;
        double mx = x(p_.failedMoment);
        svg_ += "<line class=\"failure-moment\" x1=\"" + number(mx) + "\" y1=\"" + std::to_string(headerHeight - 6) +
                "\" x2=\"" + number(mx) + "\" y2=\"" + std::to_string(barsTop + laneArea()) +
                "\" stroke=\"#d62728\" stroke-width=\"1.5\"/>\n";
        bool rightSide = mx > width / 2;
        text(rightSide ? mx - 6 : mx + 6, headerHeight + 8, p_.comment,
             std::string(" class=\"failure-label\" fill=\"#d62728\"") + (rightSide ? " text-anchor=\"end\"" : ""));
    }
};

} // namespace

std::string drawStage(const StagePicture& picture)
{
    return Drawing(picture).draw();
}
