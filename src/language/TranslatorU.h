// The binding of the translation library "Kvlanguage.dll": simplified <-> traditional
// Chinese for our UTF-8 texts, through the library's byte interface in code pages 936
// and 950 (libs/kvlanguage/Kvlanguage.h).
#pragma once
#include "platform/rtl/DynLib.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kelm44 {

class TTranslator {
public:
    // A conversion entry: returns the length of the result, writing it to out only when
    // it fits in cap; (size_t)-1 when the library failed.
    using TTranslateProc = size_t (*)(const char* src, size_t len, char* out, size_t cap);

    TTranslator(); // Bind; its errors leave the constructor
    ~TTranslator();
    TTranslator(const TTranslator&) = delete;
    TTranslator& operator=(const TTranslator&) = delete;

    // Loads the library and looks up its entries; nothing when it is already loaded.
    void Bind();
    // Traditional to simplified ("BIG5toGB"); S unchanged when the entry is missing.
    std::string ToSimplified(const std::string& S);
    // Simplified to traditional ("GBtoBIG5"); S unchanged when the entry is missing.
    std::string ToTraditional(const std::string& S);

private:
    // The results of the bound library by text, per direction: a form's texts pass
    // through several layers and the same caption comes again.
    struct Memo {
        std::unordered_map<std::string, std::string> results;
        std::size_t bytes = 0;
    };
    std::string Cached(Memo& memo, TTranslateProc proc, const char* entry, const std::string& S,
                       const char* from, const char* to);

    kv::LibHandle library_ = nullptr;
    std::mutex memoLock_;
    Memo toSimplified_, toTraditional_;
    TTranslateProc GBtoBIG5 = nullptr;
    TTranslateProc BIG5toGB = nullptr;
    // Looked up as the library offers them; this module does not call them.
    void* GetBIG5Data = nullptr;
    void* GetGBData = nullptr;
    void* SaveOrder = nullptr;
};

} // namespace kelm44
