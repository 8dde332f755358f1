/*
 * Runs a view model's build through a state consumer, made once QML completes the object and
 * replaced on every restart.
 */
#include "features/core/view_model.h"

#include "features/core/app_scope.h"

namespace pacelark {

ViewModel::ViewModel(QObject* parent) : QObject(parent)
{
}

ViewModel::~ViewModel() = default;

void ViewModel::componentComplete()
{
    restart();
}

void ViewModel::restart()
{
    // metaObject() is virtual, so the consumer gets the derived class's name.
    consumer_ = std::make_unique<state::Consumer>(
        AppScope::container(), [this](state::Ref ref) { build(std::move(ref)); }, metaObject()->className());
    consumer_->rebuild();
}

state::Container& ViewModel::container() const
{
    return AppScope::container();
}

}  // namespace pacelark
