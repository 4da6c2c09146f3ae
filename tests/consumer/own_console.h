#pragma once

int console();
int start_tone(unsigned hertz);
int compose_frame();
