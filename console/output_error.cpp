/*
 * Zero stands for no error, so the first nonzero value noted stays and later ones are dropped.
 */
#include "console/output_error.h"

#include <csignal>

#include <textwin/console_control.h>

namespace textwin {

namespace {

volatile std::sig_atomic_t first_output_error = 0;

}  // namespace

void note_output_error(int error)
{
    if (first_output_error == 0) {
        first_output_error = error;
    }
}

}  // namespace textwin

int console_output_error()
{
    return textwin::first_output_error;
}
