#pragma once

// Timing shared by every benchmark: one monotonic clock, and figures as the min and the
// median of several runs, so a single slow run on a busy machine does not set a figure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace chess::bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double microsecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The spread of a set of samples (any unit); empty samples give all zeros.
struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
    int runs = 0;
};

inline Spread spreadOf(std::vector<double> samples) {
    Spread s;
    s.runs = static_cast<int>(samples.size());
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    s.min = samples.front();
    s.max = samples.back();
    const std::size_t mid = samples.size() / 2;
    s.median = samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
    return s;
}

// Runs body `runs` times and gives the spread of its wall time in milliseconds.
template <class Body>
Spread timeRuns(int runs, Body&& body) {
    std::vector<double> samples;
    samples.reserve(runs > 0 ? runs : 0);
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        body();
        samples.push_back(millisecondsSince(start));
    }
    return spreadOf(std::move(samples));
}

// "label min X median Y unit (N runs)" on standard output, the one form of a repeated figure.
inline void printSpread(const char* label, const Spread& s, const char* unit) {
    std::printf("%s min %.3f median %.3f %s (%d runs)\n", label, s.min, s.median, unit, s.runs);
}

}  // namespace chess::bench
