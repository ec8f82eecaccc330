/*
 * Keeps the recent files in one list without repeats and mirrors it to numbered keys in the
 * settings. The constructor loads the list once; after that Add and Remove change it in memory and
 * write it back whole through Store. Paths pass through Normalised before they are compared or
 * kept, which is what lets a plain string comparison find repeats.
 */
#include "shell/RecentFileList.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tonvela {

namespace {

const QString GROUP = QStringLiteral("Recent File List");
QString EntryKey(int index) { return QStringLiteral("File%1").arg(index + 1); }

// Longest path shown whole in the menu.
constexpr int MAX_SHOWN_PATH = 30;

// Two names of one file compare equal; the paths are made absolute and clean first.
QString Normalised(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

RecentFileList::RecentFileList(std::unique_ptr<QSettings> settings, int capacity)
    : settings_(std::move(settings)), capacity_(std::max(0, capacity)) {
    Load();
}

void RecentFileList::Load() {
    if (!settings_) return;
    settings_->beginGroup(GROUP);
    for (int i = 0; i < capacity_; ++i) {
        const QString path = settings_->value(EntryKey(i)).toString();
        // Gaps and repeats are skipped, so the loaded list can be shorter than the stored one and
        // its indexes need not match the keys.
        if (path.isEmpty()) continue;
        const QString clean = Normalised(path);
        if (!files_.contains(clean)) files_.append(clean);
    }
    settings_->endGroup();
}

void RecentFileList::Store() {
    if (!settings_) return;
    settings_->beginGroup(GROUP);
    // Runs over the full capacity, not just the list: keys past its end are removed, or a dropped
    // entry would come back at the next Load.
    for (int i = 0; i < capacity_; ++i) {
        if (i < files_.size())
            settings_->setValue(EntryKey(i), files_[i]);
        else
            settings_->remove(EntryKey(i));
    }
    settings_->endGroup();
    settings_->sync();
}

void RecentFileList::Add(const QString& path) {
    if (path.isEmpty() || capacity_ == 0) return;
    const QString clean = Normalised(path);
    files_.removeAll(clean);
    files_.prepend(clean);
    while (files_.size() > capacity_) files_.removeLast();
    Store();
}

void RecentFileList::Remove(int index) {
    if (index < 0 || index >= files_.size()) return;
    files_.removeAt(index);
    Store();
}

// With maxLength 30, "/home/user/music/scores/a.QR604" (31 characters) becomes
// "/.../user/music/scores/a.QR604": root 1, dots 3 and tail 26 make exactly 30, while taking in
// "/home" as well would make 35.
QString AbbreviatePath(const QString& path, int maxLength) {
    if (path.size() <= maxLength) return path;
    const QStringList parts = path.split(u'/');
    const QString fileName = parts.back();
    const QString root = parts.front() + u'/';  // "" + "/" for an absolute path
    const QString ellipsis = QStringLiteral("...");
    QString tail = u'/' + fileName;
    if (root.size() + ellipsis.size() + tail.size() > maxLength) return fileName;
    // Keep as many trailing directories as fit.
    for (qsizetype i = parts.size() - 2; i > 0; --i) {
        const QString longer = u'/' + parts[i] + tail;
        if (root.size() + ellipsis.size() + longer.size() > maxLength) break;
        tail = longer;
    }
    return root + ellipsis + tail;
}

QString RecentFileList::MenuText(int index, const QString& currentDir) const {
    if (index < 0 || index >= files_.size()) return {};
    const QFileInfo info(files_[index]);
    QString shown = QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(currentDir)
                        ? info.fileName()
                        : AbbreviatePath(files_[index], MAX_SHOWN_PATH);
    shown.replace(u'&', QStringLiteral("&&"));  // a literal ampersand, not a mnemonic
    // The two-argument arg fills both places in one pass, so a "%1" inside a file name is left as
    // it is.
    return QStringLiteral("&%1 %2").arg(QString::number(index + 1), shown);
}

}  // namespace tonvela
