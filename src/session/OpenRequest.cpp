/*
 * Builds the open request and reads it back from bytes that may arrive in pieces. DecodePath holds
 * the path rules for both sides, so the encoder refuses a path that the reader would refuse. Feed
 * gathers the header, learns the payload length from it and calls Parse once the announced bytes
 * are in. Complete and Malformed are final: later bytes are ignored.
 */
#include "session/OpenRequest.h"

#include <QStringDecoder>

#include <algorithm>

namespace tonvela {

namespace {

constexpr qsizetype HEADER_SIZE = 12;  // the magic and the payload length

// Checks one path as it comes over the wire; an empty string when it is not acceptable.
QString DecodePath(QByteArrayView bytes) {
    if (bytes.isEmpty() || bytes.size() > OPEN_REQUEST_MAX_PATH || bytes.front() != '/') return {};
    // Stateless makes a character cut off at the end an error instead of a remainder kept for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString path = utf8.decode(bytes);
    if (utf8.hasError()) return {};
    return path;
}

}  // namespace

QByteArray EncodeOpenRequest(const QStringList& absolutePaths) {
    if (absolutePaths.size() > OPEN_REQUEST_MAX_FILES) return {};
    QByteArray payload;
    for (const QString& path : absolutePaths) {
        const QByteArray bytes = path.toUtf8();
        // A zero byte inside a path would make the reader split it in two.
        if (DecodePath(bytes).isEmpty() || bytes.contains('\0')) return {};
        payload += bytes;
        payload += '\0';
    }
    if (payload.size() > OPEN_REQUEST_MAX_PAYLOAD) return {};
    const auto length = static_cast<quint32>(payload.size());
    QByteArray message(OPEN_REQUEST_MAGIC.data(), OPEN_REQUEST_MAGIC.size());
    // Highest byte first: a length of 300 is sent as 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8) message += static_cast<char>((length >> shift) & 0xFF);
    return message + payload;
}

qsizetype OpenRequestReader::Wanted() const {
    if (state_ != State::Incomplete) return 0;
    // Until the length is known only the header is wanted. With a 6-byte payload this gives 12 at
    // first, then 6.
    const qsizetype total = payloadLength_ < 0 ? HEADER_SIZE : HEADER_SIZE + payloadLength_;
    return total - buffer_.size();
}

OpenRequestReader::State OpenRequestReader::Fail() {
    buffer_.clear();
    files_.clear();
    return state_ = State::Malformed;
}

OpenRequestReader::State OpenRequestReader::Feed(QByteArrayView bytes) {
    if (state_ != State::Incomplete) return state_;
    if (bytes.size() > Wanted()) return Fail();  // more than the message announced
    buffer_ += bytes;
    if (payloadLength_ < 0) {
        // The magic is checked as far as it has come, so that a stranger is turned away early.
        const qsizetype known = std::min(buffer_.size(), OPEN_REQUEST_MAGIC.size());
        if (QByteArrayView(buffer_).first(known) != OPEN_REQUEST_MAGIC.first(known)) return Fail();
        if (buffer_.size() < HEADER_SIZE) return state_;
        qsizetype length = 0;
        for (qsizetype i = OPEN_REQUEST_MAGIC.size(); i < HEADER_SIZE; ++i)
            length = (length << 8) | static_cast<unsigned char>(buffer_[i]);
        // Refused before any of the payload is buffered.
        if (length > OPEN_REQUEST_MAX_PAYLOAD) return Fail();
        payloadLength_ = length;
    }
    // A payload length of 0 completes the request right after the header, with no files.
    return Wanted() == 0 ? Parse() : state_;
}

OpenRequestReader::State OpenRequestReader::Parse() {
    const QByteArrayView payload = QByteArrayView(buffer_).sliced(HEADER_SIZE);
    // The closing zero guarantees that indexOf below finds an end each time. For "/a", zero, "/b",
    // zero, the ends are 2 and 5, and start moves to 3 and then 6.
    if (!payload.isEmpty() && payload.back() != '\0') return Fail();
    qsizetype start = 0;
    while (start < payload.size()) {
        const qsizetype end = payload.indexOf('\0', start);
        if (files_.size() >= OPEN_REQUEST_MAX_FILES) return Fail();
        QString path = DecodePath(payload.sliced(start, end - start));
        // One bad path, or two zeros in a row, fails the whole request; Fail also drops the paths
        // already read.
        if (path.isEmpty()) return Fail();
        files_.append(std::move(path));
        start = end + 1;
    }
    buffer_.clear();
    return state_ = State::Complete;
}

}  // namespace tonvela
