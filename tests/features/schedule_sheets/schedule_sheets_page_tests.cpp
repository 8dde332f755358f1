// The import preview and the report, offscreen over real providers and the embedded database.
#include "page_scene.h"

#include "engine/run_log/run_log_file.h"
#include "engine/schedule_sheet/schedule_files.h"
#include "services/spreadsheet/xlsx_reader.h"
#include "support/temp_dirs.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::ControllerDevice;
using pacelark::testing::PageScene;
using pacelark::testing::textOf;
using pacelark::testing::waitUntil;

namespace {

// Walks the visible items below the scope depth first and returns their texts in the order of the
// item tree. The scope must not be null, since the loop uses it at once; an item without visible
// text gives an empty list.
QStringList shownTexts(QQuickItem* scope)
{
    QStringList texts;
    QList<QQuickItem*> pending{scope};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        // Visibility in Qt Quick covers the parents too, so nothing below a hidden item can be
        // showing and its whole branch is dropped.
        if (!item->isVisible())
            continue;
        const QVariant text = item->property("text");
        // Controls such as buttons have a text property as well as a Text item that draws it.
        // Keeping just the Text items stops such a label from being listed twice.
        if (text.isValid() && !text.toString().isEmpty() && item->inherits("QQuickText"))
            texts << text.toString();
        // Children go ahead of the items still waiting, so a row's texts stay together. Appended
        // at the end they would come out level by level, mixed with those of other rows.
        pending = item->childItems() + pending;
    }
    return texts;
}

}  // namespace

TEST(SheetImportDialog, APasteShowsEachLinesTimerOrReasonAndImportStoresTheSchedule)
{
    // Declared before the scene because locals are destroyed in reverse order: the page goes
    // first, while the providers under it still exist.
    ControllerDevice device;
    PageScene scene("ScheduleListPage {}", {640, 760});
    QObject* dialog = scene.findObject("sheetImportDialog");
    // A missing dialog gives a null model here, so the one assertion below covers both lookups
    // without a null being used.
    QObject* model = dialog ? dialog->findChild<QObject*>("sheetImportModel") : nullptr;
    ASSERT_TRUE(model);
    QMetaObject::invokeMethod(dialog, "open");

    QMetaObject::invokeMethod(model, "readText", Q_ARG(QString, "Title\tDuration\nWelcome\t5m\nKeynote\tsoon\n"));
    QQuickItem* lines = scene.waitFor("importLines");
    ASSERT_TRUE(lines);
    ASSERT_TRUE(waitUntil([&] { return shownTexts(lines).contains(u"Duration “soon” cannot be read."_qs); }))
        << shownTexts(lines).join(" | ").toStdString();
    EXPECT_TRUE(shownTexts(lines).contains("Welcome"));
    EXPECT_FALSE(model->property("canConfirm").toBool()) << "a line that cannot be read blocks the import";

    // The second text replaces the unreadable one and has no header row this time. It also mixes
    // two ways to write a duration: "5:00" and a bare number, which counts as minutes.
    QMetaObject::invokeMethod(model, "readText", Q_ARG(QString, "Welcome\t5:00\nKeynote\t45\n"));
    ASSERT_TRUE(waitUntil([&] { return model->property("canConfirm").toBool(); }));
    model->setProperty("scheduleName", "Day two");
    QQuickItem* confirm = scene.waitFor("dialogButton_Import");
    ASSERT_TRUE(confirm);
    scene.click(confirm);

    ASSERT_TRUE(waitUntil([&] { return !device.navigation.locations.isEmpty(); }));
    const QString location = device.navigation.locations.last();
    ASSERT_TRUE(location.startsWith("go /controller/own001/")) << location.toStdString();
    // The new id is known only from the navigation, as the last part of the location: "go
    // /controller/own001/abc" gives "abc".
    const std::string id = location.section('/', -1).toStdString();
    const auto stored = device.cloud.fetch("controllers/own001/schedules/" + id);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["name"], "Day two");
    ASSERT_EQ((*stored)["timers"].size(), 2u);
    // The pasted "45" became 45 × 60 × 1000 = 2700000 milliseconds.
    EXPECT_EQ((*stored)["timers"][1]["duration"], 2700000);
}

TEST(SheetImportDialog, AFileThatIsNotASpreadsheetSaysSo)
{
    ControllerDevice device;
    PageScene scene("ScheduleListPage {}", {640, 760});
    QObject* dialog = scene.findObject("sheetImportDialog");
    QObject* model = dialog ? dialog->findChild<QObject*>("sheetImportModel") : nullptr;
    ASSERT_TRUE(model);
    QMetaObject::invokeMethod(dialog, "open");
    const QString path = pacelark::testing::freshTempDir() + "/picture.png";
    {
        // The inner block closes the file, and so flushes it, before the model opens the same
        // path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length must be given: the data holds zero bytes, and without it QByteArray would end
        // at the first one, after 8 of the 16 bytes.
        file.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    }
    QMetaObject::invokeMethod(model, "openFile", Q_ARG(QUrl, QUrl::fromLocalFile(path)));
    QQuickItem* failure = scene.waitFor("importFailure");
    ASSERT_TRUE(failure);
    EXPECT_EQ(textOf(failure), "This is not a spreadsheet or text file.");
    EXPECT_FALSE(model->property("canConfirm").toBool());
}

TEST(ScheduleReportDialog, ListsEachTimersOverUnderAndExportsAWorkbook)
{
    ControllerDevice device;
    const Instant began = clock::now() - 1h;
    TimerRun keynote;
    keynote.index = 0;
    keynote.title = "Keynote";
    keynote.planned = 30min;
    keynote.started = began;
    keynote.stopped = began + 36min;
    keynote.ran = 36min;
    // The copy keeps the keynote's start and stop, 36 minutes apart, while the time run is set to
    // 8 minutes. The expected -0:02:00 is 8 - 10, so the report must count the time run and not
    // the span between the two instants.
    TimerRun questions = keynote;
    questions.index = 1;
    questions.title = "Questions";
    questions.planned = 10min;
    questions.ran = 8min;
    // The log is saved before the dialog is created, so the run is there to be read. Its second
    // entry has the same source but another schedule id.
    RunLog log{{ScheduleRun{"own001", "s1", "Day one", began, began + 50min, {keynote, questions}},
                ScheduleRun{"own001", "other", "Other", began, began + 1min, {}}}};
    RunLogFile(defaultRunLogPath()).save(log);

    PageScene scene("Item { ScheduleReportDialog { sourceId: \"own001\"; scheduleId: \"s1\" } }", {640, 760});
    QObject* dialog = scene.findObject("scheduleReportDialog");
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    QQuickItem* total = scene.waitFor("reportTotal");
    ASSERT_TRUE(total);
    // 36 + 8 = 44 minutes run against 30 + 10 = 40 planned; the run's own length of 50 minutes
    // plays no part.
    EXPECT_EQ(textOf(total), "In total 0:04:00 over plan");
    QQuickItem* timers = scene.waitFor("reportTimers");
    const QStringList texts = shownTexts(timers);
    EXPECT_TRUE(texts.contains("+0:06:00")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("-0:02:00"));
    EXPECT_TRUE(texts.contains("0:36:00 of 0:30:00"));

    QObject* model = dialog->findChild<QObject*>("scheduleReportModel");
    ASSERT_TRUE(model);
    const QString path = pacelark::testing::freshTempDir() + "/report.xlsx";
    QMetaObject::invokeMethod(model, "exportTo", Q_ARG(QUrl, QUrl::fromLocalFile(path)));
    // The message and the file are read straight after the call with no wait, so exportTo has to
    // finish its writing before it returns.
    EXPECT_EQ(model->property("exportMessage").toString(), "Report saved.");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto table = spreadsheet::readWorkbook(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(std::holds_alternative<spreadsheet::SheetTable>(table));
    const auto& rows = std::get<spreadsheet::SheetTable>(table).rows;
    ASSERT_EQ(rows.size(), 4u);  // header, two timers, total
    EXPECT_EQ(rows[0][0].text, "Timer");
    EXPECT_EQ(rows[1][0].text, "Keynote");
    // Column 8 holds the difference as text, sign included, in the same form as the dialog shows
    // it.
    EXPECT_EQ(rows[1][8].text, "+0:06:00");
    EXPECT_EQ(rows[3][0].text, "Total");
    EXPECT_EQ(rows[3][8].text, "+0:04:00");
}

TEST(ScheduleReportDialog, TheSchedulePagesMenuOpensItForThatSchedule)
{
    ControllerDevice device;
    device.putSchedule("own001", "fresh", "Fresh", {{"A", 60}});
    PageScene scene("SchedulePage { sourceId: \"own001\"; scheduleId: \"fresh\" }", {640, 760});
    ASSERT_TRUE(scene.waitFor("timerCards"));
    QObject* action = scene.findObject("reportAction");
    ASSERT_TRUE(action);
    QMetaObject::invokeMethod(action, "trigger");
    QQuickItem* none = scene.waitFor("noRuns");
    ASSERT_TRUE(none);
    EXPECT_EQ(textOf(none), "No runs yet. Each start after a reset-all begins a run.");
}

TEST(ScheduleExport, TheSchedulePagesExportWritesEachFormatThatImportsAgain)
{
    ControllerDevice device;
    device.putSchedule("own001", "day", "Day", {{"Welcome", 300}, {"Keynote", 2700}});
    PageScene scene("SchedulePage { sourceId: \"own001\"; scheduleId: \"day\" }", {640, 760});
    ASSERT_TRUE(scene.waitFor("timerCards"));
    QObject* action = scene.findObject("exportScheduleAction");
    QObject* model = scene.findObject("scheduleExportModel");
    ASSERT_TRUE(action && model);
    // The export below goes to the model directly and not through the action, so the test itself
    // has to wait until the page offers the export.
    ASSERT_TRUE(waitUntil([&] { return action->property("enabled").toBool(); }));
    const QString folder = pacelark::testing::freshTempDir();
    for (const QString name : {"day.csv", "day.xlsx", "day.json"}) {
        QMetaObject::invokeMethod(model, "exportTo", Q_ARG(QUrl, QUrl::fromLocalFile(folder + "/" + name)));
        EXPECT_EQ(model->property("message").toString(), "Schedule exported.") << name.toStdString();
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        // Only the bytes are passed, without the file name, so the importer has to tell the three
        // formats apart by their content.
        const auto preview = schedule_sheet::importBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        ASSERT_TRUE(preview.complete()) << name.toStdString();
        const auto timers = preview.schedule("Day")->toMap()["timers"];
        ASSERT_EQ(timers.size(), 2u) << name.toStdString();
        EXPECT_EQ(timers[1]["name"], "Keynote");
        EXPECT_EQ(timers[1]["duration"], 2700000);
    }
    // The loop above left day.csv as a plain file, so no folder of that name can exist and the
    // write has to fail.
    QMetaObject::invokeMethod(model, "exportTo", Q_ARG(QUrl, QUrl::fromLocalFile(folder + "/day.csv/under-a-file.csv")));
    EXPECT_EQ(model->property("message").toString(), "The schedule could not be saved there.");
}
