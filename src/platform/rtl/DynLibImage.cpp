#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/rtl/DynLib.h"
#include "platform/rtl/ElfImage.h"

namespace kv {

LibHandle LoadLibraryImage(const std::string& image, const std::string& name, std::string& why) {
    // A file cut short or built for another machine would crash the loader.
    if (const std::string bad = CheckSharedObjectImage(image); !bad.empty()) {
        why = "cannot load " + name + ": " + bad;
        return nullptr;
    }
    // An anonymous in-memory file of its own for every load: nobody else can
    // write to it.
    int fd = memfd_create("kvlib", MFD_CLOEXEC);
    if (fd < 0) {
        why = "cannot load " + name + ": no memory file";
        return nullptr;
    }
    size_t done = 0;
    while (done < image.size()) {
        const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
        if (n <= 0) {
            ::close(fd);
            why = "cannot load " + name + ": the memory file could not be written";
            return nullptr;
        }
        done += static_cast<size_t>(n);
    }
    // The loader knows an object by its name first: a library still loaded from
    // /proc/self/fd/N (one that is never unloaded) would be handed back for
    // these bytes. Move to a number no loaded library is named after.
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    for (LibHandle old; (old = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD));) {
        dlclose(old);
        const int next = ::fcntl(fd, F_DUPFD_CLOEXEC, fd + 1);
        ::close(fd);
        if (next < 0) {
            why = "cannot load " + name + ": no file number for the memory file";
            return nullptr;
        }
        fd = next;
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    dlerror();
    LibHandle h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        why = "cannot load " + name + ": " + (e ? e : "the loader refused it");
    }
    ::close(fd); // the mapping keeps what the loader needs
    return h;
}

} // namespace kv
