#pragma once
// A session folder under the recovery folder, held by one editor through an exclusive lock
// on its lock file ("lock"). The lock goes with the process: a killed or crashed editor
// holds nothing, so its folder is free to be taken, while a running one's never is, however
// long it runs. The folder is only ever seen under its "session-" name with its lock held:
// it is made under another name and renamed once locked, and renamed aside again before
// it is removed. Nothing here follows a link, and only what the program writes is removed.

#include <QString>

#include <vector>

namespace tonvela {

class SessionFolder {
public:
    SessionFolder() = default;
    ~SessionFolder();
    SessionFolder(SessionFolder&& other) noexcept;
    SessionFolder& operator=(SessionFolder&& other) noexcept;
    SessionFolder(const SessionFolder&) = delete;
    SessionFolder& operator=(const SessionFolder&) = delete;

    // A new session folder for this editor in `sessions` (made, private, if missing), held
    // from the start. An empty one (IsValid false) with the message in `error` on failure.
    static SessionFolder Create(const QString& sessions, QString& error);
    // The session folders in `sessions` that no running editor holds, each now held here;
    // `own` (this editor's) is passed by. A folder whose lock file is missing and cannot be
    // made (a full or read-only disk) comes too, not held: its copies can still be read.
    static std::vector<SessionFolder> TakeOrphans(const QString& sessions, const QString& own);

    bool IsValid() const { return !folder_.isEmpty(); }
    // Whether this editor holds the lock (only then may the folder be changed).
    bool Held() const { return lock_ >= 0; }
    const QString& Path() const { return folder_; }

    // Removes the held folder: its copies, notes and temporary save files (regular files
    // only) go while the lock is held; then, if nothing else is left, the folder is renamed
    // aside and its lock and the folder itself go. A folder that holds anything else stays
    // with it and its lock, let go. False when the folder is not gone (or was not held).
    bool Remove();

private:
    SessionFolder(QString folder, int lock) : folder_(std::move(folder)), lock_(lock) {}
    void Release();

    QString folder_;
    int lock_ = -1;
};

// Whether `name` is the name of a session folder.
bool IsSessionFolderName(QStringView name);

}  // namespace tonvela
