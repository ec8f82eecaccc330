#pragma once
// The request by which a second start of the editor hands its files to the running editor,
// and the reading of it on the running side, where it is outside input: every byte is
// checked, nothing is buffered beyond the one message it announces, and a request that is
// not exactly well-formed opens nothing.
//
// Layout: the 8 bytes "TVOPEN1\n", the payload length as 4 bytes big-endian, then the
// payload: each file's absolute path in UTF-8 followed by one zero byte. No files at all
// asks for a new empty score.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace tonvela {

inline constexpr QByteArrayView OPEN_REQUEST_MAGIC = "TVOPEN1\n";
inline constexpr qsizetype OPEN_REQUEST_MAX_PAYLOAD = qsizetype{1} << 20;
inline constexpr qsizetype OPEN_REQUEST_MAX_PATH = 4096;  // bytes, as the system's PATH_MAX
inline constexpr int OPEN_REQUEST_MAX_FILES = 1000;

// The running editor's one-byte answer.
inline constexpr char OPEN_REQUEST_ACCEPTED = 'A';
inline constexpr char OPEN_REQUEST_REFUSED = 'R';

// The request for `absolutePaths`; empty when they would not make a well-formed request.
QByteArray EncodeOpenRequest(const QStringList& absolutePaths);

class OpenRequestReader {
public:
    enum class State { Incomplete, Complete, Malformed };

    // Takes the next bytes as they arrive; at most Wanted() of them are taken.
    State Feed(QByteArrayView bytes);
    State Current() const { return state_; }
    // How many more bytes the message needs; 0 once it is complete or malformed.
    qsizetype Wanted() const;
    // The files of a complete request.
    const QStringList& Files() const { return files_; }

private:
    State Fail();
    State Parse();

    State state_ = State::Incomplete;
    QByteArray buffer_;
    qsizetype payloadLength_ = -1;  // known once the header is in
    QStringList files_;
};

}  // namespace tonvela
