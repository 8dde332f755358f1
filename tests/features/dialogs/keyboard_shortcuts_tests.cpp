// The one list of keyboard shortcuts: which key runs which command where, and what the
// shortcuts dialog shows of it.
#include "features/core/keyboard_shortcuts.h"

#include <QKeySequence>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace pacelark;

TEST(KeyboardShortcuts, AKeyRunsItsCommandOnlyWithItsModifiersAndInItsScope)
{
    // An empty command means that the key does nothing in that scope.
    struct Case {
        const char* scope;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* command;
    };
    // Down carries KeypadModifier and still runs its command, so that flag must not count as a
    // modifier. R shows the opposite for real ones: Ctrl and Shift together give "reset-all", but
    // either of them alone gives nothing, not the plain "reset".
    const Case cases[] = {
        {"schedule", Qt::Key_Space, Qt::NoModifier, "toggle"},
        {"schedule", Qt::Key_Up, Qt::NoModifier, "previous"},
        {"schedule", Qt::Key_Down, Qt::KeypadModifier, "next"},
        {"schedule", Qt::Key_R, Qt::NoModifier, "reset"},
        {"schedule", Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, "reset-all"},
        {"schedule", Qt::Key_R, Qt::ShiftModifier, ""},
        {"schedule", Qt::Key_R, Qt::ControlModifier, ""},
        {"schedule", Qt::Key_E, Qt::NoModifier, "edit"},
        {"schedule", Qt::Key_E, Qt::AltModifier, ""},
        {"schedule", Qt::Key_F11, Qt::NoModifier, ""},
        {"display", Qt::Key_F11, Qt::NoModifier, "toggleFullScreen"},
        {"display", Qt::Key_Escape, Qt::NoModifier, "leaveFullScreen"},
        {"display", Qt::Key_Space, Qt::NoModifier, ""},
        {"everywhere", Qt::Key_F1, Qt::NoModifier, "showShortcuts"},
        {"everywhere", Qt::Key_Comma, Qt::ControlModifier, "openSettings"},
        {"everywhere", Qt::Key_Q, Qt::ControlModifier, "quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scope) + " " + QKeySequence(QKeyCombination(c.modifiers, c.key)).toString().toStdString());
        // No text is passed here, so these bindings have to be found by key code and modifiers
        // alone.
        EXPECT_EQ(KeyboardShortcuts::commandFor(c.scope, c.key, c.modifiers.toInt()), c.command);
    }
}

// Every command that a page binds has keys, and every group the dialog lists has rows in the
// order they are listed, with keys and what they do.
TEST(KeyboardShortcuts, EveryBoundCommandHasKeysAndTheDialogListsEachScope)
{
    // The names are written out by hand; a new command is checked by this loop once it is added
    // here.
    for (const char* command : {"showShortcuts", "openSettings", "quit", "toggle", "previous",
                                "next", "reset", "reset-all", "edit", "toggleFullScreen",
                                "leaveFullScreen", "newSchedule", "importSchedule", "addTimer", "moveTimerUp",
                                "moveTimerDown"}) {
        SCOPED_TRACE(command);
        const QStringList sequences = KeyboardShortcuts::sequences(command);
        // Without this check a command with no keys would pass unnoticed, as the loop below would
        // run zero times.
        ASSERT_FALSE(sequences.isEmpty());
        // A QKeySequence can hold several chords pressed one after another, separated by commas. A
        // count of 1 means that one key press is enough, and 0 would mean the text is empty.
        // PortableText keeps the parsing independent of the user's language.
        for (const QString& sequence : sequences)
            EXPECT_EQ(QKeySequence(sequence, QKeySequence::PortableText).count(), 1) << sequence.toStdString();
    }
    EXPECT_EQ(KeyboardShortcuts::sequences("showShortcuts"), (QStringList{"F1", "?"}));

    // Titles and first keys are collected over the whole loop and compared at the end, so a group
    // that is added, lost or moved fails the test.
    QStringList titles;
    QStringList firstKeys;
    for (const QVariant& group : KeyboardShortcuts::groups()) {
        const QVariantMap map = group.toMap();
        titles << map.value("title").toString();
        const QVariantList rows = map.value("rows").toList();
        // This has to stop the test, because first() below must not be called on an empty list.
        ASSERT_FALSE(rows.isEmpty());
        // A missing map entry reads as an empty string, so a renamed field shows up as a failed
        // comparison and not as a crash.
        firstKeys << rows.first().toMap().value("keys").toString();
        for (const QVariant& row : rows)
            EXPECT_FALSE(row.toMap().value("action").toString().isEmpty());
    }
    EXPECT_EQ(titles, (QStringList{"Everywhere", "Schedules", "Schedule", "Schedule editor", "Display"}));
    // Several sequences of one command are joined into one text: "F1" and "?" become "F1  or  ?".
    EXPECT_EQ(firstKeys, (QStringList{"F1  or  ?", "Ctrl+N", "Space", "Ctrl+Enter  or  Insert", "F11"}));
}

// A page's help lists what works everywhere and the page's own keys, nothing of other pages.
TEST(KeyboardShortcuts, APagesHelpListsItsOwnKeys)
{
    auto titlesFor = [](const QString& scope) {
        QStringList titles;
        for (const QVariant& group : KeyboardShortcuts::groupsFor(scope))
            titles << group.toMap().value("title").toString();
        return titles;
    };
    EXPECT_EQ(titlesFor("display"), (QStringList{"Everywhere", "Display"}));
    EXPECT_EQ(titlesFor("schedule"), (QStringList{"Everywhere", "Schedule"}));
    EXPECT_EQ(titlesFor("scheduleList"), (QStringList{"Everywhere", "Schedules"}));
    EXPECT_EQ(titlesFor("editor"), (QStringList{"Everywhere", "Schedule editor"}));
    // A scope without a group of its own still gets the general keys, whereas the empty scope
    // below stands for no particular page and lists every group.
    EXPECT_EQ(titlesFor("none"), (QStringList{"Everywhere"}));
    EXPECT_EQ(titlesFor(""), (QStringList{"Everywhere", "Schedules", "Schedule", "Schedule editor", "Display"}));
}

// Keys named by the character they type ignore Shift and may be known by their text alone; the
// others need exactly their modifiers.
TEST(KeyboardShortcuts, CharacterKeysIgnoreShiftAndAreKnownByTheirText)
{
    struct Case {
        const char* scope;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        const char* command;
        // Rows that are no nudge leave this at 0, the same value the lookup below falls back to
        // when a binding has no "seconds".
        int seconds = 0;  // a nudge's
    };
    // With Shift and Alt held, plus still nudges by 10: Shift is dropped and Alt picks the smaller
    // step. Ignoring Shift does not reach other characters: "_" and "*" run nothing, although they
    // may share a key with "-" and "+". Letters are not covered by it either, so Shift+H does not
    // hide the message.
    const Case cases[] = {
        {"schedule", Qt::Key_Plus, Qt::ShiftModifier, "+", "nudge", 60},       // US
        {"schedule", Qt::Key_Plus, Qt::NoModifier, "+", "nudge", 60},          // German
        {"schedule", Qt::Key_Plus, Qt::ShiftModifier | Qt::AltModifier, "+", "nudge", 10},
        {"schedule", Qt::Key_Minus, Qt::AltModifier, "-", "nudge", -10},
        {"schedule", Qt::Key_Underscore, Qt::ShiftModifier, "_", ""},
        {"schedule", Qt::Key_Asterisk, Qt::ShiftModifier, "*", ""},
        {"schedule", Qt::Key_Plus, Qt::ControlModifier, "", ""},
        {"schedule", Qt::Key_unknown, Qt::NoModifier, "+", "nudge", 60},  // a key code the layout left out
        {"schedule", Qt::Key_H, Qt::NoModifier, "h", "message/hide"},
        {"schedule", Qt::Key_H, Qt::ShiftModifier, "H", ""},
        {"schedule", Qt::Key_F2, Qt::NoModifier, "", "edit"},
        {"scheduleList", Qt::Key_N, Qt::ControlModifier, "", "newSchedule"},
        {"scheduleList", Qt::Key_Delete, Qt::NoModifier, "", "deleteSchedule"},
        {"editor", Qt::Key_Return, Qt::ControlModifier, "", "addTimer"},
        {"editor", Qt::Key_Insert, Qt::NoModifier, "", "addTimer"},
        {"editor", Qt::Key_Up, Qt::AltModifier, "", "moveTimerUp"},
        {"editor", Qt::Key_Up, Qt::NoModifier, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scope) + " " + QKeySequence(QKeyCombination(c.modifiers, Qt::Key(c.key))).toString().toStdString() +
                     " '" + c.text + "'");
        EXPECT_EQ(KeyboardShortcuts::commandFor(c.scope, c.key, c.modifiers.toInt(), QString::fromUtf8(c.text)), c.command);
        // The same arguments go to bindingFor, since the command name alone cannot tell a nudge of
        // 60 from one of 10 or -10. For a key that runs nothing, the seconds must come out as 0
        // too.
        EXPECT_EQ(KeyboardShortcuts::bindingFor(c.scope, c.key, c.modifiers.toInt(), QString::fromUtf8(c.text))
                      .value("seconds", 0)
                      .toInt(),
                  c.seconds);
    }
}
