// The modal dialogs: what each shows and what each way of closing it answers.
#include "features/core/app_scope.h"
#include "features/core/dialog_service.h"
#include "support/qml_scene.h"
#include "support/event_loop.h"

#include <QQmlComponent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace pacelark;
using pacelark::testing::drainEvents;
using pacelark::testing::QmlScene;
using pacelark::testing::waitUntil;

namespace {

// How the user closes a dialog.
struct Action {
    enum Kind { Click, Escape, ClickOutside, Enter } kind;
    // The empty default lets the kinds other than Click be written without a label. For Click it
    // is the button's text, which is also the end of its object name.
    QString label = {};  // the button to click
};

// What an awaited dialog operation handed back, and how often it completed.
template <typename T>
struct Outcome {
    T value{};
    int completions = 0;
};

// The task is taken by value, so the coroutine owns it while suspended, but `outcome` is only
// referred to and has to outlive the coroutine. The value is stored before the count goes up, so
// whoever sees a completion also finds the answer.
template <typename T>
QCoro::Task<void> awaitInto(QCoro::Task<T> task, Outcome<T>& outcome)
{
    outcome.value = co_await std::move(task);
    ++outcome.completions;
}

QCoro::Task<void> awaitVoid(QCoro::Task<void> task, Outcome<bool>& outcome)
{
    co_await std::move(task);
    outcome.value = true;
    ++outcome.completions;
}

struct DialogScene : QmlScene {
    DialogScene() : QmlScene("DialogHost { objectName: \"host\" }", {640, 480}) {}

    // Waits until the dialog named `name` has finished opening.
    QObject* opened(const char* name) const
    {
        QObject* dialog = nullptr;
        // The lookup is repeated on each poll because the dialog may not exist yet when the wait
        // begins. If it does not open in time, the caller gets null, even when a dialog was found
        // but stayed closed.
        const bool shown = waitUntil([&] {
            dialog = find<QObject>(name);
            return dialog && dialog->property("opened").toBool();
        });
        return shown ? dialog : nullptr;
    }
    void perform(const Action& action) const
    {
        switch (action.kind) {
        case Action::Click:
            click(find(("dialogButton_" + action.label).toLatin1().constData()));
            break;
        case Action::Escape:
            key(Qt::Key_Escape);
            break;
        case Action::ClickOutside:
            clickAt({5, 5});
            break;
        case Action::Enter:
            key(Qt::Key_Return);
            break;
        }
    }
    // Waits for the completion, lets the dialog go, and checks that nothing completes twice.
    template <typename T>
    void settle(const Outcome<T>& outcome, const char* dialogName) const
    {
        // A failed ASSERT ends only this helper; the test that called it goes on.
        ASSERT_TRUE(waitUntil([&] { return outcome.completions > 0; }));
        ASSERT_TRUE(waitUntil([&] { return find<QObject>(dialogName) == nullptr; })) << "the dialog closes";
        // A second completion could still be queued when the dialog has gone. Running the pending
        // events first gives it the chance to be counted.
        drainEvents();
        EXPECT_EQ(outcome.completions, 1);
    }
    // Labels of the visible buttons, left to right.
    QStringList buttonLabels() const
    {
        QList<QQuickItem*> buttons;
        for (QQuickItem* item : items()) {
            if (item->objectName().startsWith("dialogButton_") && item->isVisible())
                buttons.append(item);
        }
        // The order on screen is decided by each button's left edge in scene coordinates, since
        // the order in which the items are found need not match it.
        std::sort(buttons.begin(), buttons.end(),
                  [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).x() < b->mapToScene({}).x(); });
        QStringList labels;
        for (QQuickItem* button : buttons)
            labels.append(button->property("text").toString());
        return labels;
    }
};

// The labels name the rows, and the values are what is answered. The order matters too: one test
// relies on "light" at index 1 and "dark" at index 2.
DialogOptions themeModes()
{
    DialogOptions options;
    options.emplace_back("System", QString("system"));
    options.emplace_back("Light", QString("light"));
    options.emplace_back("Dark", QString("dark"));
    return options;
}

// Counts what the route saver would hear.
struct CountingNavigation : Navigation {
    // Opening and closing a dialog call the same function, so one full round adds two.
    int overlayChanges = 0;
    void go(const QString&, std::any) override {}
    void push(const QString&, std::any) override {}
    void back() override {}
    std::any extraOf(int) const override { return {}; }
    void overlayChanged() override { ++overlayChanges; }
};

}  // namespace

TEST(InputDialog, AnswersTheTextAsEnteredOrAbsent)
{
    struct Case {
        const char* name;
        std::optional<QString> initial;
        QString typed;
        Action action;
        std::optional<QString> expected;
    };
    // In "typing_appends" the initial "ab" followed by "c9" gives "abc9", so the cursor starts at
    // the end with nothing selected; a selected text would be replaced, leaving "c9". The spaces
    // in " a1 b2 " have to survive, and cancelling gives no value even after typing.
    const Case cases[] = {
        {"connect_unchanged", QString("abc123"), "", {Action::Click, "Connect"}, QString("abc123")},
        {"cancel_after_typing", QString("abc123"), "x", {Action::Click, "Cancel"}, std::nullopt},
        {"enter_untrimmed", std::nullopt, " a1 b2 ", {Action::Enter}, QString(" a1 b2 ")},
        {"typing_appends", QString("ab"), "c9", {Action::Click, "Connect"}, QString("abc9")},
        {"escape", QString("abc123"), "", {Action::Escape}, std::nullopt},
        {"click_outside", QString("abc123"), "", {Action::ClickOutside}, std::nullopt},
    };
    // The same host opens the dialog for each case, so settle() has to see one dialog gone before
    // the next is looked up under the same name.
    DialogScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome<std::optional<QString>> outcome;
        auto task = awaitInto(DialogService::instance().showInputDialog(c.initial), outcome);
        ASSERT_NE(scene.opened("inputDialog"), nullptr);
        QQuickItem* field = scene.find("controllerIdField");
        EXPECT_EQ(field->property("text").toString(), c.initial.value_or(""));
        EXPECT_TRUE(field->hasActiveFocus()) << "the field takes the keyboard on opening";
        EXPECT_EQ(scene.find("controllerIdLabel")->property("text").toString(), "Controller id, e.g. \"a1b2c3\"");
        EXPECT_EQ(scene.buttonLabels(), QStringList({"Cancel", "Connect"}));
        if (!c.typed.isEmpty())
            scene.type(c.typed);
        EXPECT_EQ(scene.find("dialogButton_Connect")->isEnabled(), !field->property("text").toString().isEmpty())
            << "Connect waits for some text";
        if (std::string(c.name) == "connect_unchanged")
            QmlScene::saveShot(scene.grab(), "dialog_input");
        scene.perform(c.action);
        scene.settle(outcome, "inputDialog");
        EXPECT_EQ(outcome.value, c.expected);
    }
}

TEST(ConfirmationDialog, IsTrueOnlyForReset)
{
    struct Case {
        const char* name;
        Action action;
        bool expected;
    };
    const Case cases[] = {
        {"cancel", {Action::Click, "Cancel"}, false},   {"reset", {Action::Click, "Reset"}, true},
        {"escape", {Action::Escape}, false},            {"click_outside", {Action::ClickOutside}, false},
        {"enter_on_the_default_button", {Action::Enter}, true},
    };
    DialogScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome<bool> outcome;
        // Starting from the opposite of the expected answer means the last check cannot pass
        // unless the await wrote a value.
        outcome.value = !c.expected;
        auto task = awaitInto(DialogService::instance().showConfirmationDialog(), outcome);
        // The confirmation, options and info dialogs are all found under the name "optionsDialog";
        // they differ in title, message and buttons.
        QObject* dialog = scene.opened("optionsDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->property("title").toString(), "Reset All");
        EXPECT_EQ(scene.find("dialogMessage")->property("text").toString(),
                  "Are you sure you want to reset all timers this schedule?");
        EXPECT_EQ(scene.buttonLabels(), QStringList({"Cancel", "Reset"}));
        if (std::string(c.name) == "cancel")
            QmlScene::saveShot(scene.grab(), "dialog_confirmation");
        scene.perform(c.action);
        scene.settle(outcome, "optionsDialog");
        EXPECT_EQ(outcome.value, c.expected);
    }
}

TEST(OptionsDialog, ShowsOnlyButtonsInOrderWithoutMessageOrTitle)
{
    DialogScene scene;
    DialogOptions options;
    // Each value differs from its option's position: "Never" is at index 1 but carries 3, so
    // getting 3 back shows that the value is answered and not the index.
    options.emplace_back("Later", 2);
    options.emplace_back("Never", 3);
    options.emplace_back("Now", 1);
    Outcome<std::optional<QVariant>> outcome;
    auto task = awaitInto(DialogService::instance().showOptionsDialog(std::nullopt, options), outcome);
    QObject* dialog = scene.opened("optionsDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(scene.buttonLabels(), QStringList({"Later", "Never", "Now"}));
    // The header item exists even without a title and is merely hidden, so its visibility is what
    // gets checked.
    EXPECT_FALSE(dialog->property("header").value<QQuickItem*>()->isVisible());
    EXPECT_FALSE(scene.find("dialogMessage")->isVisible());
    QmlScene::saveShot(scene.grab(), "dialog_options_bare");
    scene.perform({Action::Click, "Never"});
    scene.settle(outcome, "optionsDialog");
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_EQ(outcome.value->toInt(), 3);
}

TEST(InfoDialog, ShowsTitleAndMessageAndCompletesOnOkay)
{
    DialogScene scene;
    Outcome<bool> outcome;
    auto task = awaitVoid(DialogService::instance().showInfoDialog("No timers to import.", "Import"), outcome);
    QObject* dialog = scene.opened("optionsDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Import");
    EXPECT_EQ(scene.find("dialogMessage")->property("text").toString(), "No timers to import.");
    EXPECT_EQ(scene.buttonLabels(), QStringList({"Okay"}));
    QmlScene::saveShot(scene.grab(), "dialog_info");
    scene.perform({Action::Enter});
    scene.settle(outcome, "optionsDialog");
    EXPECT_TRUE(outcome.value);
}

TEST(RadioListDialog, AnswersTheChosenRowsValue)
{
    struct Case {
        const char* name;
        QVariant current;
        std::vector<Qt::Key> keys;  // pressed before the action
        Action action;
        QString checkedRow;  // empty: none shown selected
        std::optional<QVariant> expected;
    };
    // `current` is matched against the values, while `checkedRow` holds a label, so "light" goes
    // with "Light". "sepia" matches nothing and leaves no row checked. In "down_then_enter" one
    // step down from Light lands on Dark.
    const Case cases[] = {
        {"choose_other", QString("light"), {}, {Action::Click, "Dark"}, "Light", QVariant("dark")},
        {"choose_selected", QString("light"), {}, {Action::Click, "Light"}, "Light", QVariant("light")},
        {"no_match", QString("sepia"), {}, {Action::Click, "System"}, "", QVariant("system")},
        {"enter_on_current", QString("light"), {}, {Action::Enter}, "Light", QVariant("light")},
        {"down_then_enter", QString("light"), {Qt::Key_Down}, {Action::Enter}, "Light", QVariant("dark")},
        {"escape", QString("dark"), {}, {Action::Escape}, "Dark", std::nullopt},
        {"click_outside", QString("dark"), {}, {Action::ClickOutside}, "Dark", std::nullopt},
    };
    DialogScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome<std::optional<QVariant>> outcome;
        auto task = awaitInto(DialogService::instance().showRadioListDialog(themeModes(), c.current), outcome);
        ASSERT_NE(scene.opened("radioListDialog"), nullptr);
        // All three rows are looked at, so a second checked row would fail as well. An empty
        // `checkedRow` equals no label, so every row must then be unchecked.
        for (const QString row : {"System", "Light", "Dark"}) {
            auto* item = scene.find(("radioRow_" + row).toLatin1().constData());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->property("checked").toBool(), row == c.checkedRow) << row.toStdString();
        }
        if (std::string(c.name) == "choose_other")
            QmlScene::saveShot(scene.grab(), "dialog_radio_list");
        for (Qt::Key k : c.keys)
            scene.key(k);
        // Here the label names a row, while perform() would look for a "dialogButton_" item.
        // Clicking a row answers at once, with no button to confirm.
        if (c.action.kind == Action::Click)
            scene.click(scene.find(("radioRow_" + c.action.label).toLatin1().constData()));
        else
            scene.perform(c.action);
        scene.settle(outcome, "radioListDialog");
        EXPECT_EQ(outcome.value, c.expected);
    }
}

// The keyboard alone answers every dialog: the focus starts where typing or the default answer
// is, Tab cycles through the dialog's own controls and never reaches the page behind it, Enter
// presses the focused (at first the default) button, Space too, and Escape cancels.
TEST(Dialogs, TheKeyboardAloneAnswersEachDialog)
{
    using Opener = std::function<QCoro::Task<QString>()>;
    // The prefix keeps a typed answer apart from none: "ab" becomes "text ab", and even an empty
    // text would read "text " and not "absent".
    const auto text = [](std::optional<QString> v) { return v ? "text " + *v : QString("absent"); };
    // Each opener turns its dialog's own result type into a string, so that one table and one loop
    // can serve them all.
    const Opener confirm = []() -> QCoro::Task<QString> {
        co_return (co_await DialogService::instance().showConfirmationDialog()) ? "true" : "false";
    };
    // The coroutine reads the captured `text` after it resumes, and captures live in the lambda
    // object, not in the coroutine. The opener therefore has to exist until the dialog is
    // answered, as this local of the test does.
    const Opener input = [text]() -> QCoro::Task<QString> {
        co_return text(co_await DialogService::instance().showInputDialog(QString("ab")));
    };
    const Opener emptyInput = [text]() -> QCoro::Task<QString> {
        co_return text(co_await DialogService::instance().showInputDialog(std::nullopt));
    };
    const Opener info = []() -> QCoro::Task<QString> {
        co_await DialogService::instance().showInfoDialog("Nothing to import.", "Import");
        co_return "closed";
    };
    const Opener radio = []() -> QCoro::Task<QString> {
        const auto chosen = co_await DialogService::instance().showRadioListDialog(themeModes(), QString("light"));
        co_return chosen ? chosen->toString() : "absent";
    };
    struct Case {
        const char* name;
        const Opener& open;
        const char* dialog;
        const char* focusedFirst;
        std::vector<Qt::Key> keys;  // after the Tab round
        QString expected;
    };
    // The keys start from the first focused control, where the Tab round ends. From Reset one Tab
    // wraps round to Cancel; from the text field the first Tab reaches Cancel and the second
    // Connect. With an empty field Return gives no answer, so that case ends with Escape; an
    // accepted empty text would give "text ".
    const Case cases[] = {
        {"confirm_enter", confirm, "optionsDialog", "dialogButton_Reset", {Qt::Key_Return}, "true"},
        {"confirm_space", confirm, "optionsDialog", "dialogButton_Reset", {Qt::Key_Space}, "true"},
        {"confirm_tab_enter", confirm, "optionsDialog", "dialogButton_Reset", {Qt::Key_Tab, Qt::Key_Return}, "false"},
        {"confirm_escape", confirm, "optionsDialog", "dialogButton_Reset", {Qt::Key_Escape}, "false"},
        {"input_enter", input, "inputDialog", "controllerIdField", {Qt::Key_C, Qt::Key_Return}, "text abc"},
        {"input_tab_to_connect", input, "inputDialog", "controllerIdField", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space},
         "text ab"},
        {"input_tab_to_cancel", input, "inputDialog", "controllerIdField", {Qt::Key_Tab, Qt::Key_Return}, "absent"},
        {"empty_input_waits_for_text", emptyInput, "inputDialog", "controllerIdField",
         {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape}, "absent"},
        {"info_enter", info, "optionsDialog", "dialogButton_Okay", {Qt::Key_Return}, "closed"},
        {"radio_down_enter", radio, "radioListDialog", "radioRow_Light", {Qt::Key_Down, Qt::Key_Return}, "dark"},
    };
    DialogScene scene;
    // A control of the page behind the dialog, which Tab must not reach.
    QQmlComponent behindComponent(&scene.engine());
    behindComponent.setData("import QtQuick.Controls\nButton { objectName: \"behind\"; text: \"Behind\" }", {});
    // The unique_ptr owns the button; setParentItem() below only places it in the window's item
    // tree. Being declared after the scene, it is destroyed before the engine that made it.
    std::unique_ptr<QQuickItem> behind(qobject_cast<QQuickItem*>(behindComponent.create()));
    ASSERT_NE(behind, nullptr);
    behind->setParentItem(scene.window()->contentItem());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome<QString> outcome;
        auto task = awaitInto(c.open(), outcome);
        QObject* dialog = scene.opened(c.dialog);
        ASSERT_NE(dialog, nullptr);
        // The popup item is the parent of the content item and encloses the dialog's buttons as
        // well, so being beneath it means being in the dialog.
        auto* popupItem = dialog->property("contentItem").value<QQuickItem*>()->parentItem();
        const auto focused = [&] { return scene.window()->activeFocusItem(); };
        ASSERT_NE(focused(), nullptr);
        EXPECT_EQ(focused()->objectName(), c.focusedFirst);
        QQuickItem* start = focused();
        // A whole round of Tab stays in the dialog and comes back where it started.
        bool cameBack = false;
        // The bound ends the loop if the focus never returns. Stopping at the first return leaves
        // the focus on the starting control, where the case's keys begin; a dialog with one
        // control is done after a single Tab.
        for (int i = 0; i < 6 && !cameBack; ++i) {
            scene.key(Qt::Key_Tab);
            ASSERT_TRUE(focused() && popupItem->isAncestorOf(focused())) << "Tab " << i + 1 << " left the dialog";
            cameBack = focused() == start;
        }
        EXPECT_TRUE(cameBack) << "Tab cycles through the dialog's controls";
        for (Qt::Key k : c.keys)
            scene.key(k);
        scene.settle(outcome, c.dialog);
        EXPECT_EQ(outcome.value, c.expected);
    }
}

TEST(DialogRequest, CompletesExactlyOnceWithTheFirstAnswer)
{
    std::unique_ptr<DialogRequest> request(DialogRequest::radioList(themeModes(), QString("dark")));
    EXPECT_EQ(request->currentIndex(), 2);
    QSignalSpy finished(request.get(), &DialogRequest::finished);
    // Only indices 0 to 2 exist. The 7 is ignored without finishing the request, so a valid choice
    // can still follow.
    request->choose(7);
    EXPECT_FALSE(request->isDone()) << "an index out of range is no answer";
    // Index 1 answers "light" and finishes the request. The later choice of "system" and the
    // dismissal change nothing and send no second signal.
    request->choose(1);
    request->choose(0);
    request->dismiss();
    EXPECT_EQ(finished.count(), 1);
    ASSERT_TRUE(request->result().has_value());
    EXPECT_EQ(request->result()->toString(), "light");
}

TEST(Dialogs, OpeningAndClosingTellTheNavigation)
{
    state::Container container;
    CountingNavigation navigation;
    AppScope::install(&container, &navigation);
    DialogScene scene;
    Outcome<bool> outcome;
    auto task = awaitInto(DialogService::instance().showConfirmationDialog(), outcome);
    ASSERT_NE(scene.opened("optionsDialog"), nullptr);
    EXPECT_EQ(navigation.overlayChanges, 1);
    scene.perform({Action::Click, "Reset"});
    scene.settle(outcome, "optionsDialog");
    EXPECT_EQ(navigation.overlayChanges, 2);
    // Clears the pointers while the locals they refer to are still alive, so that later tests do
    // not reach destroyed objects.
    AppScope::install(nullptr, nullptr);
}

TEST(Dialogs, QmlCallersGetTheChosenValueBack)
{
    // Keep carries an object and Drop a plain 0, so the round trip shows that a structured value
    // reaches the callback intact.
    QmlScene scene(R"(
        property var answer: "unset"
        DialogHost {}
        Button {
            objectName: "ask"
            text: "Ask"
            onClicked: Dialogs.options(undefined, [{label: "Keep", value: {keep: true}}, {label: "Drop", value: 0}],
                                       "Edits", function(result) { answer = result })
        }
    )",
                     {640, 480});
    scene.click(scene.find("ask"));
    ASSERT_TRUE(waitUntil([&] {
        auto* dialog = scene.find<QObject>("optionsDialog");
        return dialog && dialog->property("opened").toBool();
    }));
    scene.click(scene.find("dialogButton_Keep"));
    // Until the callback runs, `answer` is the string "unset", which converts to an empty map, so
    // the lookup yields false and the wait goes on.
    ASSERT_TRUE(waitUntil([&] { return scene.window()->property("answer").toMap().value("keep").toBool(); }));
}
