#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

//! Times two cases that run in turns, the one that goes first changing every turn, so that
//! both meet the same machine; then reports each one's cost per run and their ratio.
class CAlternatingPair
{
public:
    using Clock = std::chrono::steady_clock;

    //! Runs run(0) and run(1) once each, timing both.
    template <typename Run> void turn(Run&& run)
    {
        for (int k = 0; k < 2; ++k)
        {
            const int which = FirstFirst ? k : 1 - k;
            const Clock::time_point start = Clock::now();
            run(which);
            Spent[which] += Clock::now() - start;
        }
        FirstFirst = !FirstFirst;
    }

    //! Counters NAME_UNIT for each case, per run, and "ratio", the first over the second.
    template <typename Unit>
    void report(benchmark::State& state, const std::string& first, const std::string& second,
                const std::string& unit, double runs) const
    {
        state.counters[first + "_" + unit] =
            std::chrono::duration<double, Unit>(Spent[0]).count() / runs;
        state.counters[second + "_" + unit] =
            std::chrono::duration<double, Unit>(Spent[1]).count() / runs;
        state.counters["ratio"] = std::chrono::duration<double>(Spent[0]).count() /
                                  std::chrono::duration<double>(Spent[1]).count();
    }

private:
    Clock::duration Spent[2] = {};
    bool FirstFirst = true;
};
