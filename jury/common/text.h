// Texts of the jury's tools: the checker's code page 866 bytes as a person
// reads them, and text safe inside XML and HTML.
#pragma once

#include <string>

#include "textutil/shorttext.h"

// The bytes of a checker text, such as a code page 866 literal.
std::string bytesOf(const ShortText& text);

// A byte run as a person should read it on one line, in UTF-8: shown as
// putShown shows it (textutil/display.h), line ends escaped.
std::string readable(const std::string& bytes);

// Text for XML and HTML: & < > and " as entities.
std::string xmlEscaped(const std::string& text);
