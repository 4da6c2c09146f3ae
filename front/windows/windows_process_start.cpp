// The start of the process on Windows. A handle the program opens never
// takes the place of a missing standard handle, and writes raise no signal,
// so there is nothing to do; a missing standard output or error only makes
// their writes fail.
#include "front/process_start.h"

void start_process() {}
