// A small timing harness: every figure is printed as one line
// "BENCH <name> <value> <unit>" so runs can be compared line by line.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Runs fn `reps` times and returns the median wall time of one run in nanoseconds.
template <class F> double median_ns(int reps, F&& fn) {
    std::vector<double> t;
    t.reserve(reps);
    for (int i = 0; i < reps; ++i) {
        auto a = std::chrono::steady_clock::now();
        fn();
        auto b = std::chrono::steady_clock::now();
        t.push_back(std::chrono::duration<double, std::nano>(b - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Runs a and b in turn, `reps` times each, and returns the median time of one run
// of each in nanoseconds: alternating keeps a drifting machine from favouring either.
template <class A, class B> std::pair<double, double> paired_median_ns(int reps, A&& a, B&& b) {
    std::vector<double> ta, tb;
    for (int i = 0; i < reps; ++i) {
        ta.push_back(median_ns(1, a));
        tb.push_back(median_ns(1, b));
    }
    std::sort(ta.begin(), ta.end());
    std::sort(tb.begin(), tb.end());
    return {ta[ta.size() / 2], tb[tb.size() / 2]};
}

inline void report(const std::string& name, double value, const char* unit) {
    std::printf("BENCH %s %.6g %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

// Keeps the optimiser from dropping a computed value.
template <class T> inline void keep(T const& v) { asm volatile("" : : "g"(&v) : "memory"); }

} // namespace bench
