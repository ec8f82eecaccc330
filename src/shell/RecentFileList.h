#pragma once
// The recent-file list of the File menu: the last files opened or saved, newest first,
// kept in the program's settings so that it survives between runs.

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

namespace tonvela {

class RecentFileList {
public:
    // `settings` may be null: the list then lives for this run only.
    RecentFileList(std::unique_ptr<QSettings> settings, int capacity);

    int Count() const { return static_cast<int>(files_.size()); }
    int Capacity() const { return capacity_; }
    const QString& At(int index) const { return files_[index]; }
    const QStringList& Files() const { return files_; }

    // Puts `path` first; an entry for the same file moves up instead of repeating.
    void Add(const QString& path);
    void Remove(int index);

    // The program's settings the list is kept in (null when it lives for this run only);
    // other state that outlives a run is kept there too.
    QSettings* Settings() const { return settings_.get(); }

    // The menu text of entry `index`: "&1 name", the name alone when the file lies in
    // `currentDir`, otherwise its path shortened in the middle to a readable length.
    QString MenuText(int index, const QString& currentDir) const;

private:
    void Load();
    void Store();

    std::unique_ptr<QSettings> settings_;
    int capacity_;
    QStringList files_;
};

// `path` shortened to at most `maxLength` characters by leaving out directories after its
// root: "/home/…/scores/a.QR604". When not even that fits, the file name alone.
QString AbbreviatePath(const QString& path, int maxLength);

}  // namespace tonvela
