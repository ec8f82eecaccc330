// Saving from a window onto a full or read-only file system, and opening files that are
// not regular files: the user is told, nothing is lost, and the window never waits.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <fstream>
#include <iterator>

#include "support/ScratchMount.h"
#include "shell/ShellTestSupport.h"
#include "files/FileAccess.h"
#include "files/ScoreFileIo.h"
#include "document/ScoreFile.h"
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

// A writable score in a folder that takes no new file (here a read-only file system with
// the score mounted writable over it): the temporary file of a safe save cannot be made.
// The user is told so and asked for another place, where the score is then saved; the file
// keeps its bytes.
TEST_F(ShellFileSafetyTest, AFolderThatTakesNoNewFileOffersSaveAs) {
    testing::ScratchMount folder(256 * 1024);
    TONVELA_REQUIRE_MOUNT(folder);
    testing::ScratchMount elsewhere(256 * 1024);
    TONVELA_REQUIRE_MOUNT(elsewhere);
    const std::filesystem::path file = folder.Dir() / "song.QR604";
    CVantoDoc* doc = OpenAndEdit(file, 0);
    ASSERT_NE(doc, nullptr);
    const std::filesystem::path writable = elsewhere.Dir() / "writable.QR604";
    std::filesystem::copy_file(file, writable);
    // Its time too: the score's file is then what it was when opened, not changed on disk.
    std::filesystem::last_write_time(writable, std::filesystem::last_write_time(file));
    ASSERT_EQ(::mount(writable.c_str(), file.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    folder.MakeReadOnly();
    const std::string old = ReadBytes(file);
    const QString other = QString::fromStdString((elsewhere.Dir() / "other.QR604").string());
    prompts_.saveName = other;

    EXPECT_TRUE(Frame().RunCommand(cmd::FILE_SAVE));
    EXPECT_EQ(prompts_.errors, QStringList{TemporaryRefusedMessage(QString::fromStdString(file.string()))});
    EXPECT_EQ(prompts_.proposedNames, QStringList{QString::fromStdString(file.string())});
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(DocumentPath(*doc), other);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(WriteScore(*doc, bytes), ScoreError::None);
    EXPECT_TRUE(ReadBytes(other.toStdString()) == std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(ReadBytes(file) == old);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"song.QR604"});
    Docs().CloseAllWithoutPrompt();
    Settle();
    ::umount2(file.c_str(), MNT_DETACH);
}

// A file of eight bytes may claim 2^31 - 1 pages. It opens and saves byte for byte, but
// printing, printing straight away and the print preview refuse at once with the reason,
// instead of working for days: no print dialog or preview window is even shown.
TEST_F(ShellFileSafetyTest, AScoreClaimingBillionsOfPagesOpensAndSavesButIsNotPrinted) {
    const QByteArray claim("\x03\x00\xFF\xFF\xFF\x7F\x00\x00", 8);
    const QString path = TempPath(QStringLiteral("huge.QR604"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(claim);
    }
    CChildFrame* frame = Docs().OpenDocumentFile(path);
    ASSERT_NE(frame, nullptr) << prompts_.errors.join(u'\n').toStdString();
    EXPECT_EQ(frame->Document().pageCount, 0x7FFFFFFF);

    // Any window that does come up is closed again, so that a failure does not wait for a click.
    int windowsShown = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++windowsShown;
            modal->close();
        }
    });
    closer.start(200);
    const QString refusal = QStringLiteral(
        "这份曲谱有 2147483647 页，超过了打印、打印预览和导出 PDF、SVG 所能处理的 10000 页，因此不能打印或导出。"
        "曲谱文件中的页数可能已损坏。");
    for (const int command : {cmd::FILE_PRINT, cmd::FILE_PRINT_DIRECT, cmd::FILE_PRINT_PREVIEW}) {
        prompts_.errors.clear();
        EXPECT_TRUE(Frame().QueryCommand(command).enabled) << command;
        EXPECT_TRUE(Frame().RunCommand(command)) << command;
        EXPECT_EQ(prompts_.errors, QStringList{refusal}) << command;
    }
    closer.stop();
    EXPECT_EQ(windowsShown, 0);

    ASSERT_TRUE(Docs().SaveDocument(frame->Document()));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), claim);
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
        EXPECT_EQ(prompts_.errors.front(),
                  QStringLiteral("“%1”不是普通文件（而是管道、设备或套接字），不能作为曲谱打开。").arg(path));
    }
    EXPECT_EQ(Docs().DocumentCount(), 0);
}

}  // namespace
}  // namespace tonvela
