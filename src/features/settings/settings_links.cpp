#include "features/settings/settings_links.h"

#include <QUrlQuery>

namespace pacelark {
namespace {

QUrl mailTo(const QString& address, const QString& subject)
{
    QUrl url;
    url.setScheme("mailto");
    url.setPath(address);
    QUrlQuery query;
    query.addQueryItem("subject", subject);
    url.setQuery(query);
    return url;
}

QUrl websitePage(QString website, const QString& page)
{
    while (website.endsWith('/'))
        website.chop(1);
    return QUrl(website + page);
}

}  // namespace

SettingsLinks settingsLinks(const ProductAddresses& addresses)
{
    return SettingsLinks{
        QUrl(addresses.website),
        mailTo(addresses.supportEmail, "Support"),
        mailTo(addresses.supportEmail, "Feedback"),
        websitePage(addresses.website, "/tos"),
        websitePage(addresses.website, "/privacy"),
    };
}

}  // namespace pacelark
