// One fuzz target per parser of outside input. The same source builds two ways: with
// clang and libFuzzer (scripts/fuzz) it is the fuzzer's entry, and in every ordinary build
// it registers itself so that the replay test feeds it each file of its corpus.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvfuzz {

using TargetFn = int (*)(const uint8_t* data, size_t size);
bool Register(const char* name, TargetFn fn);

// A property of the target that does not hold: said on stderr, then a crash the fuzzer
// keeps and the replay test reports.
[[noreturn]] void Fail(const char* what);

// The input as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits the input at its first NUL byte: two texts for targets that need two.
inline std::pair<std::string, std::string> TwoTexts(const uint8_t* data, size_t size) {
    std::string_view all = Text(data, size);
    size_t nul = all.find('\0');
    if (nul == std::string_view::npos) return {std::string(all), {}};
    return {std::string(all.substr(0, nul)), std::string(all.substr(nul + 1))};
}

} // namespace kvfuzz

#ifdef KV_FUZZ_LIBFUZZER
#define KV_FUZZ_ENTRY(name)                                                                  \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {               \
        return KvFuzz_##name(data, size);                                                    \
    }
#else
#define KV_FUZZ_ENTRY(name) \
    [[maybe_unused]] static const bool kvFuzzRegistered_##name = kvfuzz::Register(#name, &KvFuzz_##name);
#endif

// KV_FUZZ_TARGET(ini) { ... return 0; } defines the target "ini", whose corpus is
// tests/fuzz/corpus/ini/.
#define KV_FUZZ_TARGET(name)                                         \
    static int KvFuzz_##name(const uint8_t* data, size_t size);     \
    KV_FUZZ_ENTRY(name)                                              \
    static int KvFuzz_##name(const uint8_t* data, size_t size)
