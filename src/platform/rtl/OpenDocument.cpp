#include "platform/rtl/OpenDocument.h"

#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace kv {

bool OpenDocument(const std::string& path, std::string& why) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "The file " + (path.empty() ? std::string("(none)") : path) + " does not exist";
        return false;
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        why = "There is no desktop session to open " + path + " in";
        return false;
    }
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        why = "xdg-open (xdg-utils) is not installed";
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0); // xdg-open hands the file on and returns
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        why = "No program opens " + path;
        return false;
    }
    return true;
}

} // namespace kv
