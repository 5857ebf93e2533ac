// Simplified <-> traditional Chinese (Taiwan standard) on UTF-8 text, by OpenCC.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kvlanguage {

enum class Script { Traditional, Simplified };

// Converts UTF-8 text to the given script. Each direction's converter is built on first
// use, once per process; false when it cannot be built (its dictionaries are missing).
// The converter runs over the dictionary image beside the library (DictImage.h) when
// the image matches the installed dictionaries, else it is OpenCC's own.
bool ConvertScript(std::string_view utf8, Script to, std::string& out);

// Whether the direction's converter runs over the image.
bool UsesDictImage(Script to);

// The OpenCC configuration of a direction and the dictionary files it names.
struct DictPlan {
    const char* config;
    std::vector<const char*> files;
};
const DictPlan& PlanOf(Script to);

// The image's file name beside the library, and OpenCC's data folder.
constexpr const char* kDictImageName = "Kvlanguage.dic";
#ifdef KV_OPENCC_DATA_DIR
constexpr const char* kOpenccDataFolder = KV_OPENCC_DATA_DIR;
#else
constexpr const char* kOpenccDataFolder = "/usr/share/opencc";
#endif

} // namespace kvlanguage
