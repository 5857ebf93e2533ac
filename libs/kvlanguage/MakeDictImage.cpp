// Build tool: writes the dictionary image (DictImage.h) of the dictionaries the
// library's two directions use, from OpenCC's installed files.
//   kvdictimage OUTPUT [OPENCC_DATA_FOLDER]
#include "DictImage.h"
#include "ScriptConverter.h"

#include <algorithm>
#include <cstdio>
#include <opencc/Lexicon.hpp>
#include <opencc/MarisaDict.hpp>
#include <set>

using namespace kvlanguage;

namespace {

// Flattens one dictionary file to pairs of key and default value; any further values of a key are
// left out. Throws when the file cannot be opened or loaded, which main turns into exit status 1.
ImageEntries ReadDict(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open " + path);
    opencc::MarisaDictPtr dict;
    try {
        dict = opencc::MarisaDict::NewFromFile(f);
    } catch (...) {
        std::fclose(f);
        throw;
    }
    std::fclose(f);
    ImageEntries entries;
    for (const auto& e : *dict->GetLexicon())
        entries.emplace_back(e->Key(), e->GetDefault());
    // std::string compares bytes as unsigned values, which gives the bytewise key order the
    // image's lookups rely on.
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT [OPENCC_DATA_FOLDER]\n", argv[0]);
        return 2;
    }
    const std::string folder = argc > 2 ? argv[2] : kOpenccDataFolder;
    try {
        std::vector<std::pair<DictSource, ImageEntries>> dicts;
        // A file named by both plans would go in once: the second insert reports false and
        // ReadDict is not run again.
        std::set<std::string> seen;
        for (Script s : {Script::Traditional, Script::Simplified}) {
            const DictPlan& plan = PlanOf(s);
            // The configuration is recorded too: a changed one makes the image unused.
            dicts.emplace_back(StatDictSource(folder, plan.config), ImageEntries{});
            for (const char* name : plan.files)
                if (seen.insert(name).second)
                    dicts.emplace_back(StatDictSource(folder, name), ReadDict(folder + "/" + name));
        }
        // StatDictSource reports failure through size -1 alone. A missing dictionary has already
        // thrown in ReadDict, but a configuration is not opened here, so this check keeps an
        // unreadable one out of the image.
        for (const auto& [src, entries] : dicts)
            if (src.size < 0) throw std::runtime_error("cannot read " + folder + "/" + src.name);
        if (!WriteDictImage(argv[1], dicts))
            throw std::runtime_error("cannot write " + std::string(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
