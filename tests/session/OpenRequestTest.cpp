// The hand-over request: what the running editor accepts, and what it turns away.
#include <gtest/gtest.h>

#include "session/OpenRequest.h"

namespace tonvela {
namespace {

// The four length bytes follow the magic with the most significant first: the shifts 24, 16, 8, 0
// turn 258 into 00 00 01 02. The length is passed in rather than measured, so a case can announce
// a size that no payload matches.
QByteArray Header(quint32 length) {
    QByteArray bytes(OPEN_REQUEST_MAGIC.data(), OPEN_REQUEST_MAGIC.size());
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((length >> shift) & 0xFF);
    return bytes;
}

// The announced length is the payload's true size, so a case built with this is refused for what
// its payload holds.
QByteArray Message(const QByteArray& payload) { return Header(static_cast<quint32>(payload.size())) + payload; }

// Feeds `bytes` as the running editor reads a socket: never more than the reader wants.
OpenRequestReader::State ReadAll(OpenRequestReader& reader, const QByteArray& bytes) {
    qsizetype at = 0;
    // Bytes left over once the state changes are not fed. Input that runs out early leaves the
    // reader Incomplete. The loop advances only if Wanted() is at least 1 while Incomplete, which
    // the byte-by-byte test below asserts.
    while (reader.Current() == OpenRequestReader::State::Incomplete && at < bytes.size()) {
        const qsizetype n = std::min(reader.Wanted(), bytes.size() - at);
        reader.Feed(QByteArrayView(bytes).sliced(at, n));
        at += n;
    }
    return reader.Current();
}

TEST(OpenRequest, WhatIsSentIsWhatIsRead) {
    // A line break is legal inside a path, since a NUL byte ends each path in the payload.
    const QStringList files{QStringLiteral("/tmp/我的曲谱 1.QR604"), QStringLiteral("/home/a/b\nc.QR604"),
                            QStringLiteral("/x")};
    const QByteArray request = EncodeOpenRequest(files);
    ASSERT_FALSE(request.isEmpty());

    OpenRequestReader whole;
    EXPECT_EQ(ReadAll(whole, request), OpenRequestReader::State::Complete);
    EXPECT_EQ(whole.Files(), files);

    // A byte at a time, as a slow socket may deliver it; never asked for more than is due.
    OpenRequestReader trickle;
    for (char byte : request) {
        // Checked before every byte, so completing even one byte early fails here.
        ASSERT_EQ(trickle.Current(), OpenRequestReader::State::Incomplete);
        ASSERT_GE(trickle.Wanted(), 1);
        trickle.Feed(QByteArrayView(&byte, 1));
    }
    EXPECT_EQ(trickle.Current(), OpenRequestReader::State::Complete);
    EXPECT_EQ(trickle.Files(), files);
    EXPECT_EQ(trickle.Wanted(), 0);

    OpenRequestReader none;
    // An empty list still encodes to a real message: with no bytes at all, ReadAll would return
    // Incomplete.
    EXPECT_EQ(ReadAll(none, EncodeOpenRequest({})), OpenRequestReader::State::Complete);
    EXPECT_TRUE(none.Files().isEmpty()) << "no files: a new score";
}

TEST(OpenRequest, RequestsThatCannotBeSentAreNotMade) {
    EXPECT_TRUE(EncodeOpenRequest({QStringLiteral("relative.QR604")}).isEmpty());
    EXPECT_TRUE(EncodeOpenRequest({QString()}).isEmpty());
    // With the slash, this path is OPEN_REQUEST_MAX_PATH + 1 characters long.
    EXPECT_TRUE(EncodeOpenRequest({QStringLiteral("/") + QString(OPEN_REQUEST_MAX_PATH, u'a')}).isEmpty());
    EXPECT_TRUE(EncodeOpenRequest(QStringList(OPEN_REQUEST_MAX_FILES + 1, QStringLiteral("/a"))).isEmpty());
    // Together with the line above, this fixes the file limit as inclusive.
    EXPECT_FALSE(EncodeOpenRequest(QStringList(OPEN_REQUEST_MAX_FILES, QStringLiteral("/a"))).isEmpty());
}

struct BadRequest {
    const char* what;
    QByteArray bytes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadRequest's namespace; a
// failure then shows the description.
void PrintTo(const BadRequest& r, std::ostream* os) { *os << r.what; }

class MalformedRequest : public ::testing::TestWithParam<BadRequest> {};

TEST_P(MalformedRequest, IsTurnedAwayWithoutFiles) {
    OpenRequestReader reader;
    EXPECT_EQ(ReadAll(reader, GetParam().bytes), OpenRequestReader::State::Malformed);
    // Holds even when good paths came first, as in the case with one file too many.
    EXPECT_TRUE(reader.Files().isEmpty());
    EXPECT_EQ(reader.Wanted(), 0) << "nothing more is read";
}

QByteArray ManyFiles(int count) {
    QByteArray payload;
    // The NUL is appended separately because QByteArray built from a plain literal stops at the
    // first NUL. A count of 2 gives six bytes.
    for (int i = 0; i < count; ++i) payload += QByteArray("/a") + '\0';
    return Message(payload);
}

// Tests are named by index because GoogleTest names can't hold the spaces and apostrophes of the
// descriptions.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedRequest,
    ::testing::Values(
        BadRequest{"a stranger's bytes", QByteArray("GET / HTTP/1.1\r\n\r\n")},
        BadRequest{"a wrong version", QByteArray("TVOPEN2\n") + QByteArray(4, '\0')},
        BadRequest{"a length beyond the limit, before any of it is buffered",
                   Header(static_cast<quint32>(OPEN_REQUEST_MAX_PAYLOAD + 1))},
        BadRequest{"the largest length there is", Header(0xFFFFFFFFu) + QByteArray("/a") + '\0'},
        BadRequest{"a path without its end", Message(QByteArray("/a"))},
        BadRequest{"an empty path", Message(QByteArray(1, '\0'))},
        BadRequest{"a relative path", Message(QByteArray("a.QR604") + '\0')},
        BadRequest{"a path that is not UTF-8", Message(QByteArray("/\xFF\xFE.QR604") + '\0')},
        BadRequest{"a path beyond the system's limit",
                   Message(QByteArray("/") + QByteArray(OPEN_REQUEST_MAX_PATH, 'a') + '\0')},
        BadRequest{"more files than are accepted", ManyFiles(OPEN_REQUEST_MAX_FILES + 1)}),
    [](const ::testing::TestParamInfo<BadRequest>& info) { return std::to_string(info.index); });

TEST(OpenRequest, BytesBeyondTheAnnouncedMessageAreRefused) {
    OpenRequestReader reader;
    const QByteArray request = EncodeOpenRequest({QStringLiteral("/a")});
    // Fed directly, since ReadAll caps each piece at Wanted() and would hold back the extra byte.
    EXPECT_EQ(reader.Feed(request + "x"), OpenRequestReader::State::Malformed);
}

}  // namespace
}  // namespace tonvela
