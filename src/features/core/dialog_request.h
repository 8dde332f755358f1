#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>
#include <vector>

namespace pacelark {

// Ordered choices of a dialog: label, then the value that choosing it gives back.
using DialogOptions = std::vector<std::pair<QString, QVariant>>;

// One open dialog as the dialog host sees it: what to show, and the way to answer. It
// completes exactly once, with an answer or a dismissal; later answers are ignored. Values
// stay on the C++ side: QML answers with the index of a choice.
class DialogRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened through Dialogs")
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool hasTitle READ hasTitle CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(bool hasMessage READ hasMessage CONSTANT)
    Q_PROPERTY(QString initialText READ initialText CONSTANT)
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex CONSTANT)
    Q_PROPERTY(bool done READ isDone NOTIFY finished)
    // The keyboard shortcuts' page scope ("schedule", …); empty: every page's keys.
    Q_PROPERTY(QString shortcutScope READ shortcutScope CONSTANT)
    // The window the dialog is for; null: the app's main window.
    Q_PROPERTY(QObject* window READ window CONSTANT)
public:
    enum class Kind { Input, Options, RadioList, KeyboardShortcuts };
    Q_ENUM(Kind)

    static DialogRequest* input(const QString& initialText);
    static DialogRequest* options(std::optional<QString> message, DialogOptions options,
                                  std::optional<QString> title);
    // The row whose value equals `current` is shown selected; none when no value matches.
    static DialogRequest* radioList(DialogOptions options, const QVariant& current);
    // The list of keyboard shortcuts, titled "Keyboard shortcuts", closed by its one button:
    // those of every page, or those that work everywhere and on the page of `scope`; shown
    // over `window` (the main window when null).
    static DialogRequest* keyboardShortcuts(const QString& scope = {}, QObject* window = nullptr);

    Kind kind() const { return kind_; }
    QString title() const { return title_.value_or(QString()); }
    bool hasTitle() const { return title_.has_value(); }
    QString message() const { return message_.value_or(QString()); }
    bool hasMessage() const { return message_.has_value(); }
    QString initialText() const { return initialText_; }
    QStringList labels() const;
    int currentIndex() const { return currentIndex_; }
    bool isDone() const { return done_; }
    QString shortcutScope() const { return shortcutScope_; }
    QObject* window() const { return window_; }
    // The answer once done; absent for a dismissal.
    const std::optional<QVariant>& result() const { return result_; }

    // The input dialog's answer: the text as entered.
    Q_INVOKABLE void submitText(const QString& text);
    // Chooses the button or row at `index`; an index out of range is ignored.
    Q_INVOKABLE void choose(int index);
    // Closed without an answer.
    Q_INVOKABLE void dismiss();

signals:
    // Emitted once, when the request completes.
    void finished();

private:
    explicit DialogRequest(Kind kind);
    void complete(std::optional<QVariant> result);

    Kind kind_;
    std::optional<QString> title_;
    std::optional<QString> message_;
    QString initialText_;
    DialogOptions options_;
    int currentIndex_ = -1;
    QString shortcutScope_;
    QPointer<QObject> window_;
    bool done_ = false;
    std::optional<QVariant> result_;
};

}  // namespace pacelark
