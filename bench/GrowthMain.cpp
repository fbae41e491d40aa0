// The entry of the benchmarks that take a size: the usual table, then how each one grows with its
// size and its figures next to their goals (see GrowthReporter.h).

#include "bench/GrowthReporter.h"

int main(int argc, char** argv)
{
    return tovalin::bench::runWithGrowthReport(argc, argv);
}
