// A module library loaded by the host, and its entry GetController. The
// library stays loaded until the process ends: objects it made (factories it
// registered, texts of its exceptions) may outlive the controller.
#pragma once
#include <string>

#include "kelm44/Controller.h"

namespace kvhost {

class TModuleLibrary {
public:
    // Raises EHostError naming the file that is missing or cannot be loaded,
    // or the library that has no GetController.
    explicit TModuleLibrary(const std::string& path);

    const std::string& Path() const { return path_; }
    kv::TGetControllerFn GetController() const { return getController_; }

private:
    std::string path_;
    kv::TGetControllerFn getController_ = nullptr;
};

} // namespace kvhost
