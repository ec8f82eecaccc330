// Saving from a window onto a full or read-only file system, and opening files that are
// not regular files: the user is told, nothing is lost, and the window never waits.
#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "support/ScratchMount.h"
#include "shell/ShellTestSupport.h"
#include "files/ScoreFileIo.h"
#include "model/LineObjects.h"
#include "resources/CommandIds.h"

namespace tonvela {
namespace {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ShellFileSafetyTest : public ShellFrameTest {
protected:
    // Opens a fresh score file at `path` in a window and changes it there.
    CVantoDoc* OpenAndEdit(const std::filesystem::path& path, int extraObjects) {
        CVantoDoc empty;
        EXPECT_TRUE(SaveScoreFile(empty, QString::fromStdString(path.string())).isEmpty());
        CChildFrame* frame = Docs().OpenDocumentFile(QString::fromStdString(path.string()));
        if (frame == nullptr) return nullptr;
        CVantoDoc& doc = frame->Document();
        EXPECT_TRUE(Frame().RunCommand(cmd::INSERT_FIRST));
        for (int i = 0; i < extraObjects; ++i) doc.Adopt(std::make_unique<CMuBar>());
        EXPECT_TRUE(doc.IsModified());
        return &doc;
    }
};

// A small score onto a disk that is full, a large one onto a disk that fills up while it
// is written: Save fails with the disk-full message, the file keeps its old bytes, the
// score stays modified and no temporary file is left.
TEST_F(ShellFileSafetyTest, SaveOntoAFullDiskFailsAndLosesNothing) {
    struct Case {
        int extraObjects;
        std::size_t spare;
    };
    for (const Case& c : {Case{0, 0}, Case{25000, 64 * 1024}}) {
        testing::ScratchMount mount(2 * 1024 * 1024);
        TONVELA_REQUIRE_MOUNT(mount);
        const std::filesystem::path file = mount.Dir() / "song.QR604";
        CVantoDoc* doc = OpenAndEdit(file, c.extraObjects);
        ASSERT_NE(doc, nullptr);
        const std::string old = ReadBytes(file);
        mount.Fill(c.spare);
        prompts_.errors.clear();

        Frame().RunCommand(cmd::FILE_SAVE);
        EXPECT_EQ(prompts_.errors,
                  QStringList{QStringLiteral("Disk full while accessing %1.").arg(QString::fromStdString(file.string()))});
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(ReadBytes(file) == old) << "the saved file changed";
        EXPECT_EQ(mount.Files(), (std::vector<std::string>{"filler", "song.QR604"}));
        Docs().CloseAllWithoutPrompt();
        Settle();
    }
}

// On a read-only file system Save asks for another name (the file cannot be written);
// given the same name again, it fails with the access message and changes nothing.
TEST_F(ShellFileSafetyTest, SaveOntoAReadOnlyFileSystemFailsAndLosesNothing) {
    testing::ScratchMount mount(256 * 1024);
    TONVELA_REQUIRE_MOUNT(mount);
    const std::filesystem::path file = mount.Dir() / "song.QR604";
    CVantoDoc* doc = OpenAndEdit(file, 0);
    ASSERT_NE(doc, nullptr);
    const std::string old = ReadBytes(file);
    mount.MakeReadOnly();
    prompts_.saveName = QString::fromStdString(file.string());

    Frame().RunCommand(cmd::FILE_SAVE);
    EXPECT_EQ(prompts_.proposedNames.size(), 1);
    EXPECT_EQ(prompts_.errors,
              QStringList{QStringLiteral("Access to %1 was denied.").arg(QString::fromStdString(file.string()))});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(ReadBytes(file) == old);
    EXPECT_EQ(mount.Files(), std::vector<std::string>{"song.QR604"});
    Docs().CloseAllWithoutPrompt();
    Settle();
}

// A pipe nobody writes to would block the window for ever, a device would be read without
// end: both are refused at once with their message, and no window opens.
TEST_F(ShellFileSafetyTest, FilesThatAreNotRegularFilesAreRefused) {
    const QString fifo = TempPath(QStringLiteral("pipe.QR604"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        prompts_.errors.clear();
        EXPECT_EQ(Docs().OpenDocumentFile(path), nullptr);
        ASSERT_EQ(prompts_.errors.size(), 1) << path.toStdString();
        EXPECT_TRUE(prompts_.errors.front().startsWith(QDir::toNativeSeparators(path) +
                                                       QStringLiteral(" is not a regular file")))
            << prompts_.errors.front().toStdString();
    }
    EXPECT_EQ(Docs().DocumentCount(), 0);
}

}  // namespace
}  // namespace tonvela
