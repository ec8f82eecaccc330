#pragma once
// The listening end of a local socket that keeps listening whatever its connections do.
// QLocalServer cannot serve here: when one accept fails (the process has run out of file
// descriptors, say) it closes itself and removes its socket file, and every later start
// would find no editor. Here a failed accept only pauses accepting for a moment, and the
// socket file stays where it is until this object goes.
//
// Connections are bounded too: each lives a few seconds at most, buffers a bounded amount
// of input, and beyond a few dozen at once the oldest is dropped, so that a burst of silent
// connections neither holds the process's descriptors nor keeps out one that has its
// request ready. Nor does a connection take the process's last descriptors: one is taken
// only while a few more would stay free, and when they would not, accepting pauses as after
// a failed accept. A process out of descriptors cannot save a file, and aborts when it
// starts a thread (the event loop of a new thread needs one).

#include <QObject>
#include <QString>

#include <list>

#include <dirent.h>
#include <sys/types.h>

class QLocalSocket;
class QSocketNotifier;

namespace tonvela {

struct ConnectionLimits {
    int lifetimeMs = 0;        // a connection is dropped this long after it was accepted
    int maxOpen = 0;           // beyond this many at once the oldest is dropped
    qint64 readBufferBytes = 0;  // unread input buffered for one connection at most
    int spareDescriptors = 0;    // left free for the rest of the process when one is taken
};

class ListeningSocket : public QObject {
    Q_OBJECT
public:
    explicit ListeningSocket(ConnectionLimits limits);
    // Drops the connections, closes the socket and removes its file, unless another has
    // been put in its place meanwhile.
    ~ListeningSocket() override;

    // Listens at `path`, in place of whatever file is there, reachable by this user only.
    // False, with the reason in Error(), when it cannot.
    bool Listen(const QString& path);
    const QString& Error() const { return error_; }

signals:
    // A new connection, a child of this object; deleteLater() it when done with it.
    void Connected(QLocalSocket* socket);

private:
    bool Fail(const QString& step);
    void AcceptPending();
    int TakeNext() const;
    long FreeDescriptors() const;
    void Adopt(int descriptor);
    void BackOff();

    ConnectionLimits limits_;
    QString path_;
    QString error_;
    int descriptor_ = -1;
    dev_t device_ = 0;  // the socket file's identity, to know it is still this one's
    ino_t inode_ = 0;
    QSocketNotifier* notifier_ = nullptr;  // a child
    DIR* openDescriptors_ = nullptr;       // this process's, read again for each connection
    std::list<QLocalSocket*> open_;        // oldest first
};

}  // namespace tonvela
