// The entry of the benchmarks that take a size: after the usual table it prints, per benchmark,
// how the CPU time grew from each size to the next (×2 per doubling is linear growth) and the CPU
// time per unit of size at each size. CPU time, because these benchmarks run on one thread and
// wall time on a shared machine mostly measures the other processes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class GrowthReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.complexity_n <= 0)
                continue;
            m_families[run.run_name.function_name].push_back(
                {run.complexity_n, run.GetAdjustedCPUTime(), benchmark::GetTimeUnitString(run.time_unit)});
        }
    }

    void Finalize() override
    {
        for (const auto& [name, points] : m_families) {
            if (points.size() < 2)
                continue;
            std::printf("%s growth:", name.c_str());
            for (size_t i = 1; i < points.size(); ++i) {
                const double sizeRatio = static_cast<double>(points[i].size) / static_cast<double>(points[i - 1].size);
                std::printf("  %lld→%lld ×%.2f (size ×%.2g)", static_cast<long long>(points[i - 1].size),
                    static_cast<long long>(points[i].size), points[i].time / points[i - 1].time, sizeRatio);
            }
            std::printf("\n%s per unit:", name.c_str());
            for (const auto& point : points)
                std::printf("  %lld: %.3g %s", static_cast<long long>(point.size),
                    point.time / static_cast<double>(point.size), point.unit);
            std::printf("\n");
        }
        ConsoleReporter::Finalize();
    }

private:
    struct Point {
        int64_t size;
        double time;
        const char* unit;
    };
    std::map<std::string, std::vector<Point>> m_families;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
