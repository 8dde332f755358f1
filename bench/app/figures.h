#pragma once

#include <map>
#include <string>
#include <vector>

namespace pacelark::bench {

// The summary: each label's values over the runs, printed with min, median and max in this
// order. A figure measured under another label appears only in the per-run lines.
const std::vector<std::string>& summaryLabels();

// The figures of one run by label. Every figure is printed as it is measured.
class RunFigures {
public:
    void add(const std::string& label, double value);
    // A figure of ours against the floor measured in the same run: prints both and their ratio.
    void compare(const std::string& what, double ours, double floor);
    const std::map<std::string, double>& values() const { return values_; }

private:
    std::map<std::string, double> values_;
};

// Prints min, median and max of every summary label over the runs ("-" where not measured).
void printSummary(const std::vector<RunFigures>& runs);

double percentile(std::vector<double> values, double p);

}  // namespace pacelark::bench
