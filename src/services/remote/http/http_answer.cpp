#include "services/remote/http/http_answer.h"

namespace pacelark::remote {

const char* reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Unknown";
    }
}

QByteArray wireForm(const RemoteReply& answer, bool withBody)
{
    QByteArray wire;
    wire += "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    wire += "Content-Type: " + QByteArray::fromStdString(answer.contentType) + "\r\n";
    wire += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    wire += "Connection: close\r\n";
    wire += "Cache-Control: no-store\r\n";
    wire += "X-Content-Type-Options: nosniff\r\n";
    wire += "Referrer-Policy: no-referrer\r\n";
    for (const auto& [name, value] : answer.headers)
        wire += QByteArray::fromStdString(name) + ": " + QByteArray::fromStdString(value) + "\r\n";
    wire += "\r\n";
    if (withBody)
        wire += answer.body;
    return wire;
}

}  // namespace pacelark::remote
