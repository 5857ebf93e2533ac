// The binding of the translation library "Kvlanguage.dll": simplified <-> traditional
// Chinese for our UTF-8 texts, through the library's byte interface in code pages 936
// and 950 (libs/kvlanguage/Kvlanguage.h).
#pragma once
#include "platform/rtl/DynLib.h"

#include <cstddef>
#include <string>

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
    kv::LibHandle library_ = nullptr;
    TTranslateProc GBtoBIG5 = nullptr;
    TTranslateProc BIG5toGB = nullptr;
    // Looked up as the library offers them; this module does not call them.
    void* GetBIG5Data = nullptr;
    void* GetGBData = nullptr;
    void* SaveOrder = nullptr;
};

} // namespace kelm44
