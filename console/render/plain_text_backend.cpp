// When standard output is not a terminal (a file, a pipe, a maintenance
// script's log), nothing is written while the program runs, and at the end
// the final screen is written once as text.
#include <cstdio>
#include <string>

#include "console/console_backend.h"
#include "console/console_state.h"
#include "console/platform.h"
#include "console/render/plain_text.h"
#include "console/render/screen_view.h"

namespace textwin {

namespace {

class plain_text_backend_type final : public silent_backend {
public:
    void finish() override
    {
        if (finished_) {
            return;
        }
        finished_ = true;
        // What the program printed itself comes first, as it was printed.
        (void)std::fflush(stdout);
        (void)write_to_output(plain_text_of(view_of(console()), locale_uses_utf8()));
    }

private:
    bool finished_ = false;
};

}  // namespace

console_backend& plain_text_backend()
{
    static plain_text_backend_type backend;
    return backend;
}

}  // namespace textwin
