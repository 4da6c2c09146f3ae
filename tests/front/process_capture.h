// Running front-end code that ends the process, without ending the test.
//
// The code runs in a child process on the memory console. When it ends the
// process (or returns), the child sends back what the user would have seen
// at that moment: the screen, the console's state, the speaker and timer
// calls, and what was written to standard error.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <textwin/console.h>
#include <textwin/console_control.h>

struct process_ending {
    bool returned;       // the code came back instead of ending the process
    int status;          // the exit status asked for, when it did not return
    std::string screen;  // every cell, character and attribute, info.screenwidth to a row
    text_info info;
    std::vector<console_event> events;
    std::string error_output;
};

process_ending run_to_end(const std::function<void()>& code);

// What a captured screen shows.
unsigned char captured_character(const process_ending& ending, int x, int y);
unsigned char captured_attribute(const process_ending& ending, int x, int y);
std::string captured_text(const process_ending& ending, int left, int right, int y);
// A row's text between two columns with the blanks at both ends taken off.
std::string captured_line(const process_ending& ending, int left, int right, int y);
// The attribute of the first cell of the row that shows the text.
int attribute_of_text(const process_ending& ending, int left, int right, int y,
                      const std::string& text);
