#include "session/RecoveryOffer.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "document/VantoDoc.h"
#include "files/FileIdentity.h"
#include "files/MessageSink.h"
#include "files/ScoreFileIo.h"
#include "session/Autosave.h"
#include "session/RecoveryStore.h"
#include "session/ScoreSet.h"
#include "session/SessionFolder.h"

namespace tonvela {

namespace {

constexpr QStringView SCORE_EXTENSION = u".QR604";

struct Recovered {
    std::unique_ptr<CVantoDoc> document;
    QString line;         // how the dialog names it
    FileIdentity file{};  // of the file at the path it keeps
    QString songText;     // its jianpu panel's text
};

// The score of one copy with the line that offers it, or nothing with the reason.
std::optional<Recovered> ReadEntry(const RecoveryEntry& entry, QString& error) {
    LoadResult loaded = LoadScoreFile(entry.copyFile);
    if (!loaded.document) {
        error = loaded.error;
        return std::nullopt;
    }
    CVantoDoc& doc = *loaded.document;
    doc.SetModifiedFlag(true);
    Recovered recovered{std::move(loaded.document), {}, {}, ReadRecoverySong(entry.songFile)};

    RecoveryNote note;
    QString title;
    QString path;
    if (!ReadRecoveryNote(entry.noteFile, note)) {
        title = RecoveredTitle({});
        recovered.line = QStringLiteral("%1（副本的说明已丢失，恢复为未命名曲谱）").arg(title);
    } else if (note.path.isEmpty()) {
        title = note.title;
        recovered.line = title;
    } else {
        const QString file = QFile::decodeName(note.path);
        if (FileIdentity now = IdentityOf(file); now.SameAs(note.file)) {
            title = note.title;
            path = file;
            recovered.file = std::move(now);
            recovered.line = QStringLiteral("%1 (%2)").arg(title, QDir::toNativeSeparators(file));
        } else {
            // Saving over it would throw away what changed there: the user picks a name.
            title = RecoveredTitle(note.title);
            recovered.line = QStringLiteral("%1（%2 在副本保存之后已被改动，恢复为未命名曲谱）")
                                 .arg(title, QDir::toNativeSeparators(file));
        }
    }
    doc.SetTitle(title.toStdU16String());
    doc.SetPathName(std::filesystem::path(QFile::encodeName(path).toStdString()));
    return recovered;
}

}  // namespace

QString RecoveredTitle(const QString& title) {
    const QString mark = QStringLiteral("（恢复的副本）");
    if (title.isEmpty()) return QStringLiteral("未命名") + mark;
    if (title.endsWith(SCORE_EXTENSION, Qt::CaseInsensitive))
        return title.chopped(SCORE_EXTENSION.size()) + mark + title.right(SCORE_EXTENSION.size());
    return title + mark;
}

int OfferRecovery(Autosave& autosave, ScoreSet& documents, RecoveryPrompt& prompt, MessageSink& messages) {
    std::vector<SessionFolder> orphans =
        SessionFolder::TakeOrphans(autosave.Folders().sessions, autosave.SessionFolderPath());
    std::vector<Recovered> recovered;
    QStringList failures;
    std::vector<QString> keep;  // sessions that must stay whole: a damaged copy could not move
    for (const SessionFolder& session : orphans) {
        for (const RecoveryEntry& entry : ListRecoveryEntries(session.Path())) {
            QString error;
            if (std::optional<Recovered> r = ReadEntry(entry, error)) {
                recovered.push_back(std::move(*r));
                continue;
            }
            const bool moved = session.Held() && KeepAside(entry, autosave.Folders().keptAside);
            if (!moved) keep.push_back(session.Path());
            failures.append(QStringLiteral("无法读取恢复副本 %1：%2 它已保留在 %3。")
                                .arg(QDir::toNativeSeparators(entry.copyFile), error,
                                     QDir::toNativeSeparators(moved ? autosave.Folders().keptAside : session.Path())));
        }
    }
    // Let go whole: a later start offers them again.
    std::erase_if(orphans, [&](const SessionFolder& s) { return std::find(keep.begin(), keep.end(), s.Path()) != keep.end(); });

    bool restore = false;
    if (!recovered.empty()) {
        QStringList lines;
        for (const Recovered& r : recovered) lines.append(r.line);
        restore = prompt.AskRestore(lines);
    }
    if (!failures.isEmpty()) messages.ShowError(failures.join(u'\n'));
    if (!restore) {
        for (SessionFolder& session : orphans) session.Remove();
        return 0;
    }
    for (Recovered& r : recovered) documents.RestoreScore(std::move(r.document), r.file, r.songText);
    // The old copies go only once the restored scores have copies of this session.
    autosave.RetireAfterCopies(std::move(orphans));
    return static_cast<int>(recovered.size());
}

}  // namespace tonvela
