#include "support/headless_browser.h"

#include "support/event_loop.h"
#include "support/http_client.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace pacelark::testing {

HeadlessBrowser::HeadlessBrowser(QSize window)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (program.isEmpty()) {
        problem_ = "Chromium is not installed (Debian package chromium)";
        return;
    }
    process_.setProgram(program);
    process_.setArguments({QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"), QStringLiteral("--disable-dev-shm-usage"),
                           QStringLiteral("--no-first-run"), QStringLiteral("--disable-extensions"),
                           QStringLiteral("--remote-debugging-port=0"),
                           QStringLiteral("--user-data-dir=") + profile_.path(),
                           QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height()),
                           QStringLiteral("about:blank")});
    // Its complaints about the missing session bus and the like are of no use here.
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start();
    if (!process_.waitForStarted(10000)) {
        problem_ = "Chromium did not start";
        return;
    }
    // The browser says where its DevTools listen in a file of its profile.
    QByteArray portFile;
    waitUntil([&] {
        QFile file(profile_.path() + QStringLiteral("/DevToolsActivePort"));
        if (file.open(QIODevice::ReadOnly))
            portFile = file.readAll();
        return portFile.contains('\n') || process_.state() == QProcess::NotRunning;
    }, std::chrono::seconds(20));
    const int port = portFile.left(portFile.indexOf('\n')).toInt();
    if (port <= 0) {
        problem_ = "Chromium did not open its DevTools port";
        return;
    }
    const HttpResult pages = httpRequest("GET", QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port)));
    std::string pageUrl;
    for (const auto& page : pages.json()) {
        if (page.value("type", "") == "page")
            pageUrl = page.value("webSocketDebuggerUrl", "");
    }
    if (pageUrl.empty()) {
        problem_ = "Chromium has no page to drive";
        return;
    }
    auto socket = std::make_unique<QWebSocket>();
    QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [this](const QString& text) {
        auto message = nlohmann::json::parse(text.toStdString(), nullptr, false);
        if (message.is_object() && message.contains("id") && message["id"].is_number_integer()) {
            const int id = message["id"].get<int>();
            answers_[id] = std::move(message);
        }
    });
    socket->open(QUrl(QString::fromStdString(pageUrl)));
    if (!waitUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }, std::chrono::seconds(10))) {
        problem_ = "Chromium's page did not take a DevTools connection";
        return;
    }
    page_ = std::move(socket);
}

HeadlessBrowser::~HeadlessBrowser()
{
    page_.reset();
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }
    // The browser leaves files it made read-only in its profile; the profile goes all the same.
    QDirIterator files(profile_.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext())
        QFile::setPermissions(files.next(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

nlohmann::json HeadlessBrowser::call(const std::string& method, nlohmann::json params)
{
    if (!page_)
        return nullptr;
    const int id = nextId_++;
    page_->sendTextMessage(QString::fromStdString(nlohmann::json({{"id", id}, {"method", method}, {"params", std::move(params)}}).dump()));
    if (!waitUntil([&] { return answers_.count(id) > 0; }, std::chrono::seconds(20)))
        return nullptr;
    nlohmann::json answer = std::move(answers_[id]);
    answers_.erase(id);
    return answer.contains("result") ? answer["result"] : nlohmann::json(nullptr);
}

bool HeadlessBrowser::navigate(const QString& url)
{
    const auto result = call("Page.navigate", {{"url", url.toStdString()}});
    return result.is_object() && !result.contains("errorText");
}

nlohmann::json HeadlessBrowser::evaluate(const QString& expression)
{
    const auto result = call("Runtime.evaluate",
                             {{"expression", expression.toStdString()}, {"returnByValue", true}, {"awaitPromise", true}});
    if (!result.is_object() || result.contains("exceptionDetails") || !result.contains("result"))
        return nullptr;
    return result["result"].value("value", nlohmann::json(nullptr));
}

QByteArray HeadlessBrowser::screenshot()
{
    const auto result = call("Page.captureScreenshot", {{"format", "png"}});
    if (!result.is_object() || !result.contains("data"))
        return {};
    return QByteArray::fromBase64(QByteArray::fromStdString(result["data"].get<std::string>()));
}

}  // namespace pacelark::testing
