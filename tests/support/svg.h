// The elements of a picture as the tests look at them: their names,
// attributes, texts and enclosing groups, and the ones that leave the
// picture's bounds.
#pragma once

#include <map>
#include <string>
#include <vector>

struct SvgElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;  // a text element's content, as written
    std::string group; // the class of the innermost enclosing g, empty outside any

    double number(const std::string& attribute) const; // 0 when absent
    bool hasClass(const std::string& name) const;
};

// Every element in document order, the root svg first.
std::vector<SvgElement> svgElements(const std::string& svg);

// The first element of that class, or null.
const SvgElement* firstWithClass(const std::vector<SvgElement>& elements, const std::string& name);

// A line for each element whose geometry leaves the root's width and height:
// rectangles, lines, circles, paths (their points) and texts (their anchor
// and the font's height above it).
std::vector<std::string> elementsOutside(const std::vector<SvgElement>& elements);

// The box an element covers, for the elements that have one (rectangles
// other than the background, lines, circles, paths and texts, as above).
struct Extent {
    double left, top, right, bottom;
};
bool extentOf(const SvgElement& element, Extent& extent);

// The lowest point any element reaches.
double lowestPoint(const std::vector<SvgElement>& elements);
