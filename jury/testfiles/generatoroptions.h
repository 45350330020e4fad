// The generator's options as generate and prepare take them on their
// command lines: --singers, --crowd, --left and --shape, each with its help.
#pragma once

#include <string>
#include <vector>

#include "jury/common/commandline.h"
#include "jury/testfiles/generator.h"

// The four options, taken into options; shapeDefault says what a call
// without --shape makes.
std::vector<Option> generatorOptions(GeneratorOptions& options, const std::string& shapeDefault);
