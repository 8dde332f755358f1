#include "features/core/dialog_service.h"

#include "features/core/app_scope.h"

#include <qcoro/qcorosignal.h>

#include <memory>
#include <vector>

namespace pacelark {
namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// The route saver writes the location again whenever a dialog opens or closes.
void notifyOverlayChanged()
{
    if (AppScope::isReady())
        AppScope::navigation().overlayChanged();
}

void callBack(QJSValue callback, const QJSValue& result)
{
    if (callback.isCallable())
        callback.call(QJSValueList{result});
}

std::optional<QString> optionalText(const QJSValue& value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value.toString();
}

// QML options keep their JS values here; the dialog sees each option's index as its value.
struct JsOptions {
    DialogOptions indexed;
    std::vector<QJSValue> values;

    explicit JsOptions(const QJSValue& array)
    {
        const int length = array.property("length").toInt();
        for (int i = 0; i < length; ++i) {
            const QJSValue option = array.property(static_cast<quint32>(i));
            indexed.emplace_back(option.property("label").toString(), QVariant(i));
            values.push_back(option.property("value"));
        }
    }
    QJSValue valueOf(const std::optional<QVariant>& chosen) const
    {
        if (!chosen)
            return QJSValue(QJSValue::UndefinedValue);
        return values.at(static_cast<std::size_t>(chosen->toInt()));
    }
    QVariant indexOf(const QJSValue& value) const
    {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i].strictlyEquals(value))
                return QVariant(static_cast<int>(i));
        }
        return QVariant();
    }
};

QCoro::Task<void> answerInput(QJSValue callback, std::optional<QString> initial)
{
    const auto text = co_await DialogService::instance().showInputDialog(std::move(initial));
    callBack(callback, text ? QJSValue(*text) : QJSValue(QJSValue::UndefinedValue));
}

QCoro::Task<void> answerInfo(QJSValue callback, QString message, QString title)
{
    co_await DialogService::instance().showInfoDialog(std::move(message), std::move(title));
    callBack(callback, QJSValue(QJSValue::UndefinedValue));
}

QCoro::Task<void> answerOptions(QJSValue callback, std::optional<QString> message, JsOptions options,
                                std::optional<QString> title)
{
    const auto chosen = co_await DialogService::instance().showOptionsDialog(std::move(message), options.indexed,
                                                                             std::move(title));
    callBack(callback, options.valueOf(chosen));
}

QCoro::Task<void> answerRadioList(QJSValue callback, JsOptions options, QJSValue current)
{
    const QVariant currentIndex = options.indexOf(current);
    const auto chosen = co_await DialogService::instance().showRadioListDialog(options.indexed, currentIndex);
    callBack(callback, options.valueOf(chosen));
}

QCoro::Task<void> answerConfirmation(QJSValue callback)
{
    const bool confirmed = co_await DialogService::instance().showConfirmationDialog();
    callBack(callback, QJSValue(confirmed));
}

}  // namespace

DialogService::DialogService(QObject* parent) : QObject(parent)
{
}

DialogService& DialogService::instance()
{
    static DialogService* service = [] {
        auto* created = new DialogService(nullptr);
        QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
        return created;
    }();
    return *service;
}

DialogService* DialogService::create(QQmlEngine*, QJSEngine*)
{
    return &instance();
}

QCoro::Task<std::optional<QVariant>> DialogService::run(DialogRequest* created)
{
    const std::unique_ptr<DialogRequest, DeleteLater> request(created);
    QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
    connect(created, &DialogRequest::finished, this, &notifyOverlayChanged);
    notifyOverlayChanged();
    emit requestOpened(created);
    // A test may answer while the request is being announced.
    if (!created->isDone())
        co_await qCoro(created, &DialogRequest::finished);
    co_return created->result();
}

QCoro::Task<std::optional<QString>> DialogService::showInputDialog(std::optional<QString> initial)
{
    const auto result = co_await run(DialogRequest::input(initial.value_or(QString())));
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

QCoro::Task<void> DialogService::showInfoDialog(QString message, QString title)
{
    DialogOptions options;
    options.emplace_back("Okay", QVariant());
    co_await showOptionsDialog(std::move(message), std::move(options), std::move(title));
}

QCoro::Task<std::optional<QVariant>> DialogService::showOptionsDialog(std::optional<QString> message,
                                                                      DialogOptions options,
                                                                      std::optional<QString> title)
{
    co_return co_await run(DialogRequest::options(std::move(message), std::move(options), std::move(title)));
}

QCoro::Task<std::optional<QVariant>> DialogService::showRadioListDialog(DialogOptions options, QVariant current)
{
    co_return co_await run(DialogRequest::radioList(std::move(options), current));
}

QCoro::Task<bool> DialogService::showConfirmationDialog()
{
    DialogOptions options;
    options.emplace_back("Cancel", QVariant(false));
    options.emplace_back("Reset", QVariant(true));
    const auto chosen = co_await showOptionsDialog(QString("Are you sure you want to reset all timers this schedule?"),
                                                   std::move(options), QString("Reset All"));
    co_return chosen && chosen->toBool();
}

QCoro::Task<void> DialogService::showKeyboardShortcuts(QString scope, QObject* window)
{
    co_await run(DialogRequest::keyboardShortcuts(scope, window));
}

void DialogService::input(const QJSValue& initial, const QJSValue& callback)
{
    answerInput(callback, optionalText(initial));
}

void DialogService::info(const QString& message, const QString& title, const QJSValue& callback)
{
    answerInfo(callback, message, title);
}

void DialogService::options(const QJSValue& message, const QJSValue& options, const QJSValue& title,
                            const QJSValue& callback)
{
    answerOptions(callback, optionalText(message), JsOptions(options), optionalText(title));
}

void DialogService::radioList(const QJSValue& options, const QJSValue& current, const QJSValue& callback)
{
    answerRadioList(callback, JsOptions(options), current);
}

void DialogService::confirm(const QJSValue& callback)
{
    answerConfirmation(callback);
}

void DialogService::keyboardShortcuts(const QString& scope, QObject* window)
{
    showKeyboardShortcuts(scope, window);
}

}  // namespace pacelark
