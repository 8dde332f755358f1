#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace pacelark::remote {

// One request as the remote-control server hands it on: nothing in it is trusted.
struct HttpRequest {
    std::string method;  // "GET", "POST", …; empty for one this server does not know
    // The path's segments, percent-decoded ("/api/v1/x" → {"api", "v1", "x"}).
    std::vector<std::string> segments;
    QUrlQuery query;
    std::string authorization;
    QByteArray body;
    QHostAddress peer;
};

// What the server answers. Every answer closes its connection: a control surface sends one
// command at a time and a browser opens one WebSocket, so keeping connections alive for more
// requests buys nothing and would let answers that finish late overtake each other.
struct HttpAnswer {
    int status = 200;
    std::string contentType = "application/json";
    QByteArray body;
    std::vector<std::pair<std::string, std::string>> headers;
};

HttpAnswer jsonAnswer(int status, const nlohmann::ordered_json& body);
// {"error": code, "message": message}
HttpAnswer errorAnswer(int status, std::string_view code, std::string_view message);

// The answer as it goes on the wire: status line, headers (with the length, "Connection: close"
// and headers that keep browsers from guessing types or caching), body. HEAD answers carry no body.
QByteArray wireForm(const HttpAnswer& answer, bool withBody = true);

// The reason phrase of a status this server uses.
const char* reasonPhrase(int status);

}  // namespace pacelark::remote
