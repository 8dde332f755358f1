#pragma once

#include "app/router/route_table.h"
#include "features/core/navigation.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <any>
#include <functional>
#include <vector>

namespace pacelark {

// The page stack of the window, driven by locations. The root view mirrors the stack it
// announces; every change of the top page is reported to the route observer.
class Router : public QObject, public Navigation {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created at start-up")
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY locationChanged)
public:
    // `redirect` is asked whenever "/" is resolved; it returns the location to show instead, or
    // an empty text. `observer` hears of every change of the top page with its location.
    Router(std::function<QString()> redirect, std::function<void(const QString&)> observer, QObject* parent = nullptr);

    QString location() const;
    bool canGoBack() const { return stack_.size() > 1; }

    Q_INVOKABLE void go(const QString& location) { go(location, std::any()); }
    Q_INVOKABLE void push(const QString& location) { push(location, std::any()); }
    Q_INVOKABLE void back() override;
    Q_INVOKABLE void overlayChanged() override;
    // Opens the initial location "/" (through its redirect).
    Q_INVOKABLE void start();

    void go(const QString& location, std::any extra) override;
    void push(const QString& location, std::any extra) override;
    std::any extraOf(int routeKey) const override;

    struct Entry {
        int key;
        QString component;
        QVariantMap properties;
        QString location;  // empty for the error page
        std::any extra;
    };
    const std::vector<Entry>& stack() const { return stack_; }

signals:
    // The view keeps its first `keep` pages and lays `pages` ({component, url, properties}) on top.
    void stackChanged(int keep, const QVariantList& pages);
    void locationChanged();

private:
    std::vector<Entry> resolve(const QString& location, std::any extra, bool allowRedirect);
    Entry makeEntry(const MatchedPage& page);
    void replaceStack(std::vector<Entry> next);
    void announce(int keep);

    std::function<QString()> redirect_;
    std::function<void(const QString&)> observer_;
    std::vector<Entry> stack_;
    int nextKey_ = 1;
};

}  // namespace pacelark
