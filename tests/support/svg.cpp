/*
 * Reads a picture's text into a flat list of elements and measures them against the root's size.
 * svgElements makes one pass over the tags, keeping a stack of open groups; the checks then go
 * through its list and ask extentOf for a box, passing over elements that have none. The list has
 * to keep the root svg at its front, since the bounds are taken from there. This is a scan for
 * tags and quoted attributes, not a full XML parser.
 */
#include "tests/support/svg.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <utility>

double SvgElement::number(const std::string& attribute) const
{
    auto found = attributes.find(attribute);
    // strtod stops at the first character that is not part of a number, so "12px" gives 12 and a
    // value with no leading number gives 0.
    return found == attributes.end() ? 0 : strtod(found->second.c_str(), nullptr);
}

bool SvgElement::hasClass(const std::string& wanted) const
{
    auto found = attributes.find("class");
    if (found == attributes.end())
        return false;
    std::istringstream classes(found->second);
    // Whole words are compared: "stay long" has the class "long" but not "lon".
    for (std::string c; classes >> c;)
        if (c == wanted)
            return true;
    return false;
}

std::vector<SvgElement> svgElements(const std::string& svg)
{
    std::vector<SvgElement> elements;
    std::vector<std::string> groups;
    for (size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        size_t close = svg.find('>', at);
        std::string tag = svg.substr(at + 1, close - at - 1);
        if (tag.empty() || tag[0] == '?' || tag[0] == '!')
            continue;
        if (tag[0] == '/') {
            if (tag == "/g" && !groups.empty())
                groups.pop_back();
            continue;
        }
        SvgElement e;
        e.name = tag.substr(0, tag.find_first_of(" /"));
        // name="value" pairs; scanned by hand, as a path's value runs to many kilobytes
        for (size_t equals = tag.find("=\""); equals != std::string::npos; equals = tag.find("=\"", equals + 1)) {
            // In rect x="10" the equals sign is at 6, the name starts at 5 and the closing quote
            // is at 10, which gives x and 10. Moving on to that quote keeps the value's own text
            // from being searched for pairs.
            size_t nameStart = tag.find_last_of(' ', equals) + 1, valueEnd = tag.find('"', equals + 2);
            e.attributes[tag.substr(nameStart, equals - nameStart)] = tag.substr(equals + 2, valueEnd - equals - 2);
            equals = valueEnd;
        }
        e.group = groups.empty() ? "" : groups.back();
        if (e.name == "g") {
            // A g without a class pushes an empty string, so that its closing tag does not pop the
            // group around it. Groups themselves are left out of the list.
            groups.push_back(e.attributes["class"]);
            continue;
        }
        if (e.name == "text" || e.name == "style") {
            size_t end = svg.find("</" + e.name + ">", close);
            e.text = svg.substr(close + 1, end - close - 1);
            // Going on from the closing tag keeps markup inside the content from being listed as
            // elements.
            at = end;
        }
        elements.push_back(e);
    }
    return elements;
}

namespace {

// The points a path's d goes through: M, L, H and V, absolute or relative.
std::vector<std::pair<double, double>> pathPoints(const std::string& d)
{
    std::vector<std::pair<double, double>> points;
    double x = 0, y = 0;
    const char* p = d.c_str();
    // The command stays in force until the next letter, so further numbers repeat it. "M10
    // 20h5v-3" gives (10,20), (15,20) and (15,17): a lower-case letter adds to the current point,
    // and H and V change one coordinate and keep the other.
    char command = 'M';
    while (*p) {
        if (isalpha(static_cast<unsigned char>(*p))) {
            command = *p++;
            continue;
        }
        if (isspace(static_cast<unsigned char>(*p)) || *p == ',') {
            p++;
            continue;
        }
        char* next;
        double a = strtod(p, &next);
        p = next;
        bool relative = islower(static_cast<unsigned char>(command));
        switch (toupper(command)) {
        case 'H': x = relative ? x + a : a; break;
        case 'V': y = relative ? y + a : a; break;
        default: {
            double b = strtod(p, &next);
            p = next;
            x = relative ? x + a : a;
            y = relative ? y + b : b;
        }
        }
        points.emplace_back(x, y);
    }
    return points;
}

} // namespace

// On false the box is left as it was, so callers must test the result before reading it.
bool extentOf(const SvgElement& e, Extent& box)
{
    auto n = [&](const char* a) { return e.number(a); };
    if (e.name == "rect") {
        if (e.attributes.count("width") && e.attributes.at("width").back() == '%')
            return false; // the background
        box = {n("x"), n("y"), n("x") + n("width"), n("y") + n("height")};
    } else if (e.name == "line") {
        box = {std::min(n("x1"), n("x2")), std::min(n("y1"), n("y2")), std::max(n("x1"), n("x2")),
               std::max(n("y1"), n("y2"))};
    } else if (e.name == "circle") {
        box = {n("cx") - n("r"), n("cy") - n("r"), n("cx") + n("r"), n("cy") + n("r")};
    } else if (e.name == "path") {
        auto points = pathPoints(e.attributes.count("d") ? e.attributes.at("d") : "");
        if (points.empty())
            return false;
        // Starts from the first point and not from zero, which would stretch the box to the
        // picture's corner.
        box = {points[0].first, points[0].second, points[0].first, points[0].second};
        for (auto [x, y] : points)
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    } else if (e.name == "text") {
        const double size = 16; // the largest font of the pictures
        // The text's width is not measured, so left and right are both the anchor. At y 40 the box
        // runs from 24 to 44, the quarter below the baseline leaving room for descenders.
        box = {n("x"), n("y") - size, n("x"), n("y") + size / 4};
    } else {
        return false;
    }
    return true;
}

std::vector<std::string> elementsOutside(const std::vector<SvgElement>& elements)
{
    std::vector<std::string> outside;
    if (elements.empty() || elements[0].name != "svg")
        return {"no root svg element"};
    const double width = elements[0].number("width"), height = elements[0].number("height");
    for (const SvgElement& e : elements) {
        Extent b;
        if (&e == &elements[0] || !extentOf(e, b))
            continue;
        // Touching an edge is allowed: in a width of 100, a right side at 100 passes and one at
        // 100.5 is listed.
        if (b.left < 0 || b.top < 0 || b.right > width || b.bottom > height) {
            std::ostringstream line;
            line << e.name << " class \"" << (e.attributes.count("class") ? e.attributes.at("class") : "")
                 << "\" covers " << b.left << "," << b.top << " to " << b.right << "," << b.bottom << " in " << width
                 << "x" << height << " " << e.text;
            outside.push_back(line.str());
        }
    }
    return outside;
}

double lowestPoint(const std::vector<SvgElement>& elements)
{
    // y grows downwards, so the lowest point is the largest bottom. An empty list, or one where no
    // box reaches below 0, gives 0.
    double lowest = 0;
    for (const SvgElement& e : elements) {
        Extent b;
        if (&e != &elements[0] && extentOf(e, b))
            lowest = std::max(lowest, b.bottom);
    }
    return lowest;
}

const SvgElement* firstWithClass(const std::vector<SvgElement>& elements, const std::string& name)
{
    for (const SvgElement& e : elements)
        if (e.hasClass(name))
            return &e;
    return nullptr;
}
