#include "features/core/dialog_request.h"

namespace pacelark {

DialogRequest::DialogRequest(Kind kind) : kind_(kind)
{
}

DialogRequest* DialogRequest::input(const QString& initialText)
{
    auto* request = new DialogRequest(Kind::Input);
    request->initialText_ = initialText;
    return request;
}

DialogRequest* DialogRequest::options(std::optional<QString> message, DialogOptions options,
                                      std::optional<QString> title)
{
    auto* request = new DialogRequest(Kind::Options);
    request->message_ = std::move(message);
    request->options_ = std::move(options);
    request->title_ = std::move(title);
    return request;
}

DialogRequest* DialogRequest::radioList(DialogOptions options, const QVariant& current)
{
    auto* request = new DialogRequest(Kind::RadioList);
    request->options_ = std::move(options);
    for (std::size_t i = 0; i < request->options_.size(); ++i) {
        if (request->options_[i].second == current) {
            request->currentIndex_ = static_cast<int>(i);
            break;
        }
    }
    return request;
}

DialogRequest* DialogRequest::keyboardShortcuts(const QString& scope, QObject* window)
{
    auto* request = new DialogRequest(Kind::KeyboardShortcuts);
    request->shortcutScope_ = scope;
    request->window_ = window;
    request->title_ = QString("Keyboard shortcuts");
    request->options_.emplace_back("Close", QVariant());
    return request;
}

QStringList DialogRequest::labels() const
{
    QStringList labels;
    for (const auto& option : options_)
        labels.append(option.first);
    return labels;
}

void DialogRequest::submitText(const QString& text)
{
    if (kind_ == Kind::Input)
        complete(QVariant(text));
}

void DialogRequest::choose(int index)
{
    if (kind_ == Kind::Input || index < 0 || index >= static_cast<int>(options_.size()))
        return;
    complete(options_[static_cast<std::size_t>(index)].second);
}

void DialogRequest::dismiss()
{
    complete(std::nullopt);
}

void DialogRequest::complete(std::optional<QVariant> result)
{
    if (done_)
        return;
    done_ = true;
    result_ = std::move(result);
    emit finished();
}

}  // namespace pacelark
