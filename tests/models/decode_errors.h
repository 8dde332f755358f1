#pragma once

#include "models/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pacelark::testing {

// Which of the product's decode errors a bad map form must raise.
enum class Expect { type, range, format };

inline void expectDecodeError(const std::function<void()>& decode, Expect expected, const std::string& what)
{
    try {
        decode();
        ADD_FAILURE() << "accepted: " << what;
    } catch (const pacelark::TypeError&) {
        EXPECT_EQ(expected, Expect::type) << what;
    } catch (const pacelark::RangeError&) {
        EXPECT_EQ(expected, Expect::range) << what;
    } catch (const pacelark::FormatError&) {
        EXPECT_EQ(expected, Expect::format) << what;
    }
}

}  // namespace pacelark::testing
