#pragma once

#include "state/state.h"

#include <QObject>
#include <QQmlParserStatus>

#include <memory>
#include <utility>

namespace pacelark {

// Base of page view models: `build` watches providers and publishes properties; it runs again
// whenever something it watched changes, at most once per batch, before the next frame.
// Building starts when QML has set the page's properties.
class ViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
public:
    explicit ViewModel(QObject* parent = nullptr);
    ~ViewModel() override;

    void classBegin() override {}
    void componentComplete() override;

protected:
    virtual void build(state::Ref ref) = 0;
    // Starts building (again) after a change of the view model's own inputs.
    void restart();
    // Sets one of the view model's own inputs (a property the page sets): when the value differs,
    // stores it and tells as inputChanged does. Returns whether it changed.
    template <typename Object, typename T, typename V>
    bool setInput(T& input, V&& value, void (Object::*changed)())
    {
        if (input == value)
            return false;
        input = std::forward<V>(value);
        inputChanged(changed);
        return true;
    }
    // Emits `changed` and builds again if building has started, after inputs changed.
    template <typename Object>
    void inputChanged(void (Object::*changed)())
    {
        emit (static_cast<Object*>(this)->*changed)();
        if (isStarted())
            restart();
    }
    state::Container& container() const;
    bool isStarted() const { return consumer_ != nullptr; }

private:
    std::unique_ptr<state::Consumer> consumer_;
};

}  // namespace pacelark
