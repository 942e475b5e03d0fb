// Paired rounds: our path and a reference run back to back in alternating order,
// so both see the same machine load. Counters: ratio (ours / reference) with its
// quartiles over the rounds, the goal for the ratio, and the median times.
#ifndef PAIREDROUNDS_H
#define PAIREDROUNDS_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace PairedRounds {

// Debian's libbenchmark is built without NDEBUG and warns "Library was built as
// DEBUG" on every run; that touches only its own loop, not the timed rounds.
inline void noteLibraryBuild()
{
    benchmark::AddCustomContext("library_build_note",
        "the DEBUG warning is about Debian's libbenchmark package; paired rounds time our code and the reference alike");
}

inline std::vector<uint8_t> noise(size_t n, uint32_t seed = 7)
{
    std::vector<uint8_t> v(n);
    std::mt19937 rng(seed);
    for (auto& b : v)
        b = uint8_t(rng());
    return v;
}

inline double seconds(const std::function<void()>& fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double pos = q * double(v.size() - 1);
    const size_t i = size_t(pos);
    const double f = pos - double(i);
    return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

// Runs the pair once to warm up, then one round per iteration; the reference's
// median time goes into the counter named by reference ("opencv" gives "opencv_ms").
inline void run(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& theirs,
    const std::string& reference = "opencv", double goal = 1.0)
{
    ours();
    theirs();
    std::vector<double> ratios, oursTimes, theirTimes;
    bool oursFirst = true;
    for (auto _ : state) {
        double a = 0, b = 0;
        if (oursFirst) {
            a = seconds(ours);
            b = seconds(theirs);
        } else {
            b = seconds(theirs);
            a = seconds(ours);
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(a);
        ratios.push_back(a / b);
        oursTimes.push_back(a);
        theirTimes.push_back(b);
    }
    state.counters["goal"] = goal;
    state.counters["ratio"] = quantile(ratios, 0.5);
    state.counters["ratio_q1"] = quantile(ratios, 0.25);
    state.counters["ratio_q3"] = quantile(ratios, 0.75);
    state.counters["ours_ms"] = quantile(oursTimes, 0.5) * 1e3;
    state.counters[reference + "_ms"] = quantile(theirTimes, 0.5) * 1e3;
}

} // namespace PairedRounds

#endif // PAIREDROUNDS_H
