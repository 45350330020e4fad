/*
 * Turns a tool's CommandLine declaration into both the parsing of its call and its help text, so
 * the two cannot disagree about which options exist. readCommandLine walks argv once: plain
 * arguments are collected, help and version are answered at once, and other options are looked up
 * and handed their value through take, which stores it or refuses it. The argument count is
 * checked only after the walk. Refusals print their own line and come back as false, which
 * readCommandLine turns into exit code 2.
 */
#include "jury/common/commandline.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "jury/common/cli.h"

namespace {

// Widths and columns are counted in bytes, so the help lines up only for single-byte characters.
constexpr size_t helpWidth = 79, optionColumn = 24, exitColumn = 6;

// The words of text from `column` on, broken before width; each line after
// the first begins at indent. A newline in the text breaks the line there.
void appendWrapped(std::string& out, const std::string& text, size_t column, size_t indent)
{
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = std::min(text.find_first_of(" \n", at), text.size());
        const size_t length = end - at;
        // column > indent means the line already holds a word, which needs a space before the
        // next. At column 70 a word of 8 still fits (70 + 1 + 8 = 79) and one of 9 wraps. A word
        // too long for any line is never preceded by an empty one: at the indent it is simply
        // written and runs over.
        if (column > indent && column + 1 + length > helpWidth) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            column++;
        }
        out.append(text, at, length);
        column += length;
        if (end < text.size() && text[end] == '\n') {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        }
        // Steps over the separator; after the last word this is size + 1, which ends the loop.
        // Empty text therefore passes once and gives just the line end.
        at = end + 1;
    }
    out += '\n';
}

void appendOption(std::string& out, const std::string& names, const std::string& help)
{
    out += names;
    // At least two spaces part names from help: 22 characters still share the line, 23 push the
    // help onto the next one. The test also keeps the unsigned subtraction below from wrapping
    // around.
    if (names.size() + 2 > optionColumn)
        out += "\n" + std::string(optionColumn, ' ');
    else
        out += std::string(optionColumn - names.size(), ' ');
    appendWrapped(out, help, optionColumn, optionColumn);
}

// "  -o, --output FILE", "      --jobs N".
std::string shownNames(const Option& option)
{
    // Six spaces are as wide as "  -o, ", so long names line up with or without a letter.
    std::string names = option.letter != 0 ? std::string("  -") + option.letter + ", " : std::string(6, ' ');
    return names + option.name + (option.value.empty() ? "" : " " + option.value);
}

std::vector<ExitCode> allExits(const CommandLine& line)
{
    std::vector<ExitCode> exits = line.exits;
    const ExitCode common[] = {
        {exitBrokenCall, "a broken call, said in one line on standard error: an unknown option, a value out of its "
                         "limits, a missing or extra argument, a file that cannot be read or written"},
        {exitInternalError, "an internal error, such as memory running out"}};
    // A tool's own meaning for code 2 or 3 replaces the common one, so neither code is listed
    // twice.
    for (const ExitCode& exit : common)
        if (std::none_of(exits.begin(), exits.end(), [&](const ExitCode& own) { return own.code == exit.code; }))
            exits.push_back(exit);
    std::stable_sort(exits.begin(), exits.end(), [](const ExitCode& a, const ExitCode& b) { return a.code < b.code; });
    return exits;
}

// The arguments of the usage line one by one: "<input file>", "[<plan
// file>]".
std::vector<std::string> argumentWords(const std::string& arguments)
{
    std::vector<std::string> words;
    // Counts open brackets, so only a space outside them separates words: "<input file> [<plan
    // file>]" gives two words, the depth reaching 2 inside the second.
    int depth = 0;
    for (char c : arguments) {
        if (c == ' ' && depth == 0) {
            words.emplace_back();
            continue;
        }
        if (words.empty())
            words.emplace_back();
        depth += c == '<' || c == '[' ? 1 : c == '>' || c == ']' ? -1 : 0;
        words.back() += c;
    }
    // Repeated spaces leave empty words, which would shift the positions argumentCountFits looks
    // up.
    std::erase(words, "");
    return words;
}

const Option* findOption(const CommandLine& line, const std::string& name)
{
    for (const Option& option : line.options)
        if (name == option.name || (option.letter != 0 && name == std::string("-") + option.letter))
            return &option;
    return nullptr;
}

// One option at argv[i], and its value: i moves past what it took.
bool takeOption(const CommandLine& line, int argc, char** argv, int& i)
{
    const std::string argument = argv[i];
    const bool isLong = argument.rfind("--", 0) == 0;
    // "--jobs=4" has its name end at 6 and its value start at 7; "-oFILE" has its name end at 2
    // and its value start there. A lone "-" never comes here, so a short option has at least two
    // characters.
    const size_t nameEnd = isLong ? std::min(argument.find('='), argument.size()) : 2;
    const std::string name = argument.substr(0, nameEnd);
    const Option* option = findOption(line, name);
    const bool attached = nameEnd < argument.size();
    if (option == nullptr) {
        const bool builtIn = name == "--help" || name == "--version"; // with "=VALUE", else answered before
        return complainOfCall(builtIn ? "option " + name + " takes no value"
                                      : "unknown option " + (isLong ? name : argument));
    }
    if (option->value.empty()) {
        if (!attached)
            return option->take(nullptr);
        // -fx is no flag -f: short flags are not run together.
        return complainOfCall(isLong ? "option " + name + " takes no value" : "unknown option " + argument);
    }
    // The value points into argv, not into the local copy, so it outlives this call. "--jobs="
    // passes an empty value on to take.
    if (attached)
        return option->take(argv[i] + nameEnd + (isLong ? 1 : 0));
    if (i + 1 == argc)
        return complainOfCall("option " + name + " needs a value (" + option->value + ")");
    // The next argument is taken whatever it looks like, even "--help" or "--". Moving i here
    // keeps the caller's loop from reading it again.
    return option->take(argv[++i]);
}

// -h, --help or --version, answered: false for any other argument.
bool answered(const CommandLine& line, const std::string& argument)
{
    if (argument == "-h" || argument == "--help")
        fputs(helpText(line).c_str(), stdout);
    else if (argument == "--version")
        printf("%s %s\n", programName().c_str(), CHECKER_VERSION);
    else
        return false;
    return true;
}

} // namespace

bool readCommandLine(const CommandLine& line, int argc, char** argv, std::vector<std::string>& arguments, int& exitCode)
{
    exitCode = 0;
    bool optionsEnded = false;
    for (int i = 1; i < argc; i++) {
        const std::string argument = argv[i];
        // An empty argument counts as a plain one, since its first character reads as the
        // terminating null.
        if (optionsEnded || argument == "-" || argument[0] != '-')
            arguments.push_back(argument);
        else if (argument == "--")
            optionsEnded = true;
        else if (answered(line, argument))
            return false;
        else if (!takeOption(line, argc, argv, i))
            return (exitCode = exitBrokenCall) == 0;
    }
    // Left until after the loop, so that --help works without the required arguments.
    if (!argumentCountFits(line, arguments))
        exitCode = exitBrokenCall;
    return exitCode == 0;
}

bool argumentCountFits(const CommandLine& line, const std::vector<std::string>& arguments)
{
    // With most set to anyNumber this can never hold.
    if (arguments.size() > line.most)
        return complainOfCall("one argument too many: " + arguments[line.most]);
    if (arguments.size() < line.fewest) {
        // With one argument given and "<input file> <output file>" declared, word 1 is named:
        // "missing <output file>". When the declaration has fewer words than that, it is shown
        // whole.
        const std::vector<std::string> words = argumentWords(line.arguments);
        return complainOfCall("missing " +
                              (arguments.size() < words.size() ? words[arguments.size()] : line.arguments));
    }
    return true;
}

bool answersHelpAlone(const CommandLine& line, int argc, char** argv, int& exitCode)
{
    exitCode = 0;
    return argc == 2 && answered(line, argv[1]);
}

std::string helpText(const CommandLine& line)
{
    const std::string& name = programName();
    std::string text = "usage: " + name + (line.options.empty() || line.fixedCall ? "" : " [options]") +
                       (line.arguments.empty() ? "" : " " + line.arguments) + "\n";
    appendWrapped(text, line.about, 0, 0);
    text += "\nOptions:\n";
    appendOption(text, "  -h, --help", "print this help and exit");
    appendOption(text, "      --version", "print the name and the version and exit");
    for (const Option& option : line.options)
        appendOption(text, shownNames(option), option.help);
    if (line.fixedCall)
        appendWrapped(text,
                      "These options are words among the arguments after the third, which are otherwise ignored; -h, "
                      "--help and --version are answered only as the one argument.",
                      0, 0);
    else if (!line.options.empty())
        appendWrapped(text,
                      "Options stand anywhere among the arguments, their values as --name VALUE or --name=VALUE; "
                      "-- ends the options.",
                      0, 0);
    text += "\nExit codes:\n";
    for (const ExitCode& exit : allExits(line)) {
        std::string code = "  " + std::to_string(exit.code);
        // Code 2 takes three characters with its indent and gets three spaces. The padding is an
        // unsigned difference, so a code may have at most four characters.
        text += code + std::string(exitColumn - code.size(), ' ');
        appendWrapped(text, exit.meaning, exitColumn, exitColumn);
    }
    text += "\n";
    appendWrapped(text, "Example" + (line.exampleSays.empty() ? "" : ", " + line.exampleSays) + ":", 0, 0);
    text += "  " + name + " " + line.example + "\n";
    return text;
}

Option countOption(const std::string& name, const std::string& value, const std::string& help, uint64_t low,
                   uint64_t high, uint64_t& into)
{
    // The name and limits are copied into the function but into is held by reference, so the
    // variable must outlive the option. A refused text may already have changed it: "4x" leaves 4.
    return {name, value, help,
            [name, low, high, &into](const char* text) { return readCount(name, text, low, high, into); }};
}

Option flagOption(const std::string& name, const std::string& help, bool& into)
{
    // The assignment's value is also the answer, true, so a flag is never refused.
    return {name, "", help, [&into](const char*) { return into = true; }};
}
