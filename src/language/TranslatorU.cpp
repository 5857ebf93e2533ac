/*
 * Converts UTF-8 texts between simplified and traditional Chinese through a DLL that works on code
 * page bytes. Construction binds the DLL or throws. Each public conversion then looks in the memo
 * of its direction and calls the library only for a text not found there. Both memos share one
 * lock, which is not held during the library call.
 */
#include "language/TranslatorU.h"

#include "kelm44/Exception.h"
#include "platform/rtl/CodePage.h"

#include <string_view>

namespace kelm44 {
namespace {

constexpr const char* kLibraryName = "Kvlanguage.dll";
constexpr size_t kLibraryFailed = size_t(-1);

// Our UTF-8 text -> bytes of code page `from` -> the library -> bytes of `to` -> UTF-8.
std::string Translate(TTranslator::TTranslateProc proc, const char* entry, const std::string& S,
                      std::string_view from, std::string_view to) {
    if (S.empty()) return S;
    const std::string src = kv::EncodeText(S, from);
    // Both code pages use at most two bytes a character, so this room is nearly always
    // enough and the library converts the text once.
    std::string out(src.size() * 2 + 16, '\0');
    // A result that does not fit reports its length, and the buffer is resized to it for the next
    // attempt. With 10 source bytes the first buffer holds 36; a returned 40 leads to a second
    // call with room for 40.
    for (int attempt = 0; attempt < 3; ++attempt) {
        size_t n = proc(src.data(), src.size(), out.data(), out.size());
        // Tested before the size comparison, because this value exceeds any buffer size and would
        // otherwise reach resize.
        if (n == kLibraryFailed) break;
        bool fitted = n <= out.size();
        out.resize(n);
        if (fitted) return kv::DecodeText(out, to);
    }
    throw kv::Exception(std::string("Translation library error in ") + entry + "!");
}

} // namespace

TTranslator::TTranslator() {
    Bind();
}

TTranslator::~TTranslator() {
    if (library_) kv::FreeLibrary(library_);
}

void TTranslator::Bind() {
    if (library_) return;
    kv::LibHandle lib = kv::LoadLibrary(kLibraryName);
    if (!lib) throw kv::Exception(std::string("Load Library ") + kLibraryName + " Error!");
    auto toBig5 = reinterpret_cast<TTranslateProc>(kv::GetProcAddress(lib, "GBtoBIG5"));
    auto toGb = reinterpret_cast<TTranslateProc>(kv::GetProcAddress(lib, "BIG5toGB"));
    if (!toBig5 || !toGb) {
        // Released here: a constructor that throws runs no destructor.
        kv::FreeLibrary(lib);
        throw kv::Exception("Get Library Procedure Address Error!");
    }
    // Members are set only once both required entries are found, so a failed Bind leaves library_
    // null.
    library_ = lib;
    GBtoBIG5 = toBig5;
    BIG5toGB = toGb;
    GetBIG5Data = kv::GetProcAddress(lib, "GetBIG5Data");
    GetGBData = kv::GetProcAddress(lib, "GetGBData");
    SaveOrder = kv::GetProcAddress(lib, "SaveOrder");
}

std::string TTranslator::Cached(Memo& memo, TTranslateProc proc, const char* entry,
                                const std::string& S, const char* from, const char* to) {
    constexpr std::size_t kMemoBytes = 1 << 20;
    if (S.empty()) return S;
    {
        std::lock_guard lock(memoLock_);
        auto it = memo.results.find(S);
        if (it != memo.results.end()) return it->second;
    }
    // Runs unlocked, so two threads may convert the same new text at once; emplace keeps the first
    // result.
    std::string result = Translate(proc, entry, S, from, to);
    std::lock_guard lock(memoLock_);
    // Checked before adding, so one entry can take the total past the limit; the next new text
    // empties the memo.
    if (memo.bytes > kMemoBytes) {
        memo.results.clear();
        memo.bytes = 0;
    }
    memo.bytes += S.size() + result.size();
    memo.results.emplace(S, result);
    return result;
}

std::string TTranslator::ToSimplified(const std::string& S) {
    if (!BIG5toGB) return S;
    return Cached(toSimplified_, BIG5toGB, "BIG5toGB", S, "950", "936");
}

std::string TTranslator::ToTraditional(const std::string& S) {
    if (!GBtoBIG5) return S;
    return Cached(toTraditional_, GBtoBIG5, "GBtoBIG5", S, "936", "950");
}

} // namespace kelm44
