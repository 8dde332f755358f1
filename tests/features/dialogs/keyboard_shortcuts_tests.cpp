// The one list of keyboard shortcuts: which key runs which command where, and what the
// shortcuts dialog shows of it.
#include "features/core/keyboard_shortcuts.h"

#include <QKeySequence>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace pacelark;

// Each case asks for the command of one scope, key and set of modifiers; an empty command means
// that the key does nothing there. The modifiers count as a whole: R resets the active timer and
// Ctrl+Shift+R resets all, but R with only one of the two runs nothing.
TEST(KeyboardShortcuts, AKeyRunsItsCommandOnlyWithItsModifiersAndInItsScope)
{
    struct Case {
        const char* scope;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* command;
    };
    // Qt marks keys of the number pad with KeypadModifier, so the Down case holds that this flag
    // alone does not stop a shortcut. The F11 and Space cases come in two scopes each, to show
    // that a key bound in one is silent in the other.
    const Case cases[] = {
        {"schedule", Qt::Key_Space, Qt::NoModifier, "toggleActiveTimer"},
        {"schedule", Qt::Key_Up, Qt::NoModifier, "previousTimer"},
        {"schedule", Qt::Key_Down, Qt::KeypadModifier, "nextTimer"},
        {"schedule", Qt::Key_R, Qt::NoModifier, "resetActiveTimer"},
        {"schedule", Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, "resetAll"},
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
        // The cases share one expectation line, so the trace is what tells which of them failed.
        SCOPED_TRACE(std::string(c.scope) + " " + QKeySequence(QKeyCombination(c.modifiers, c.key)).toString().toStdString());
        EXPECT_EQ(KeyboardShortcuts::commandFor(c.scope, c.key, c.modifiers.toInt()), c.command);
    }
}

// Every command that a page binds has keys, and every group the dialog lists has rows in the
// order they are listed, with keys and what they do.
TEST(KeyboardShortcuts, EveryBoundCommandHasKeysAndTheDialogListsEachScope)
{
    // The commands are written out here rather than read from the list under test, so one that
    // loses its keys is noticed.
    for (const char* command : {"showShortcuts", "openSettings", "quit", "toggleActiveTimer", "previousTimer",
                                "nextTimer", "resetActiveTimer", "resetAll", "edit", "toggleFullScreen",
                                "leaveFullScreen"}) {
        SCOPED_TRACE(command);
        const QStringList sequences = KeyboardShortcuts::sequences(command);
        // Without this check an empty list would pass, since the loop below would have nothing to
        // look at.
        ASSERT_FALSE(sequences.isEmpty());
        // A count of 1 means one key press with its modifiers. Text that reads as a chain of
        // presses, such as "Ctrl+K, Ctrl+S", would count 2.
        for (const QString& sequence : sequences)
            EXPECT_EQ(QKeySequence(sequence, QKeySequence::PortableText).count(), 1) << sequence.toStdString();
    }
    EXPECT_EQ(KeyboardShortcuts::sequences("showShortcuts"), (QStringList{"F1", "?"}));

    QStringList titles;
    QStringList firstKeys;
    for (const QVariant& group : KeyboardShortcuts::groups()) {
        const QVariantMap map = group.toMap();
        titles << map.value("title").toString();
        const QVariantList rows = map.value("rows").toList();
        // Must come before rows.first(), which needs a list that is not empty.
        ASSERT_FALSE(rows.isEmpty());
        firstKeys << rows.first().toMap().value("keys").toString();
        for (const QVariant& row : rows)
            EXPECT_FALSE(row.toMap().value("action").toString().isEmpty());
    }
    // Comparing whole lists makes a missing, extra or moved group fail, not only a renamed one.
    EXPECT_EQ(titles, (QStringList{"Everywhere", "Schedule", "Display"}));
    EXPECT_EQ(firstKeys, (QStringList{"F1  or  ?", "Space", "F11"}));
}
