// The start of the process, before anything else is opened.
#pragma once

// Every one of the standard descriptors 0, 1 and 2 that is closed is
// opened on /dev/null, so that no file the program opens can become one of
// them and take what is meant for the user. The signals of the program's
// own writes (SIGPIPE, SIGXFSZ) are ignored, so that such a write fails and
// is reported instead of ending the run. Ends the process with status 1
// when a closed descriptor cannot be filled.
void start_process();
