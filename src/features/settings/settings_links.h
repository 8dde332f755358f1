#pragma once

#include "services/platform/product_links.h"

#include <QUrl>

namespace pacelark {

// Where the settings page's links lead.
struct SettingsLinks {
    QUrl website;
    QUrl contactSupport;
    QUrl sendFeedback;
    QUrl termsOfUse;
    QUrl privacyPolicy;
};

// The website's home, "/tos" and "/privacy" pages, and "mailto:" links to the support address
// with the subject "Support" or "Feedback".
SettingsLinks settingsLinks(const ProductAddresses& addresses);

}  // namespace pacelark
