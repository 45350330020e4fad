// The names of a test set's files in the layout most judges read: the test
// FOLDER/01, its answer 01.a and, when asked for, its reference plan
// 01.plan.
#pragma once

#include <cstdint>
#include <string>

inline const std::string answerEnd = ".a", planEnd = ".plan";

// Test i of count: its number with as many digits as the whole set's (at
// least two), so that the names sorted as strings are in numeric order.
std::string testName(uint64_t i, uint64_t count);

// Whether the name is one of an earlier set's files, of any width: what
// --force may remove, and nothing else.
bool isSetFileName(const std::string& name);

// Whether the text is a test's number as testName writes it: two or more
// digits.
bool isTestNumber(const std::string& text);
