#include "services/database/document_database.h"

namespace pacelark::db {

ListenRegistration::ListenRegistration(ListenRegistration&& other) noexcept : cancel_(std::move(other.cancel_))
{
    other.cancel_ = nullptr;
}

ListenRegistration& ListenRegistration::operator=(ListenRegistration&& other) noexcept
{
    if (this != &other) {
        cancel();
        cancel_ = std::move(other.cancel_);
        other.cancel_ = nullptr;
    }
    return *this;
}

void ListenRegistration::cancel()
{
    // Cleared before the call so that a cancel() reached again from inside does nothing.
    if (auto cancel = std::exchange(cancel_, nullptr))
        cancel();
}

}  // namespace pacelark::db
