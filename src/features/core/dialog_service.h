#pragma once

#include "features/core/dialog_request.h"

#include <QJSValue>
#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace pacelark {

// The window's modal dialogs as operations to await. Each opens its dialog through the dialog
// host of the window (DialogHost in the root view) and completes once, when the dialog
// closes: with the answer, or absent (false for a confirmation) when dismissed by Escape or
// a click outside. A request stays open until a host or a test answers it.
class DialogService : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Dialogs)
    QML_SINGLETON
public:
    // One instance for the whole run, shared by every engine and by C++.
    static DialogService& instance();
    static DialogService* create(QQmlEngine*, QJSEngine*);

    // A controller-id field starting with `initial`; the text as entered, or absent.
    QCoro::Task<std::optional<QString>> showInputDialog(std::optional<QString> initial = std::nullopt);
    // A notice with the single button "Okay".
    QCoro::Task<void> showInfoDialog(QString message, QString title);
    // One button per option, in order; the chosen option's value, or absent.
    QCoro::Task<std::optional<QVariant>> showOptionsDialog(std::optional<QString> message, DialogOptions options,
                                                           std::optional<QString> title = std::nullopt);
    // One radio row per option, the one equal to `current` selected; the chosen value, or absent.
    QCoro::Task<std::optional<QVariant>> showRadioListDialog(DialogOptions options, QVariant current);
    // "Reset All": true only for "Reset".
    QCoro::Task<bool> showConfirmationDialog();
    // The app's keyboard shortcuts; completes when closed.
    QCoro::Task<void> showKeyboardShortcuts(QString scope = {}, QObject* window = nullptr);

    // The same for QML; `callback` receives the result (undefined for absent).
    Q_INVOKABLE void input(const QJSValue& initial, const QJSValue& callback);
    Q_INVOKABLE void info(const QString& message, const QString& title, const QJSValue& callback = QJSValue());
    // `options`: an array of {label, value}; message and title may be undefined.
    Q_INVOKABLE void options(const QJSValue& message, const QJSValue& options, const QJSValue& title,
                             const QJSValue& callback);
    Q_INVOKABLE void radioList(const QJSValue& options, const QJSValue& current, const QJSValue& callback);
    Q_INVOKABLE void confirm(const QJSValue& callback);
    // The keys of the page of `scope` (every page's when empty), over `window` (the main
    // window when null).
    Q_INVOKABLE void keyboardShortcuts(const QString& scope = {}, QObject* window = nullptr);

signals:
    // A dialog is to be shown; the request answers the waiting operation.
    void requestOpened(pacelark::DialogRequest* request);

private:
    // Not default-constructible, so that QML takes the shared instance from create().
    explicit DialogService(QObject* parent);
    QCoro::Task<std::optional<QVariant>> run(DialogRequest* request);
};

}  // namespace pacelark
