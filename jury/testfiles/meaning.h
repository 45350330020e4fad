// What the jury means by a line of a test: the line with a tab, a byte 26
// and a byte-order mark taken for spaces, its fields, and an event line's
// sign, performer, wing and song, each as far as it can be told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textutil/shorttext.h"

// The longest line and token the checker reads.
inline constexpr size_t longestLine = ShortText::capacity;

struct Field {
    int column; // from 1
    std::string text;
};

// Runs of bytes other than the space: the fields as the checker splits a line.
std::vector<Field> fieldsOf(const std::string& line);

// The line as the jury means it, every byte in its column.
std::string meantText(std::string line);

// Spaces alone, or nothing.
bool isBlank(const std::string& text);

// An integer as the checker reads one: value is 0 when it is none.
bool parsesAsInteger(const std::string& text, int32_t& value);

enum class Kind { Unknown, Entrance, Exit };

// An event line as the jury means it, as far as that can be told.
struct MeantEvent {
    size_t line; // an index into the lines
    int performerColumn;
    Kind kind = Kind::Unknown;
    bool knownPerformer = false;
    int32_t performer = 0;
    std::string wing, song; // the checker's words meant, or empty text
};

// The event line at that index, of that text.
MeantEvent meantEventOf(size_t index, const std::string& text);
