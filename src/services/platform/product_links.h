#pragma once

#include <QString>

namespace pacelark {

// The product's own addresses, set when the app is built.
struct ProductAddresses {
    QString website;       // an https: address, e.g. "https://pacelark.example"
    QString supportEmail;  // e.g. "support@pacelark.example"
};

ProductAddresses productAddresses();

}  // namespace pacelark
