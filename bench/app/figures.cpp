/*
 * Keeps one run's measurements by label, echoes them to standard output at once, and reduces
 * several runs to a table. RunFigures::add both stores and prints, while compare only prints, so a
 * comparison reaches the table only if its caller also adds a figure. printSummary looks the fixed
 * labels up in each run, so the label text is the sole link between a measurement and its row.
 */
#include "figures.h"

#include <algorithm>
#include <cstdio>

namespace pacelark::bench {

const std::vector<std::string>& summaryLabels()
{
    // Matched letter for letter with the text given to add; a figure added under another spelling
    // leaves its row here at "-".
    static const std::vector<std::string> labels{
        "start-up ratio to floor (controller)",
        "start-up ratio to floor (display)",
        "peak RSS over floor MiB (controller)",
        "peak RSS over floor MiB (display)",
        "display CPU s per s, 1 h timer",
        "display CPU s per s, 1 h timer with the time of day",
        "display CPU s per s, 1 min timer",
        "display CPU s per s, 10 s timer",
        "command to display p50 ms (emulator)",
        "command to display p95 ms (emulator)",
        "command to display p50 ms (embedded)",
        "command to display p95 ms (embedded)",
        "command to display p50 ms (local network)",
        "command to display p95 ms (local network)",
        "cue to display p50 ms (emulator)",
        "cue to display p95 ms (emulator)",
        "cue to display p50 ms (embedded)",
        "cue to display p95 ms (embedded)",
        "cue to display p50 ms (local network)",
        "cue to display p95 ms (local network)",
        "display vs controller time left, clocks 5 s apart, max |difference| ms (emulator)",
        "display vs controller time left, clocks 5 s apart, max |difference| ms (local network)",
        "clock reading uncertainty ms (emulator)",
        "clock reading uncertainty ms (local network)",
        "command to second window p50 ms",
    };
    return labels;
}

void RunFigures::add(const std::string& label, double value)
{
    // A second value under the same label replaces the first, so a run gives a series at most one
    // value.
    values_[label] = value;
    std::printf("  %-52s %10.3f\n", label.c_str(), value);
    std::fflush(stdout);
}

void RunFigures::compare(const std::string& what, double ours, double floor)
{
    std::printf("  %-52s %10.3f   floor %10.3f   ratio %6.3f\n", what.c_str(), ours, floor,
                floor > 0 ? ours / floor : 0.0);
    std::fflush(stdout);
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Picks a measured value without interpolating: of 100 values, p = 0.50 gives index 50, the
    // 51st smallest, and p = 1 would give 100, held to 99.
    const auto at = static_cast<size_t>(std::min<double>(static_cast<double>(values.size() - 1),
                                                         p * static_cast<double>(values.size())));
    return values[at];
}

void printSummary(const std::vector<RunFigures>& runs)
{
    std::printf("\n%-54s %10s %10s %10s\n", "over the runs", "min", "median", "max");
    for (const std::string& label : summaryLabels()) {
        std::vector<double> series;
        for (const RunFigures& run : runs) {
            if (auto it = run.values().find(label); it != run.values().end())
                series.push_back(it->second);
        }
        if (series.empty()) {
            std::printf("  %-52s %10s %10s %10s\n", label.c_str(), "-", "-", "-");
            continue;
        }
        std::sort(series.begin(), series.end());
        // With an even number of runs the median is the upper of the middle two: four runs give
        // index 2.
        std::printf("  %-52s %10.3f %10.3f %10.3f\n", label.c_str(), series.front(), series[series.size() / 2],
                    series.back());
    }
    std::fflush(stdout);
}

}  // namespace pacelark::bench
