// Delimited fields, replacement, padding and the dialog button captions.
#include "support/LibStrs.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "platform/rtl/SysUtils.h"
#ifndef KV_REDUCED
#include "platform/rtl/SysInfo.h"
#endif

namespace kelm44 {

std::string GetField(const std::string& S, const std::string& Sep, int N) {
    if (N < 1 || S.empty()) return {};
    std::size_t begin = 0;
    for (int i = 1; i < N; ++i) {
        std::size_t at = Sep.empty() ? std::string::npos : S.find(Sep, begin);
        if (at == std::string::npos) return {};
        begin = at + Sep.size();
    }
    std::size_t end = Sep.empty() ? std::string::npos : S.find(Sep, begin);
    return S.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

int FieldCount(const std::string& S, const std::string& Sep) {
    if (S.empty()) return 0;
    int count = 1;
    if (Sep.empty()) return count;
    for (std::size_t at = S.find(Sep); at != std::string::npos; at = S.find(Sep, at + Sep.size()))
        ++count;
    return count;
}

void SplitFirst(std::string& S, const std::string& Sep, std::string& Head) {
    std::size_t at = Sep.empty() ? std::string::npos : S.find(Sep);
    if (at == std::string::npos) {
        std::string all = std::move(S);
        S.clear();
        Head = std::move(all);
        return;
    }
    std::string head = S.substr(0, at);
    S.erase(0, at + Sep.size());
    Head = std::move(head);
}

namespace {

// One left-to-right pass; replaced text is not searched again.
std::string ReplaceOnce(std::string_view s, std::string_view old, std::string_view repl) {
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    for (std::size_t at = s.find(old); at != std::string_view::npos; at = s.find(old, from)) {
        out.append(s.substr(from, at - from)).append(repl);
        from = at + old.size();
    }
    out.append(s.substr(from));
    return out;
}

// Replacing the first occurrence and searching again from the start equals
// feeding the text through a matcher and, on every match, dropping the match
// from the output and feeding the replacement again ahead of the rest: the
// text before a first occurrence never holds one. The matcher is KMP with its
// state kept per output byte, so a dropped match restores the state at once.
// Returns false when the work exceeds `budget` bytes fed (a rewrite that never
// settles), leaving `out` unspecified.
bool ReplaceUntilStable(std::string_view s, std::string_view old, std::string_view repl,
                        std::size_t budget, std::string& out) {
    const std::size_t m = old.size();
    std::vector<std::size_t> fail(m, 0);
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && old[i] != old[k])
            k = fail[k - 1];
        if (old[i] == old[k]) ++k;
        fail[i] = k;
    }
    out.clear();
    out.reserve(s.size());
    std::vector<std::size_t> state; // matcher state after each output byte
    state.reserve(s.size());
    std::vector<std::string_view> feed{s}; // pending input, innermost last
    std::size_t fed = 0;
    while (!feed.empty()) {
        std::string_view& in = feed.back();
        if (in.empty()) {
            feed.pop_back();
            continue;
        }
        if (++fed > budget) return false;
        char c = in.front();
        in.remove_prefix(1);
        std::size_t k = state.empty() ? 0 : state.back();
        while (k > 0 && old[k] != c)
            k = fail[k - 1];
        if (old[k] == c) ++k;
        out.push_back(c);
        state.push_back(k);
        if (k == m) {
            out.resize(out.size() - m);
            state.resize(state.size() - m);
            feed.push_back(repl);
        }
    }
    return true;
}

} // namespace

std::string ReplaceText(const std::string& S, const std::string& Old, const std::string& New,
                        bool TrimResult) {
    std::string result;
    if (Old.empty() || kv::SameText(Old, New)) {
        result = S;
    } else if (New.find(Old) != std::string::npos) {
        // Replacing again would never end; every occurrence is replaced once.
        result = ReplaceOnce(S, Old, New);
    } else if (S.find(Old) == std::string::npos) {
        result = S;
    } else {
        std::size_t budget = 16 * (S.size() + New.size()) + (std::size_t{1} << 22);
        if (!ReplaceUntilStable(S, Old, New, budget, result)) result = ReplaceOnce(S, Old, New);
    }
    return TrimResult ? kv::Trim(result) : result;
}

namespace {
// Padding beyond any field width is refused, so a wild Width cannot exhaust memory.
constexpr int kMaxPadWidth = 1 << 20;
} // namespace

std::string PadRight(const std::string& S, int Width, char Pad) {
    int chars = 0;
    for (unsigned char c : S)
        if ((c & 0xC0) != 0x80) ++chars;
    int width = Width < kMaxPadWidth ? Width : kMaxPadWidth;
    if (chars >= width) return S;
    std::string out;
    out.reserve(S.size() + static_cast<std::size_t>(width - chars));
    out.append(S).append(static_cast<std::size_t>(width - chars), Pad);
    return out;
}

bool IsLocalAddress(const std::string& S) {
    return S == "127.0.0.1";
}

#ifndef KV_REDUCED
double StrToFloatDefault(const std::string& S, double Default) {
    double value = 0;
    if (!kv::TryStrToFloat(S, value) || !std::isfinite(value)) return Default;
    return value;
}

std::string GetTempFolder() {
    return kv::GetTempFolder();
}
#endif

std::string ButtonCaption(const std::string& Name) {
    static const struct {
        const char* name;
        const char* caption;
    } captions[] = {
        {"Yes", "是(&Y)"},        {"No", "否(&N)"},      {"OK", "确定"},
        {"Cancel", "取消"},       {"Abort", "中断(&A)"}, {"Retry", "重试(&R)"},
        {"Ignore", "忽略(&I)"},   {"All", "全部(&A)"},   {"NoToAll", "全否(&o)"},
        {"YesToAll", "全是(&A)"}, {"Help", "帮助(&H)"},
    };
    for (const auto& c : captions)
        if (Name == c.name) return c.caption;
    return Name;
}

} // namespace kelm44
