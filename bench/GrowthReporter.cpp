/*
 * Adds two reports to the usual benchmark table: how each benchmark's time grows with its size,
 * and how its figures stand against registered goals. Runs are collected per benchmark function as
 * they are reported, then reduced to one median point per size at the end, and both reports read
 * only those medians. Goals have to be registered before that final step.
 */
#include "bench/GrowthReporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tovalin::bench {

namespace {

// A function-local static is built on first use, so goals can be added during static
// initialisation of other source files, whatever their order.
std::vector<Goal>& goals()
{
    static std::vector<Goal> registered;
    return registered;
}

// Multiplier from seconds to the goal's unit: 0.002 s in "ms" gives 2. An unlisted unit leaves the
// figure in seconds.
double perSecond(const std::string& unit)
{
    if (unit == "ns")
        return 1e9;
    if (unit == "us")
        return 1e6;
    if (unit == "ms")
        return 1e3;
    return 1;
}

const char* verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

} // namespace

// The constant result lets a goal be registered by initialising a namespace-scope variable.
bool addGoal(Goal goal)
{
    goals().push_back(std::move(goal));
    return true;
}

void GrowthReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
        // Aggregate rows of repeated runs are left out because the medians are taken here.
        // Requiring a positive size also keeps the later divisions and logarithms valid.
        if (run.run_type != Run::RT_Iteration || run.complexity_n <= 0)
            continue;
        // The adjusted time is per iteration in the run's own unit; dividing by the multiplier
        // gives seconds, so 5 ms becomes 5 / 1000 = 0.005.
        Point point{run.complexity_n, run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit), {},
            run.error_occurred};
        for (const auto& [name, counter] : run.counters)
            point.counters[name] = counter.value;
        m_families[run.run_name.function_name].push_back(std::move(point));
    }
}

// Gives one point per distinct size, in order of first appearance. A size whose runs all failed
// still gets a point, marked failed, so that the goal report can tell an error from a size that
// was not run.
std::vector<GrowthReporter::Point> GrowthReporter::medianPerSize(const std::vector<Point>& runs)
{
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        // An even count averages the middle two: 1, 2, 4, 9 gives 3. The list must not be empty,
        // or the index would wrap below zero; both uses below have at least one value.
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    std::vector<Point> points;
    for (const auto& run : runs) {
        if (std::any_of(points.begin(), points.end(), [&](const Point& p) { return p.size == run.size; }))
            continue;
        std::vector<const Point*> good;
        for (const auto& other : runs)
            if (other.size == run.size && !other.failed)
                good.push_back(&other);
        Point point{run.size, 0, {}, good.empty()};
        if (!good.empty()) {
            std::vector<double> seconds;
            for (const auto* g : good)
                seconds.push_back(g->seconds);
            point.seconds = median(seconds);
            // The first good run decides which counters are kept; a later run lacking one is left
            // out of that counter's median.
            for (const auto& [name, value] : good.front()->counters) {
                std::vector<double> values;
                for (const auto* g : good)
                    if (auto it = g->counters.find(name); it != g->counters.end())
                        values.push_back(it->second);
                point.counters[name] = median(values);
            }
        }
        points.push_back(std::move(point));
    }
    return points;
}

void GrowthReporter::Finalize()
{
    // The medians must be ready before either report prints.
    for (const auto& [name, runs] : m_families)
        m_medians[name] = medianPerSize(runs);
    printGrowth();
    printGoals();
    ConsoleReporter::Finalize();
}

void GrowthReporter::printGrowth() const
{
    for (const auto& [name, all] : m_medians) {
        std::vector<Point> points;
        for (const auto& point : all)
            if (!point.failed)
                points.push_back(point);
        if (points.size() < 2)
            continue;
        std::printf("%s growth:", name.c_str());
        for (size_t i = 1; i < points.size(); ++i) {
            // Each size is compared with the one before it. From 1000 to 2000 with 1 ms rising to
            // 2.2 ms, the time ratio is 2.20 against a size ratio of 2, slightly worse than
            // linear.
            const double sizeRatio = static_cast<double>(points[i].size) / static_cast<double>(points[i - 1].size);
            std::printf("  %lld→%lld ×%.2f (size ×%.2g)", static_cast<long long>(points[i - 1].size),
                static_cast<long long>(points[i].size), points[i].seconds / points[i - 1].seconds, sizeRatio);
        }
        // Time divided by size stays level across the row when growth is linear.
        std::printf("\n%s per unit:", name.c_str());
        for (const auto& point : points)
            std::printf("  %lld: %.3g us", static_cast<long long>(point.size),
                point.seconds * 1e6 / static_cast<double>(point.size));
        std::printf("\n");
    }
}

void GrowthReporter::printGoals() const
{
    for (const auto& goal : goals()) {
        const auto family = m_medians.find(goal.benchmark);
        // A goal whose benchmark has no recorded runs, for instance because a filter excluded it,
        // prints nothing.
        if (family == m_medians.end())
            continue;
        // The figure of each size run: the CPU time in the goal's unit, or the counter.
        std::vector<std::pair<double, double>> figures;
        std::optional<double> atSize;
        bool failed = false;
        for (const auto& point : family->second) {
            std::optional<double> figure;
            if (goal.counter.empty())
                figure = point.seconds * perSecond(goal.unit);
            else if (auto it = point.counters.find(goal.counter); it != point.counters.end())
                figure = it->second;
            if (point.size == goal.size) {
                failed = failed || point.failed;
                // A failed point carries zero seconds, which would pass any limit on time, so it
                // must not become the goal's figure.
                atSize = point.failed ? std::nullopt : figure;
            }
            // Only positive figures have a logarithm, so zero counters stay out of the fit.
            if (figure && *figure > 0 && !point.failed)
                figures.emplace_back(std::log(static_cast<double>(point.size)), std::log(*figure));
        }
        const std::string what = goal.counter.empty() ? std::string("CPU time") : goal.counter;
        std::printf("goal %s (%s) at %lld: ", goal.benchmark.c_str(), what.c_str(), static_cast<long long>(goal.size));
        if (!atSize)
            std::printf("%s", failed ? "not reported (the run stopped with an error)" : "not run");
        else
            std::printf("%.3g %s (goal ≤ %g %s, %s)", *atSize, goal.unit.c_str(), goal.limit, goal.unit.c_str(),
                verdict(*atSize <= goal.limit));
        // Two points always lie exactly on a line, so a slope through them would say nothing about
        // the fit.
        if (figures.size() >= 3) {
            // The least-squares slope of log figure over log size.
            double meanX = 0;
            double meanY = 0;
            for (const auto& [x, y] : figures) {
                meanX += x;
                meanY += y;
            }
            meanX /= static_cast<double>(figures.size());
            meanY /= static_cast<double>(figures.size());
            double covariance = 0;
            double variance = 0;
            for (const auto& [x, y] : figures) {
                covariance += (x - meanX) * (y - meanY);
                variance += (x - meanX) * (x - meanX);
            }
            // The slope is the power of the size that the figure follows: sizes 100, 200, 400 with
            // times 1, 4, 16 give 2. The check avoids a division by zero.
            const double exponent = variance > 0 ? covariance / variance : 0;
            std::printf("; growth exponent %.2f over %zu sizes", exponent, figures.size());
            if (goal.maxExponent)
                std::printf(" (goal ≤ %.1f, %s)", *goal.maxExponent, verdict(exponent <= *goal.maxExponent));
        } else {
            std::printf("; growth exponent needs three sizes");
        }
        std::printf("\n");
    }
}

int runWithGrowthReport(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialising removes the flags the library knows; anything left over ends the program with 1
    // before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A missed goal is only printed and does not change the exit status.
    return 0;
}

} // namespace tovalin::bench
