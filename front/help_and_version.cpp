/*
 * Recognises a lone help or version argument, prints the matching text and turns the result of the
 * printing into an exit status. answer_help_or_version makes the decision, asks_for_help knows the
 * spellings, and print_text does the writing. Plain stdio is used throughout, so the console is
 * not needed. The usage text is chosen at compile time, one for Windows and one for other systems.
 */
#include "front/help_and_version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "front/ascii_case.h"

namespace {

#ifdef _WIN32
// In Windows' terms: folders, ERRORLEVEL, Ctrl-C and the console window.
constexpr const char* usage_text =
    "usage: msgveil MODE AREA-FOLDER...\n"
    "       msgveil /? | --version\n"
    "\n"
    "Makes every message of each message area named public or private,\n"
    "rewriting the privacy flag of each record of the area's MESSAGE.CTL in\n"
    "place; the areas one after another, in the order named.\n"
    "\n"
    "MODE         /PUBLIC (or -PUBLIC, PUBLIC) makes every message public,\n"
    "             /PRIVATE (or -PRIVATE, PRIVATE) every one private; any case,\n"
    "             and only the start of the word counts\n"
    "AREA-FOLDER  the message area's folder, such as C:\\BBS\\MSGS\\AREA1, at most\n"
    "             85 characters; its MESSAGE.CTL must exist and is never created\n"
    "\n"
    "Exit status (ERRORLEVEL):\n"
    "  0    every record was converted\n"
    "  1    a missing argument, a first argument that is no mode, an area path\n"
    "       longer than 85 characters, or a control file that cannot be opened\n"
    "  2    a record could not be read, written or kept, or another file was\n"
    "       renamed over the control file; the records before the one named\n"
    "       stay converted\n"
    "  129  the console window was closed, the user logged off or Windows shut\n"
    "       down: the run stopped after the record it was on\n"
    "  130  Ctrl-C or Ctrl-Break stopped the run between two records\n"
    "Everything converted before a stop is in the file, and no later area is\n"
    "started. With several areas, an area that fails does not keep the next\n"
    "from being converted, and the status is the highest of theirs.\n"
    "\n"
    "The details are in msgveil's README, under \"On Windows\".\n";
#else
// The numbers here are typed by hand and must follow the code: 85 is AREA_PATH_LIMIT, 1 and 2 are
// the statuses convert_area passes to fail_area, and 128+N is what report_stop computes. A change
// to any of them belongs in the Windows text as well.
constexpr const char* usage_text =
    "usage: msgveil MODE AREA-DIRECTORY...\n"
    "       msgveil --help | -h | /? | --version\n"
    "\n"
    "Makes every message of each message area named public or private,\n"
    "rewriting the privacy flag of each record of the area's MESSAGE.CTL in\n"
    "place; the areas one after another, in the order named.\n"
    "\n"
    "MODE            /PUBLIC (or -PUBLIC, PUBLIC) makes every message public,\n"
    "                /PRIVATE (or -PRIVATE, PRIVATE) every one private; any case,\n"
    "                and only the start of the word counts\n"
    "AREA-DIRECTORY  a message area's directory, at most 85 characters; its\n"
    "                MESSAGE.CTL must exist and is never created\n"
    "\n"
    "Exit status:\n"
    "  0      every record was converted\n"
    "  1      a missing argument, a first argument that is no mode, an area path\n"
    "         longer than 85 characters, or a control file that cannot be opened\n"
    "  2      a record could not be read, written or kept, or another file was\n"
    "         renamed over the control file; the records before the one named\n"
    "         stay converted\n"
    "  128+N  stopped by signal N between two records; everything converted so\n"
    "         far is in the file, and no later area is started\n"
    "With several areas, an area that fails does not keep the next from being\n"
    "converted, and the status is the highest of theirs.\n"
    "\n"
    "The manual page has the details: man msgveil\n";
#endif

// MSGVEIL_VERSION has to be a string literal, because it is joined to its neighbours at compile
// time.
constexpr const char* version_text = "msgveil " MSGVEIL_VERSION "\n";

int print_text(const char* text)
{
    // The flush is part of the test because fputs may only fill the buffer; a full disk or a
    // closed pipe can show up as late as the flush. When fputs itself fails the flush is skipped,
    // so errno still belongs to the call that failed.
    const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
    if (!written) {
        // The reader learns nothing from a status 0 when the text never came.
        (void)std::fprintf(stderr, "msgveil: standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

// The ways a Unix, DOS or Windows user asks for help: --help, -h, -?, /?,
// and /H or /HELP in any case, as DOS commands take them.
bool asks_for_help(const char* argument)
{
    // These four are compared exactly, so -H is not taken as help.
    for (const char* word : {"--help", "-h", "-?", "/?"}) {
        if (std::strcmp(argument, word) == 0) {
            return true;
        }
    }
    // The lengths must be equal first, since the comparison looks only at as many characters as
    // the word has: without that test /HELPME would pass as /HELP. As it is, /help matches, while
    // /HE matches neither word.
    for (const char* word : {"/H", "/HELP"}) {
        if (std::strlen(argument) == std::strlen(word) &&
            equal_ignoring_ascii_case(argument, word, std::strlen(word))) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The caller has to tell -1 apart from the two exit statuses; a test for nonzero would confuse
// "not answered" with a failed print.
int answer_help_or_version(int argc, char** argv)
{
    // argc counts the program name too, so 2 means exactly one argument. With `msgveil --help
    // AREA` it is 3, and the arguments are left to the caller. The test also guarantees that
    // argv[1] exists for the comparisons below.
    if (argc != 2) {
        return -1;
    }
    if (asks_for_help(argv[1])) {
        return print_text(usage_text);
    }
    // Only this exact lower-case spelling asks for the version.
    if (std::strcmp(argv[1], "--version") == 0) {
        return print_text(version_text);
    }
    return -1;
}
