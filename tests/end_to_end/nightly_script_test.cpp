// The nightly script that the README and the manual page show, taken from
// the documents as they stand and run against one missing and one good area:
// the log must name the failure with its real status, and the script end
// with it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "area_fixture.h"
#include "front/control_record.h"
#include "program_run.h"

namespace {

std::string text_of(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The indented block that starts with "#!/bin/sh".
std::string script_in_readme()
{
    std::istringstream lines(text_of(MSGVEIL_SOURCE_DIR "/README.md"));
    std::string script;
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "    #!/bin/sh") {
            inside = true;
        }
        if (inside && line.rfind("    ", 0) != 0) {
            break;
        }
        if (inside) {
            script += line.substr(4) + "\n";
        }
    }
    return script;
}

// The unfilled block of the examples that starts with "#!/bin/sh", with the
// roff escapes it uses turned back into what the reader sees.
std::string script_in_manual_page()
{
    const std::string page = text_of(MSGVEIL_SOURCE_DIR "/docs/msgveil.1");
    const std::size_t start = page.find(".nf\n#!/bin/sh\n");
    if (start == std::string::npos) {
        return "";
    }
    const std::size_t end = page.find("\n.fi\n", start);
    std::string script;
    const std::string block = page.substr(start + 4, end - start - 4 + 1);
    for (std::size_t at = 0; at < block.size(); ++at) {
        if (block[at] == '\\' && at + 1 < block.size() &&
            (block[at + 1] == '-' || block[at + 1] == 'e')) {
            script += block[at + 1] == '-' ? '-' : '\\';
            ++at;
        } else {
            script += block[at];
        }
    }
    return script;
}

bool replace_all(std::string* text, const std::string& from, const std::string& to)
{
    bool found = false;
    for (std::size_t at = text->find(from); at != std::string::npos;
         at = text->find(from, at + to.size())) {
        text->replace(at, from.size(), to);
        found = true;
    }
    return found;
}

}  // namespace

// Run as cron runs it: an environment of PATH=/usr/bin:/bin and HOME alone,
// msgveil installed where make install puts it (here a folder of the
// test's, named in the script in place of /usr/local/bin).
TEST(nightly_script, the_documented_script_works_under_cron_and_ends_with_the_failure)
{
    struct script_case {
        const char* document;
        std::string script;
    };
    const script_case documents[] = {{"README.md", script_in_readme()},
                                     {"msgveil.1", script_in_manual_page()}};
    for (const script_case& document : documents) {
        for (const char* shell : {"/bin/sh", "/bin/bash"}) {
            SCOPED_TRACE(std::string(document.document) + " under " + shell);
            ASSERT_NE(document.script.find("#!/bin/sh\n"), std::string::npos) << document.script;
            // The board lives in a scratch folder: "sysop" is missing, "staff"
            // is an area of private and public messages.
            const area_directory board;
            const std::string staff = board.path() + "/staff";
            ASSERT_EQ(::mkdir(staff.c_str(), 0700), 0);
            const file_bytes bytes = record_run(5, 0, PRIVACY_PUBLIC);
            write_file(staff + "/MESSAGE.CTL", bytes);
            const std::string log = board.path() + "/msgveil.log";
            const std::string bin = board.path() + "/bin";
            ASSERT_EQ(::mkdir(bin.c_str(), 0700), 0);
            ASSERT_EQ(::symlink(msgveil_program().c_str(), (bin + "/msgveil").c_str()), 0);

            std::string script = document.script;
            ASSERT_TRUE(replace_all(&script, "/var/log/msgveil.log", log));
            ASSERT_TRUE(replace_all(&script, "/bbs/msgs/", board.path() + "/"));
            ASSERT_TRUE(replace_all(&script, "/usr/local/bin", bin)) << "msgveil is not found";
            const std::string script_path = board.path() + "/nightly";
            std::ofstream(script_path) << script;

            const program_run run = run_program({"/usr/bin/env", "-i", "PATH=/usr/bin:/bin",
                                                 "HOME=" + board.path(), shell, script_path});
            EXPECT_EQ(run.status, 1) << run.error_output;
            const std::string logged = text_of(log);
            const std::string sysop = board.path() + "/sysop";
            EXPECT_NE(
                logged.find("msgveil: " + sysop + "/MESSAGE.CTL: No such file or directory\n"),
                std::string::npos)
                << logged;
            EXPECT_NE(logged.find(": msgveil ended with status 1\n"), std::string::npos) << logged;
            // The good area is converted and nothing is said of it.
            EXPECT_EQ(logged.find(staff), std::string::npos) << logged;
            EXPECT_EQ(logged.find("not found"), std::string::npos) << logged;
            EXPECT_TRUE(read_file(staff + "/MESSAGE.CTL") == converted(bytes, PRIVACY_PRIVATE));
        }
    }
}
