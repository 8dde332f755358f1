/*
 * Feeds spreadsheet text, workbooks and JSON to importBytes and checks that each line becomes the
 * right timer or a stated problem, and that exported schedules read back with the same timers. The
 * expected lines are built by small helpers and compared with the preview in timer map form.
 * Failures of a whole file are checked apart from problems of single lines, because they leave no
 * timers at all. Workbooks that a writer library or the exporter produces pass through a file in a
 * temporary directory, which has to be complete before its bytes are read.
 */
#include "engine/schedule_sheet/schedule_files.h"
#include "models/json_text.h"

#include "support/temp_dirs.h"
#include "support/zip_maker.h"

#include <xlsxwriter.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace pacelark::schedule_sheet {
namespace {

using namespace std::chrono_literals;
using spreadsheet::SheetFailure;

// Binary mode keeps the zipped bytes of a workbook free of newline translation. A file that cannot
// be opened gives an empty string, so the error shows only in the import that follows.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A line as the test tables spell it: the timer's map form, or the problem.
struct Line {
    // Compared only when problem is empty; bad() leaves it null.
    nlohmann::ordered_json timer;
    std::optional<LineProblem> problem;
};

Line ok(nlohmann::ordered_json timer)
{
    return {std::move(timer), std::nullopt};
}

Line bad(LineProblem problem)
{
    return {nullptr, std::move(problem)};
}

// A null name becomes JSON null, the form of an untitled timer. ordered_json compares objects in
// member order, so the keys in more must come in the order toMap writes them: thresholds, then
// hard_out, then at_zero.
nlohmann::ordered_json timer(const char* name, long long ms, nlohmann::ordered_json more = nlohmann::ordered_json::object())
{
    nlohmann::ordered_json map = {{"name", name ? nlohmann::ordered_json(name) : nlohmann::ordered_json()}, {"duration", ms}};
    for (auto& [key, value] : more.items())
        map[key] = value;
    return map;
}

// The ASSERT macros return from this helper alone, so a caller looping over a table goes on to its
// next case. The name and line index in each message tell which case failed.
void expectLines(const ImportPreview& preview, const std::vector<Line>& expected, const std::string& name)
{
    ASSERT_FALSE(preview.failure) << name << ": failure kind " << static_cast<int>(preview.failure->kind);
    // Must stop here on a mismatch, since the loop indexes preview.lines by the expected count.
    ASSERT_EQ(preview.lines.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& line = preview.lines[i];
        if (expected[i].problem) {
            EXPECT_FALSE(line.timer) << name << " line " << i;
            EXPECT_EQ(line.problem, expected[i].problem) << name << " line " << i;
        } else {
            // The fallback kind only fills the message when a line has neither timer nor problem;
            // without it the message would dereference an empty optional.
            ASSERT_TRUE(line.timer) << name << " line " << i << ": problem kind "
                                    << static_cast<int>(line.problem ? line.problem->kind : LineProblem::Kind::noDuration);
            EXPECT_EQ(line.timer->toMap(), expected[i].timer) << name << " line " << i;
        }
    }
}

TEST(SheetToSchedule, TextsBecomeTimersOrReasons)
{
    using K = LineProblem::Kind;
    using E = TypedTimeError;
    // A bare number counts as minutes (45 gives 2700000 ms), two parts as minutes and seconds,
    // three as hours, minutes and seconds (1:30:00 gives 5400000 ms). An end earlier than the
    // start falls on the next day, so 23:30 to 0:15 is 45 minutes, but equal times are a problem
    // and not a whole day. The expected problem carries the offending cell's text, except where
    // the duration is simply absent.
    const struct {
        const char* name;
        std::string text;
        std::vector<Line> lines;
    } cases[] = {
        {"header, the forms of durations",
         "Title,Duration\nA,45\nB,45:00\nC,1:30:00\nD,90s\nE,5m\nF,1h30m\nG,1h 30m\n",
         {ok(timer("A", 2700000)), ok(timer("B", 2700000)), ok(timer("C", 5400000)), ok(timer("D", 90000)),
          ok(timer("E", 300000)), ok(timer("F", 5400000)), ok(timer("G", 5400000))}},
        {"pasted tabs without a header", "Welcome\t5:00\nKeynote\t45\n",
         {ok(timer("Welcome", 300000)), ok(timer("Keynote", 2700000))}},
        {"crew names, columns in any order, start and end give the duration",
         "Time start;Time end;Segment;Danger;Wrap-up;Hard stop;End action\n"
         "9:30;10:15;Opening;0:30;2m;10:15;next\n"
         "10:15 AM;11:00 AM;Talk;;;;hold\n"
         "23:30;0:15;Late;;;;\n",
         {ok(timer("Opening", 2700000, {{"warning_threshold", 120000}, {"final_threshold", 30000},
                                         {"hard_out", "10:15"}, {"at_zero", "next"}})),
          ok(timer("Talk", 2700000, {{"at_zero", "hold"}})), ok(timer("Late", 2700000))}},
        {"a duration wins over start and end", "Name,Start,End,Duration\nX,9:00,10:00,5\n", {ok(timer("X", 300000))}},
        {"untitled line", "Title,Duration\n,10\n", {ok(timer(nullptr, 600000))}},
        {"lines that cannot be read",
         "Title,Duration,Start,End,At zero\n"
         "no time,,,,\n"
         "bad,soon,,,\n"
         "long,101:00:00,,,\n"
         "same,,9:00,9:00,\n"
         "zero,0,,,\n"
         "odd action,5,,,explode\n"
         "bad start,,25:00,10:00,\n",
         {bad({K::noDuration, Column::duration}), bad({K::unreadable, Column::duration, E::unreadable, "soon"}),
          bad({K::unreadable, Column::duration, E::outOfRange, "101:00:00"}),
          bad({K::endBeforeStart, Column::end, E::unreadable, "9:00"}),
          bad({K::zeroDuration, Column::duration, E::unreadable, "0"}),
          bad({K::unreadable, Column::atZero, E::unreadable, "explode"}),
          bad({K::unreadable, Column::start, E::outOfRange, "25:00"})}},
        {"a line with more cells than the header names", "Title,Duration\nA,5,surprise\n",
         {bad({K::extraCells, Column::title, E::unreadable, "surprise"})}},
        {"a header column of no known kind is left out", "Title,Owner,Duration\nA,Kim,5\n", {ok(timer("A", 300000))}},
        {"hard outs fall on whole minutes", "Title,Duration,Hard out\nA,5,9:30:15\n",
         {bad({K::unreadable, Column::hardOut, E::outOfRange, "9:30:15"})}},
    };
    for (const auto& c : cases)
        expectLines(importBytes(c.text), c.lines, c.name);
}

TEST(SheetToSchedule, NotesAreLeftOutAndSaidSo)
{
    // Dropped notes are reported by their own flag and do not make the import incomplete: the line
    // still yields its timer.
    const auto preview = importBytes("Title,Duration,Notes\nA,5,bring water\n");
    ASSERT_EQ(preview.lines.size(), 1u);
    EXPECT_TRUE(preview.lines[0].timer);
    EXPECT_TRUE(preview.notesDropped);
    EXPECT_TRUE(preview.complete());
    EXPECT_FALSE(importBytes("Title,Duration\nA,5\n").notesDropped);
}

TEST(SheetToSchedule, TheUsersLanguageAddsHeaderNames)
{
    // The added names map to columns by header text, so the duration may stand first here; its 5
    // is read as minutes, 300000 ms.
    ImportOptions options;
    options.names.add("Dauer", Column::duration);
    options.names.add("Bezeichnung", Column::title);
    const auto preview = importBytes("Dauer;Bezeichnung\n5;Begrüßung\n", options);
    expectLines(preview, {ok(timer("Begrüßung", 300000))}, "German header");
}

TEST(SheetToSchedule, BadFilesEndInAReasonAndNoTimers)
{
    // One byte over the unpacked limit before any markup is added, so the sheet exceeds it however
    // small the surrounding XML is.
    const std::string bomb(spreadsheet::kMaxUnpackedBytes + 1, ' ');
    // The binary case passes its length of 10 because the bytes include two NULs, where a plain C
    // string would end. A hundred commas make 101 cells. Where kind is not unreadableSheet, the
    // sheet value is a filler and is not compared.
    const struct {
        const char* name;
        std::string bytes;
        ImportFailure::Kind kind;
        SheetFailure::Kind sheet;
    } cases[] = {
        {"binary file", std::string("\x89PNG\r\n\x1a\n\0\0", 10), ImportFailure::Kind::unreadableSheet, SheetFailure::Kind::binary},
        {"invalid UTF-8", "Title\xFF,Duration\n", ImportFailure::Kind::unreadableSheet, SheetFailure::Kind::invalidUtf8},
        {"huge file", std::string(spreadsheet::kMaxFileBytes + 1, 'a'), ImportFailure::Kind::unreadableSheet, SheetFailure::Kind::tooLarge},
        {"a zip that is not a workbook", testing::makeZip({{"a.txt", "x"}}), ImportFailure::Kind::unreadableSheet, SheetFailure::Kind::notAWorkbook},
        {"zip bomb", testing::makeZip(testing::workbookParts("<row><c r=\"A1\" t=\"inlineStr\"><is><t>" + bomb + "</t></is></c></row>")),
         ImportFailure::Kind::unreadableSheet, SheetFailure::Kind::unpackedTooLarge},
        {"empty sheet", testing::makeZip(testing::workbookParts("")), ImportFailure::Kind::unreadableSheet, SheetFailure::Kind::empty},
        {"empty text", "\n\n", ImportFailure::Kind::unreadableSheet, SheetFailure::Kind::empty},
        {"too many columns", std::string(100, ',') + "\n", ImportFailure::Kind::unreadableSheet, SheetFailure::Kind::tooManyColumns},
        {"only a header", "Title,Duration\n", ImportFailure::Kind::noTimers, SheetFailure::Kind::empty},
        {"JSON that is not a schedule", "{\"timers\": 3}", ImportFailure::Kind::notASchedule, SheetFailure::Kind::empty},
        {"JSON nested too deep", "{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}", ImportFailure::Kind::notASchedule,
         SheetFailure::Kind::empty},
    };
    for (const auto& c : cases) {
        const auto preview = importBytes(c.bytes);
        // Fatal, because the next lines dereference the failure; it ends the whole test, later
        // cases included.
        ASSERT_TRUE(preview.failure) << c.name;
        EXPECT_EQ(preview.failure->kind, c.kind) << c.name;
        if (c.kind == ImportFailure::Kind::unreadableSheet) {
            EXPECT_EQ(preview.failure->sheet.kind, c.sheet) << c.name;
        }
        EXPECT_FALSE(preview.complete()) << c.name;
        // Even after a failure, schedule() has to return an object that can be dereferenced, with
        // no timers in it.
        EXPECT_TRUE(preview.schedule("x")->timers().empty()) << c.name;
    }
}

TEST(SheetToSchedule, AFormulaCellGivesItsCachedValue)
{
    const std::string path = (testing::freshTempDir() + "/formula.xlsx").toStdString();
    lxw_workbook* workbook = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* span = workbook_add_format(workbook);
    // Spreadsheets store time as fractions of a day, and this format marks the number as a time
    // span: 10.0 / 1440 is 10 minutes, 600000 ms, while the formula's 1/24 would be an hour.
    format_set_num_format(span, "[h]:mm:ss");
    worksheet_write_string(sheet, 0, 0, "Title", nullptr);
    worksheet_write_string(sheet, 0, 1, "Duration", nullptr);
    worksheet_write_string(sheet, 1, 0, "Doubled", nullptr);
    // The cached value says 10 minutes; evaluating the formula would give something else.
    worksheet_write_formula_num(sheet, 1, 1, "=1/24", span, 10.0 / 1440);
    worksheet_write_string(sheet, 2, 0, "Minutes", nullptr);
    // With no time format the number is read like typed text, as 45 minutes and not 45 days.
    worksheet_write_number(sheet, 2, 1, 45, nullptr);
    // Closing is what writes the file, and it also frees the workbook with its sheet and format,
    // so none of them may be used afterwards.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    expectLines(importBytes(fileBytes(path)), {ok(timer("Doubled", 600000)), ok(timer("Minutes", 2700000))}, "formula");
}

// Holds values that are easily lost on the way through a sheet: a comma and quotes in a title, a
// line break in another, and 25h + 1s, which would wrap to 1:00:01 if treated as a time of day.
// The last timer has no options, so absent ones must stay absent.
MSchedulePtr programme()
{
    TimerOptions opening;
    opening.thresholds = {std::chrono::minutes(2), std::chrono::seconds(30)};
    opening.hardOut = TimeOfDay{10, 15};
    opening.atZero = AtZero::next;
    TimerOptions talk;
    talk.atZero = AtZero::hold;
    return std::make_shared<const MSchedule>(
        "Day one", std::vector<MTimerProfilePtr>{
                       std::make_shared<const MTimerProfile>(45min, "Opening, \"welcome\"", std::nullopt,
                                                             nlohmann::ordered_json::object(), opening),
                       std::make_shared<const MTimerProfile>(25h + 1s, "Marathon", std::nullopt,
                                                             nlohmann::ordered_json::object(), talk),
                       std::make_shared<const MTimerProfile>(90s, "Q&A\nopen floor")});
}

// Leaves out the schedule's other members, so that only the timers are compared. The result is a
// copy, taken before the temporary map is destroyed.
nlohmann::ordered_json timersOf(const MSchedule& schedule)
{
    return schedule.toMap()["timers"];
}

TEST(ScheduleToSheet, EachFormatImportsAgainUnchanged)
{
    const MSchedulePtr schedule = programme();

    const auto csv = importBytes(exportCsv(*schedule));
    // Checked before comparing, so that a line that failed to import is not mistaken for a changed
    // timer.
    ASSERT_TRUE(csv.complete());
    EXPECT_EQ(timersOf(*csv.schedule("Day one")), timersOf(*schedule));

    const std::string path = (testing::freshTempDir() + "/programme.xlsx").toStdString();
    ASSERT_EQ(exportWorkbook(path, *schedule), spreadsheet::WriteFailure::none);
    const auto workbook = importBytes(fileBytes(path), ImportOptions{std::string("Day one")});
    ASSERT_TRUE(workbook.complete());
    EXPECT_EQ(timersOf(*workbook.schedule("Day one")), timersOf(*schedule));

    // The document form keeps members this version does not know, too.
    auto map = schedule->toMap();
    // One unknown member goes on the schedule and one inside a timer, so both levels are covered.
    // The whole maps are compared below, and the name given to schedule() must not alter what the
    // document says.
    map["colour"] = "teal";
    map["timers"][0]["cue"] = "lights";
    const auto withUnknown = MSchedule::fromMap(map);
    const auto json = importBytes(exportJson(*withUnknown));
    ASSERT_TRUE(json.complete());
    EXPECT_EQ(json.schedule("ignored")->toMap(), withUnknown->toMap());
}

}  // namespace
}  // namespace pacelark::schedule_sheet
