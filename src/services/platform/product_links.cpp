/*
 * Turns two build-time text macros into QStrings whose data is laid out at compile time.
 */
#include "services/platform/product_links.h"

namespace pacelark {

ProductAddresses productAddresses()
{
    return ProductAddresses{QStringLiteral(PACELARK_WEBSITE_URL_TEXT), QStringLiteral(PACELARK_SUPPORT_EMAIL_TEXT)};
}

}  // namespace pacelark
