#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace pacelark::testing {

// Debian's Chromium, headless, with a profile of its own that goes with it, driven over its
// DevTools protocol: open a page, run script in it, take screenshots.
class HeadlessBrowser {
public:
    explicit HeadlessBrowser(QSize window = {1280, 720});
    ~HeadlessBrowser();
    HeadlessBrowser(const HeadlessBrowser&) = delete;
    HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

    // Whether the browser runs; why not otherwise (no Chromium installed, it did not start).
    bool available() const { return page_ != nullptr; }
    const std::string& problem() const { return problem_; }

    bool navigate(const QString& url);
    // The value of a JavaScript expression in the page (awaited when it is a promise); null when
    // it throws or the browser does not answer.
    nlohmann::json evaluate(const QString& expression);
    // The page as PNG.
    QByteArray screenshot();

private:
    nlohmann::json call(const std::string& method, nlohmann::json params);

    QTemporaryDir profile_;
    QProcess process_;
    std::unique_ptr<QWebSocket> page_;
    std::map<int, nlohmann::json> answers_;
    int nextId_ = 1;
    std::string problem_;
};

}  // namespace pacelark::testing
