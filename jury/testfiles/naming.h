// The words of a test as the jury should read them in a message: a letter
// in another encoding or alphabet, a dash, a byte-order mark, each named as
// what it is; and the word of the checker that such a spelling stands for.
#pragma once

#include <cstddef>
#include <string>

#include "checker/testdescription.h"
#include "jury/common/text.h"

// The checker's words as the fields of a line hold them.
namespace words {
inline const std::string plus = bytesOf(entranceSign), minus = bytesOf(exitSign);
inline const std::string left = bytesOf(leftWing), right = bytesOf(rightWing);
inline const std::string singing = bytesOf(singsWord), silent = bytesOf(silentWord);
} // namespace words

inline const std::string byteOrderMark = "\xEF\xBB\xBF"; // UTF-8's

// The field a word stands in, which tells what it may be meant as.
enum class WordPlace { Sign, Wing, Song, Other };

// A name ready to show in UTF-8: "the Latin \"L\"", "UTF-8 \"Л\" (D0 9B)",
// "\"Л\" in code page 1251 (CB)", "a UTF-8 en dash (E2 80 93)", or the word
// quoted, its code page 866 letters in UTF-8 and other bytes as \xHH.
std::string nameOf(const std::string& word, WordPlace place);

// The checker's word for that place that word spells another way ("Л" for
// a Latin "L", "-" for an en dash), or empty text when it spells none.
std::string meantBy(const std::string& word, WordPlace place);

// Bytes quoted as nameOf quotes them, cut after 40 bytes.
std::string quoted(const std::string& bytes);

// "EF BB BF".
std::string hexOf(const std::string& bytes);

// "1 space", "3 spaces": a count and its noun.
std::string counted(size_t count, const char* one, const char* many);
