// A request's head is checked the same whatever its line ends: where it ends, and what of it
// is refused.
#include "services/remote/http/request_head.h"

#include <gtest/gtest.h>

using namespace pacelark::remote;

// Feeds raw request bytes to headEnd, HeadEndFinder and readHead in tables whose what text names a
// failing row. The first test pins the offset at which a head ends, for whole input and for
// growing prefixes. The second cuts each head at that offset and has readHead judge the piece.
TEST(RequestHead, EndsNoLaterThanAnyParserCouldEndIt)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        // Offset just past the head: in the first row 16 bytes of request line, 9 of Host and 2 of
        // empty line make 27. Empty while undecided, as after a last CR that may be half of a
        // CRLF.
        std::optional<std::size_t> end;
    };
    const std::vector<Case> cases = {
        {"CRLF lines", "GET / HTTP/1.1\r\nHost: x\r\n\r\nbody", 27},
        {"not ended yet", "GET / HTTP/1.1\r\nHost: x\r\n", std::nullopt},
        {"a CR whose LF has not come", "GET / HTTP/1.1\r\nHost: x\r\n\r", std::nullopt},
        {"a bare LF", "GET / HTTP/1.1\nHost: x\n\n", 15},
        {"a bare LF late in the head", "GET / HTTP/1.1\r\nHost: x\n\n", 24},
        {"a bare CR", "GET / HTTP/1.1\rHost: x\r\r", 15},
        {"an empty line first", "\r\nGET / HTTP/1.1\r\n\r\n", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(headEnd(c.bytes), c.end) << c.what;

    // Fed as it trickles in, byte by byte, it finds the same end.
    for (const Case& c : cases) {
        HeadEndFinder finder;
        std::optional<std::size_t> found;
        // Each call gets the whole prefix so far, not just the new byte. The bare CR row yields 15
        // only at n = 16, when the H shows that no LF follows.
        for (qsizetype n = 1; n <= c.bytes.size() && !found; ++n)
            found = finder.find(c.bytes.left(n));
        EXPECT_EQ(found, c.end) << c.what << ", byte by byte";
    }
}

TEST(RequestHead, EveryCheckHoldsWhateverTheLineEnds)
{
    struct Case {
        const char* what;
        QByteArray crlfHead;  // written with CRLF; also tried with bare LFs
        bool wellFormed;
    };
    // The NUL row gives its size, as a conversion from a plain literal would stop at the NUL.
    const std::vector<Case> cases = {
        {"a plain GET", "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", true},
        {"the same length twice", "POST /a HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n", true},
        {"a NUL in a header", QByteArray("GET /a HTTP/1.1\r\nX: a\0b\r\n\r\n", 28), false},
        {"a folded line", "GET /a HTTP/1.1\r\nX: a\r\n b\r\n\r\n", false},
        {"two different lengths", "POST /a HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n", false},
        {"a length that is no number", "POST /a HTTP/1.1\r\nContent-Length: +2\r\n\r\n", false},
        {"HTTP/1.2", "GET /a HTTP/1.2\r\n\r\n", false},
        {"an absolute target", "GET http://x/a HTTP/1.1\r\n\r\n", false},
        {"a space before the colon", "GET /a HTTP/1.1\r\nHost : x\r\n\r\n", false},
    };
    for (const Case& c : cases) {
        const auto end = headEnd(c.crlfHead);
        ASSERT_TRUE(end) << c.what;
        EXPECT_EQ(readHead(c.crlfHead.left(static_cast<qsizetype>(*end))).wellFormed, c.wellFormed) << c.what;

        QByteArray bare = c.crlfHead;
        bare.replace("\r\n", "\n");
        // A bare LF ends the head at once, at byte 16 for the plain GET, so even rows that are
        // well formed with CRLF must be refused here.
        const auto bareEnd = headEnd(bare);
        ASSERT_TRUE(bareEnd) << c.what << ", bare LF";
        EXPECT_FALSE(readHead(bare.left(static_cast<qsizetype>(*bareEnd))).wellFormed) << c.what << ", bare LF";
    }
    const RequestHead chunked = readHead("POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
    // An unsupported body is a separate verdict: the head itself still counts as well formed.
    EXPECT_TRUE(chunked.wellFormed);
    EXPECT_TRUE(chunked.unsupportedBody);
}
