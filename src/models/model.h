#pragma once

#include <nlohmann/json.hpp>

namespace pacelark {

// Base of the cloud records: anything whose map form can become a document.
class Model {
public:
    virtual ~Model() = default;
    // The record's map form, members in the order other devices expect.
    virtual nlohmann::ordered_json toMap() const = 0;

protected:
    Model() = default;
    // Records are shared immutable values compared by identity, never copied by value.
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
};

}  // namespace pacelark
