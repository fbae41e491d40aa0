#pragma once

// The console report of the benchmarks that take a size: after the usual table it prints, per
// benchmark, how the CPU time grew from each size to the next (×2 per doubling is linear growth),
// the CPU time per unit of size, and for each registered goal the figure next to its goal with
// the growth exponent over every size run. CPU time, because these benchmarks run on one thread
// and wall time on a shared machine mostly measures the other processes.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tovalin::bench {

/// What one benchmark must show: its figure at `size` at or under `limit`, and optionally a
/// growth exponent (the slope of log figure over log size across every size run: 1 is linear,
/// 0 independent of the size) at or under `maxExponent`.
struct Goal {
    /// The benchmark's function name.
    std::string benchmark;
    int64_t size = 0;
    /// A counter of the benchmark; empty for the CPU time per iteration.
    std::string counter;
    double limit = 0;
    /// The unit of the limit: a time unit ("ns", "us", "ms", "s") for the CPU time, any name for
    /// a counter.
    std::string unit;
    std::optional<double> maxExponent;
};

/// Registers a goal for the reporter; returns true so it can initialise a constant.
bool addGoal(Goal goal);

class GrowthReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Point {
        int64_t size;
        double seconds;
        std::map<std::string, double> counters;
        bool failed;
    };
    /// One point per size, in the order the sizes ran: with repetitions, the median of each
    /// figure over the repetitions that did not fail.
    static std::vector<Point> medianPerSize(const std::vector<Point>& runs);
    void printGrowth() const;
    void printGoals() const;
    /// Every run of each benchmark; Finalize reduces them to `m_medians`.
    std::map<std::string, std::vector<Point>> m_families;
    std::map<std::string, std::vector<Point>> m_medians;
};

/// Runs the benchmarks named on the command line with the growth report.
int runWithGrowthReport(int argc, char** argv);

} // namespace tovalin::bench
