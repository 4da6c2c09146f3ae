// The exit handler: on every end of the process it leaves the closing banner
// on screen, the cursor visible and the console window the whole screen.
#pragma once

void exit_banner();
