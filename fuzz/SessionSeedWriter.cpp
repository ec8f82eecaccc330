// Writes the seed corpora of the recovery-note and hand-over fuzz targets with the
// program's own writers: SessionSeedWriter NOTE_FOLDER REQUEST_FOLDER.
#include <cstdio>
#include <string>

#include "session/OpenRequest.h"
#include "session/RecoveryNote.h"
#include "SeedFile.h"

namespace {

bool Write(const std::string& path, const QByteArray& bytes) {
    // The size is passed along with the pointer, so the view does not depend on a terminating zero
    // and a zero byte inside would not cut the seed short.
    return tonvela::fuzz::WriteSeed(path, {bytes.constData(), static_cast<std::size_t>(bytes.size())});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NOTE_FOLDER REQUEST_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string notes = argv[1];
    const std::string requests = argv[2];
    tonvela::RecoveryNote untitled;
    untitled.title = QStringLiteral("我的曲谱1");
    tonvela::RecoveryNote saved;
    saved.title = QStringLiteral("song.QR604");
    // The byte \xE9 followed by a slash is not valid UTF-8, so this seed carries a path that has
    // to be held as raw bytes rather than as text.
    saved.path = QByteArray("/home/user/caf\xE9/song.QR604");
    saved.file.exists = true;
    saved.file.size = 179;
    saved.file.modifiedNs = 1'700'000'000'123'456'789;
    saved.file.sha256 = QByteArray(64, 'f');
    // The copy must come after every field of saved is set: gone keeps its title and path, and
    // only the file state goes back to its defaults.
    tonvela::RecoveryNote gone = saved;
    gone.file = {};
    // The && chain stops at the first failed write, and the exit code is then 1.
    bool ok = Write(notes + "/untitled.info", tonvela::EncodeRecoveryNote(untitled)) &&
              Write(notes + "/saved.info", tonvela::EncodeRecoveryNote(saved)) &&
              Write(notes + "/gone.info", tonvela::EncodeRecoveryNote(gone));
    ok = ok && Write(requests + "/new-score", tonvela::EncodeOpenRequest({})) &&
         Write(requests + "/two-files",
               tonvela::EncodeOpenRequest({QStringLiteral("/home/user/a.QR604"), QStringLiteral("/tmp/曲谱 2.QR604")}));
    return ok ? 0 : 1;
}
