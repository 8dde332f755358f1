#include "features/core/keyboard_shortcuts.h"

#include <QKeySequence>
#include <QQuickItem>
#include <QVariantMap>

namespace pacelark {
namespace {

// Whether a binding's key is a typed character: then Shift is part of how the layout makes
// it, not a different key.
enum class Match { Exact, Character };

struct Binding {
    const char* sequence;
    // The operator's commands go by their names (see OperatorCommand); the pages' own by
    // theirs. Empty: the toolkit itself handles the key.
    const char* command;
    Match match = Match::Exact;
    int seconds = 0;  // a nudge's
};

struct Row {
    const char* scope;
    const char* keys;  // as the dialog shows them
    const char* action;
    std::initializer_list<Binding> bindings;
};

struct Scope {
    const char* name;
    const char* title;
};

constexpr Scope kScopes[] = {{"everywhere", "Everywhere"},
                             {"scheduleList", "Schedules"},
                             {"schedule", "Schedule"},
                             {"editor", "Schedule editor"},
                             {"display", "Display"}};

constexpr Match kChar = Match::Character;

const std::initializer_list<Row>& rows()
{
    static const std::initializer_list<Row> list = {
        {"everywhere", "F1  or  ?", "Show these shortcuts", {{"F1", "showShortcuts"}, {"?", "showShortcuts"}}},
        {"everywhere", "Ctrl+,", "Open the settings", {{"Ctrl+,", "openSettings"}}},
        {"everywhere", "Ctrl+Q", "Quit", {{"Ctrl+Q", "quit"}}},
        {"everywhere", "Tab  /  Shift+Tab", "Move to the next or previous control (the one in focus has a ring)", {}},
        {"everywhere", "Enter  or  Space", "Press the control in focus", {}},
        {"everywhere", "Esc  or  Enter", "Leave a text field: the page's keys work again", {}},

        {"scheduleList", "Ctrl+N", "New schedule", {{"Ctrl+N", "newSchedule"}}},
        {"scheduleList", "Ctrl+I", "Import a schedule", {{"Ctrl+I", "importSchedule"}}},
        {"scheduleList", "Enter", "Open the schedule in focus", {}},
        {"scheduleList", "F2", "Edit the schedule in focus", {{"F2", "editSchedule"}}},
        {"scheduleList", "Ctrl+D", "Copy the schedule in focus", {{"Ctrl+D", "copySchedule"}}},
        {"scheduleList", "Delete", "Delete the schedule in focus (asks first)", {{"Del", "deleteSchedule"}}},

        {"schedule", "Space", "Start or pause the active timer", {{"Space", "toggle"}}},
        {"schedule", "Up  /  Down", "Select the previous or next timer", {{"Up", "previous"}, {"Down", "next"}}},
        {"schedule", "R", "Reset the active timer", {{"R", "reset"}}},
        {"schedule", "Ctrl+Shift+R", "Reset all timers", {{"Ctrl+Shift+R", "reset-all"}}},
        {"schedule", "E  or  F2", "Edit the schedule", {{"E", "edit"}, {"F2", "edit"}}},
        {"schedule", "+  /  −", "One minute more or less on the active timer (+ with or without Shift, or =)",
         {{"+", "nudge", kChar, 60}, {"=", "nudge", kChar, 60}, {"-", "nudge", kChar, -60}}},
        {"schedule", "Alt  +  /  −", "Ten seconds more or less",
         {{"Alt++", "nudge", kChar, 10}, {"Alt+=", "nudge", kChar, 10}, {"Alt+-", "nudge", kChar, -10}}},
        {"schedule", "M", "Write to the speaker (Enter shows it; Esc leaves the field and the displays as they were)",
         {{"M", "focusMessage"}}},
        {"schedule", "H", "Hide the message from the displays", {{"H", "message/hide"}}},
        {"schedule", "F", "Flash the displays", {{"F", "flash"}}},
        {"schedule", "B", "Black out the displays, or bring them back", {{"B", "blackout"}}},
        {"schedule", "Ctrl+L", "Lock or unlock the show", {{"Ctrl+L", "toggleShowLock"}}},

        {"editor", "Ctrl+Enter  or  Insert", "Add a timer", {{"Ctrl+Return", "addTimer"}, {"Ctrl+Enter", "addTimer"}, {"Ins", "addTimer"}}},
        {"editor", "Tab  /  Shift+Tab", "Through a timer's fields and on to the next timer", {}},
        {"editor", "Enter", "Keep what is typed; in a timer's name, go on to the next timer (a new one after the last)",
         {}},
        {"editor", "Alt+Up  /  Alt+Down", "Move the timer in focus up or down", {{"Alt+Up", "moveTimerUp"}, {"Alt+Down", "moveTimerDown"}}},
        {"editor", "Ctrl+L", "Lock or unlock the show", {{"Ctrl+L", "toggleShowLock"}}},

        {"display", "F11", "Full screen on or off", {{"F11", "toggleFullScreen"}}},
        {"display", "Esc", "Leave full screen", {{"Esc", "leaveFullScreen"}}},
    };
    return list;
}

constexpr int kDistinctModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

QKeyCombination combinationOf(const Binding& binding)
{
    const QKeySequence sequence(QString::fromUtf8(binding.sequence), QKeySequence::PortableText);
    return sequence.count() == 1 ? sequence[0] : QKeyCombination();
}

// The key a typed character stands for (Qt's key codes of Latin-1 characters are their upper
// case), or 0 when `text` is not one printable character.
int keyOfText(const QString& text)
{
    if (text.size() != 1 || !text[0].isPrint())
        return 0;
    return text[0].toUpper().unicode();
}

bool matches(const Binding& binding, int key, Qt::KeyboardModifiers modifiers, int textKey)
{
    const QKeyCombination wanted = combinationOf(binding);
    if (binding.match == Match::Exact)
        return wanted == QKeyCombination(modifiers, Qt::Key(key));
    const Qt::KeyboardModifiers others = modifiers & ~Qt::ShiftModifier;
    if ((wanted.keyboardModifiers() & ~Qt::ShiftModifier) != others)
        return false;
    return wanted.key() == key || (textKey != 0 && wanted.key() == textKey);
}

}  // namespace

QVariantList KeyboardShortcuts::groups()
{
    return groupsFor({});
}

QVariantList KeyboardShortcuts::groupsFor(const QString& scope)
{
    QVariantList groups;
    for (const Scope& group : kScopes) {
        const QLatin1String name(group.name);
        if (!scope.isEmpty() && name != QLatin1String("everywhere") && name != scope)
            continue;
        QVariantList shown;
        for (const Row& row : rows()) {
            if (QLatin1String(row.scope) == name)
                shown.append(QVariantMap{{"keys", QString::fromUtf8(row.keys)}, {"action", QString::fromUtf8(row.action)}});
        }
        groups.append(QVariantMap{{"title", QString::fromUtf8(group.title)}, {"rows", shown}});
    }
    return groups;
}

QStringList KeyboardShortcuts::sequences(const QString& command)
{
    QStringList found;
    for (const Row& row : rows()) {
        for (const Binding& binding : row.bindings) {
            // A key listed on two pages is one sequence: twice in one Shortcut it would be ambiguous.
            const QString sequence = QString::fromUtf8(binding.sequence);
            if (command == QLatin1String(binding.command) && !found.contains(sequence))
                found.append(sequence);
        }
    }
    return found;
}

QString KeyboardShortcuts::pageScopeOf(QQuickItem* item)
{
    for (QQuickItem* p = item; p; p = p->parentItem()) {
        const QVariant scope = p->property("keyScope");
        if (scope.isValid() && !scope.toString().isEmpty())
            return scope.toString();
    }
    return {};
}

QString KeyboardShortcuts::commandFor(const QString& scope, int key, int modifiers, const QString& text)
{
    return bindingFor(scope, key, modifiers, text).value(QStringLiteral("command")).toString();
}

QVariantMap KeyboardShortcuts::bindingFor(const QString& scope, int key, int modifiers, const QString& text)
{
    const auto pressed = Qt::KeyboardModifiers(modifiers & kDistinctModifiers);
    const int textKey = keyOfText(text);
    for (const Row& row : rows()) {
        if (scope != QLatin1String(row.scope))
            continue;
        for (const Binding& binding : row.bindings) {
            if (!matches(binding, key, pressed, textKey))
                continue;
            QVariantMap found{{QStringLiteral("command"), QString::fromUtf8(binding.command)}};
            if (binding.seconds != 0)
                found.insert(QStringLiteral("seconds"), binding.seconds);
            return found;
        }
    }
    return {};
}

}  // namespace pacelark
