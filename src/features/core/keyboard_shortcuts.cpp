#include "features/core/keyboard_shortcuts.h"

#include <QKeySequence>
#include <QVariantMap>

namespace pacelark {
namespace {

struct Binding {
    const char* sequence;
    const char* command;  // empty: the toolkit itself handles the key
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

constexpr Scope kScopes[] = {{"everywhere", "Everywhere"}, {"schedule", "Schedule"}, {"display", "Display"}};

const std::initializer_list<Row>& rows()
{
    static const std::initializer_list<Row> list = {
        {"everywhere", "F1  or  ?", "Show these shortcuts", {{"F1", "showShortcuts"}, {"?", "showShortcuts"}}},
        {"everywhere", "Ctrl+,", "Open the settings", {{"Ctrl+,", "openSettings"}}},
        {"everywhere", "Ctrl+Q", "Quit", {{"Ctrl+Q", "quit"}}},
        {"everywhere", "Tab  /  Shift+Tab", "Move to the next or previous control", {}},
        {"everywhere", "Enter  or  Space", "Press the control in focus", {}},
        {"schedule", "Space", "Start or pause the active timer", {{"Space", "toggleActiveTimer"}}},
        {"schedule", "Up  /  Down", "Select the previous or next timer", {{"Up", "previousTimer"}, {"Down", "nextTimer"}}},
        {"schedule", "R", "Reset the active timer", {{"R", "resetActiveTimer"}}},
        {"schedule", "Ctrl+Shift+R", "Reset all timers", {{"Ctrl+Shift+R", "resetAll"}}},
        {"schedule", "E", "Edit the schedule", {{"E", "edit"}}},
        {"schedule", "+  /  −", "One minute more or less on the active timer (= works as +)",
         {{"+", "addMinute"}, {"=", "addMinute"}, {"-", "removeMinute"}}},
        {"schedule", "Shift  +  /  −", "Ten seconds more or less",
         {{"Shift++", "addTenSeconds"}, {"Shift+=", "addTenSeconds"}, {"Shift+_", "removeTenSeconds"},
          {"Shift+-", "removeTenSeconds"}}},
        {"schedule", "M", "Write to the speaker (Enter shows it, Esc hides it)", {{"M", "focusMessage"}}},
        {"schedule", "F", "Flash the displays", {{"F", "flash"}}},
        {"schedule", "B", "Black out the displays, or bring them back", {{"B", "toggleBlackout"}}},
        {"schedule", "Ctrl+L", "Lock or unlock the show", {{"Ctrl+L", "toggleShowLock"}}},
        {"display", "F11", "Full screen on or off", {{"F11", "toggleFullScreen"}}},
        {"display", "Esc", "Leave full screen", {{"Esc", "leaveFullScreen"}}},
    };
    return list;
}

constexpr int kDistinctModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

QVariantList KeyboardShortcuts::groups()
{
    QVariantList groups;
    for (const Scope& scope : kScopes) {
        QVariantList shown;
        for (const Row& row : rows()) {
            if (QLatin1String(row.scope) == QLatin1String(scope.name))
                shown.append(QVariantMap{{"keys", QString::fromUtf8(row.keys)}, {"action", QString::fromUtf8(row.action)}});
        }
        groups.append(QVariantMap{{"title", QString::fromUtf8(scope.title)}, {"rows", shown}});
    }
    return groups;
}

QStringList KeyboardShortcuts::sequences(const QString& command)
{
    QStringList found;
    for (const Row& row : rows()) {
        for (const Binding& binding : row.bindings) {
            if (command == QLatin1String(binding.command))
                found.append(QString::fromUtf8(binding.sequence));
        }
    }
    return found;
}

QString KeyboardShortcuts::commandFor(const QString& scope, int key, int modifiers)
{
    const QKeyCombination pressed(Qt::KeyboardModifiers(modifiers & kDistinctModifiers), Qt::Key(key));
    for (const Row& row : rows()) {
        if (scope != QLatin1String(row.scope))
            continue;
        for (const Binding& binding : row.bindings) {
            const QKeySequence sequence(QString::fromUtf8(binding.sequence), QKeySequence::PortableText);
            if (sequence.count() == 1 && sequence[0] == pressed)
                return QString::fromUtf8(binding.command);
        }
    }
    return {};
}

}  // namespace pacelark
