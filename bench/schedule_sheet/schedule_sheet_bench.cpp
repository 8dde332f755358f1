// How long a programme of 1000 rows takes from the file's bytes to the import preview: as CSV
// and as a workbook written by the exporter. Several rounds: min / median / max, in ms.
//
//   schedule_sheet_bench [rounds, default 9]
#include "engine/schedule_sheet/schedule_files.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

using namespace pacelark;
using namespace std::chrono_literals;

// Sets the size of the programme and is also the line count each timed import must return.
constexpr int kRows = 1000;

MSchedulePtr programme()
{
    std::vector<MTimerProfilePtr> timers;
    for (int i = 0; i < kRows; ++i) {
        TimerOptions options;
        options.thresholds = {std::chrono::minutes(2), std::chrono::seconds(30)};
        // Every tenth row gets a hard out, one minute of the clock per row from 09:00 and wrapping
        // past midnight: row 130 gives 11:10, row 990 gives 01:30.
        if (i % 10 == 0)
            options.hardOut = TimeOfDay{(9 + i / 60) % 24, i % 60};
        options.atZero = i % 3 == 0 ? AtZero::next : AtZero::overtime;
        // Durations differ per row, from 60 s at row 0 to 7053 s at row 999. The comma and quotes
        // in the name force quoting and escaping in the CSV.
        timers.push_back(std::make_shared<const MTimerProfile>(std::chrono::seconds(60 + i * 7),
                                                               "Slot " + std::to_string(i) + ", hall \"B\"", std::nullopt,
                                                               nlohmann::ordered_json::object(), options));
    }
    return std::make_shared<const MSchedule>("Bench", std::move(timers));
}

double msOf(const std::function<void()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes its own copy to sort. The values must not be empty, which main ensures with at least one
// round; an even count reports the upper middle value.
void print(const char* label, std::vector<double> values, double goal)
{
    std::sort(values.begin(), values.end());
    std::printf("%-40s %8.2f %8.2f %8.2f   (goal <= %.0f)\n", label, values.front(), values[values.size() / 2],
                values.back(), goal);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 9);
    const MSchedulePtr schedule = programme();
    const std::string csv = schedule_sheet::exportCsv(*schedule);
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/bench.xlsx").toStdString();
    if (schedule_sheet::exportWorkbook(path, *schedule) != spreadsheet::WriteFailure::none)
        return 1;
    std::ostringstream bytes;
    // The workbook is read into memory before any timing, so the samples leave out the disk read
    // of this file.
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    const std::string workbook = bytes.str();

    std::vector<double> csvMs, xlsxMs;
    for (int round = 0; round < rounds; ++round) {
        csvMs.push_back(msOf([&] {
            // A wrong line count aborts the run, so an incomplete import can't pass as a fast one.
            if (schedule_sheet::importBytes(csv).lines.size() != kRows)
                std::abort();
        }));
        xlsxMs.push_back(msOf([&] {
            if (schedule_sheet::importBytes(workbook).lines.size() != kRows)
                std::abort();
        }));
    }
    std::printf("%-40s %8s %8s %8s\n", "", "min", "median", "max");
    // The goals are only printed: a median above them still exits with 0.
    print("import 1000 rows to preview ms (CSV)", csvMs, 50);
    print("import 1000 rows to preview ms (xlsx)", xlsxMs, 200);
    return 0;
}
