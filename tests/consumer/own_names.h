#pragma once

// Defined in the file generated from textwin's symbols: how many of
// textwin's internal names the program defines for itself, and how many of
// its own definitions did not answer as written.
int own_names_count();
int own_names_wrong();
