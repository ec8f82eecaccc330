#pragma once
// One running editor per user and display. A start with score files (or none) first offers
// them to the editor already running for this user on this display; that editor opens them
// as if chosen with Open, raises its window and answers, and the second start ends. With no
// editor running, this start becomes the running editor and listens for the next.
//
// The meeting point is a local socket in a folder only the user can enter: the session's
// runtime folder (XDG_RUNTIME_DIR) when it is private, otherwise a private folder of the
// program's own in the temporary folder. Its name comes from the user id, the windowing
// platform and the display, so other users and other displays never meet. A lock file
// beside it, held for the editor's whole life, settles which start becomes the running
// editor; a lock whose editor has died (killed, crashed) is taken over, and the socket it
// left behind is replaced when the new one listens.
//
// The running editor keeps listening through anything its connections do: running out of
// file descriptors (a burst of connections, or files open elsewhere) only pauses accepting
// for a moment, a connection that does not deliver its request in time is dropped, and a
// start that finds the editor's lock held but cannot reach it tries again for a moment
// before it runs on its own.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <sys/types.h>

class QLocalSocket;
class QLockFile;

namespace tonvela {

class ListeningSocket;
class OpenRequestReader;

// A connection that has not delivered its whole request this long after it was accepted
// is dropped.
inline constexpr int HAND_OVER_CONNECTION_MS = 3000;
// Connections served at once; beyond them the oldest is dropped.
inline constexpr int HAND_OVER_MAX_CONNECTIONS = 32;
// File descriptors a connection is never taken with, left to the rest of the editor: the
// files a save opens, and one for each thread the toolkit may start at once (as many as
// there are processors, each with an event loop that needs one).
int HandOverSpareDescriptors();

// What tells one user's session on one display from another.
struct SessionIdentity {
    uid_t uid = 0;
    QString runtimeDir;  // XDG_RUNTIME_DIR, may be empty
    QString tempDir;     // where a private folder is made when the runtime folder cannot serve
    QString platform;    // the windowing platform: xcb, wayland, offscreen, ...
    QString display;     // DISPLAY
    QString waylandDisplay;  // WAYLAND_DISPLAY

    // This process's: the real user id, the environment and the platform the application
    // runs on (needs the application object).
    static SessionIdentity Current();
};

struct InstanceEndpoint {
    QString socketPath;
    QString lockPath;
    QString error;  // why there is no safe place; the paths are empty then
};

// The socket and the lock of the editor for `identity`. Makes the private folder when the
// runtime folder cannot serve; refuses a folder that others could reach or that is a link.
InstanceEndpoint LocateEndpoint(const SessionIdentity& identity);

// The files a start with `arguments` (the command line without the program) hands over,
// made absolute; nothing when the command line asks for something other than opening
// files (any option: conversion, printing, toolkit options), which is never handed over.
std::optional<QStringList> FilesToHandOver(const QStringList& arguments, const QString& workingDir);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Running,     // this start is the running editor and listens
        HandedOver,  // the running editor took the files; this start ends with success
        NotAnswered, // an editor took the request but did not accept it; see Problem()
        Alone,       // no safe meeting point: this start runs on its own; see Problem()
    };

    explicit SingleInstance(InstanceEndpoint endpoint);
    ~SingleInstance() override;

    Outcome Start(const QStringList& files);
    const QString& Problem() const { return problem_; }

    // The editor starts closing: it takes no more files, so that a start from now on
    // opens a window of its own rather than hand its files to an editor on its way out.
    // The lock goes too, so that such a start becomes the next running editor at once.
    void StopListening();
    // Closing was cancelled: listens again, unless another start became the running
    // editor meanwhile.
    void ResumeListening();

signals:
    // The files another start handed over, checked; empty for a new score.
    void OpenRequested(const QStringList& files);

private:
    // Unreached: no connection, or one dropped before an answer (the request was not taken).
    enum class Delivery { Unreached, Accepted, Refused, NoAnswer };
    Delivery Deliver(const QByteArray& request) const;
    bool Listen();
    void Take(QLocalSocket* socket);
    void Serve(QLocalSocket& socket, OpenRequestReader& reader);

    InstanceEndpoint endpoint_;
    QString problem_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<ListeningSocket> listener_;
};

}  // namespace tonvela
