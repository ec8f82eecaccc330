// Playing and exporting from a real window: the new menu items in their places, the panel's
// play and stop buttons, stopping by 停止播放, Esc and closing, the message when there is no
// audio device, the note being played marked and followed, and 导出 in every format.
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <filesystem>

#include "cli/ConvertCommand.h"
#include "files/SongSetting.h"
#include "resources/CommandIds.h"
#include "shell/JianpuPanel.h"
#include "shell/JianpuPreview.h"
#include "shell/Playback.h"
#include "shell/PlayingHosts.h"
#include "shell/ScoreExport.h"
#include "shell/ShellTestSupport.h"
#include "shell/StatusBar.h"
#include "support/ScratchMount.h"
#include "view/VantoView.h"

namespace tonvela {
namespace {

const QString SONG = QStringLiteral("title=小河淌水\n1=bE 4/4 4=60\n5, 6, 1 2 | 3 5 6 5 | 3 - - 0 |.\n");
const std::string SMALL_SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class ShellPlaybackTest : public ShellFrameTest {
protected:
    // A frame whose songs play through `driver` with the small SoundFont.
    void Remake(sound::PlayerOptions options) {
        frame_.reset();
        frame_ = std::make_unique<CMainFrame>(fonts_, prompts_, recent_, nullptr, std::move(options));
        frame_->SetExporter(&WriteConversion);
        frame_->resize(1000, 700);
        frame_->show();
    }
    // FluidSynth's file driver: an audio thread at the pace of the sound, with no device.
    void RemakeWithAudio() {
        Remake({sound::SynthOptions{SMALL_SOUNDFONT}, "file",
                {{"audio.file.name", TempPath(QStringLiteral("played.raw")).toStdString()}, {"audio.file.type", "raw"}}});
    }
    // A driver that does not exist: no audio device.
    void RemakeWithoutAudio() { Remake({sound::SynthOptions{SMALL_SOUNDFONT}, "no-such-driver", {}}); }

    JianpuPanel& Panel() { return *Frame().Panel(); }
    void TypeSong(const QString& text) {
        Panel().show();
        Panel().SetText(text);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Panel().ShowsText(); }, 10000));
        // Until the preview is laid out at its final width: a song set anew has new objects.
        for (const CVantoDoc* set = nullptr; set != &Panel().Preview()->Song();) {
            set = &Panel().Preview()->Song();
            QTest::qWait(100);
        }
    }
    static QStringList Items(QMenu* menu) {
        QStringList items;
        for (QAction* action : menu->actions()) items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return items;
    }
    bool Playing() { return Frame().PlaybackControl().Playing(); }
};

TEST_F(ShellPlaybackTest, TheNewItemsStandInTheMenusOfAnOpenScore) {
    Remake({});
    ASSERT_NE(Docs().NewDocument(), nullptr);
    const QStringList file = Items(MenuBarMenu(QStringLiteral("文件(&F)")));
    const qsizetype saveAs = file.indexOf(QStringLiteral("另存为(&A)..."));
    ASSERT_GE(saveAs, 0);
    EXPECT_EQ(file.value(saveAs + 1), QStringLiteral("导出(&E)..."));
    const QStringList view = Items(MenuBarMenu(QStringLiteral("视图(&V)")));
    const qsizetype panel = view.indexOf(QStringLiteral("简谱输入栏(&J)"));
    ASSERT_GE(panel, 0);
    EXPECT_EQ(view.mid(panel + 1, 2), (QStringList{QStringLiteral("播放(&L)"), QStringLiteral("停止播放(&K)")}));
    // 停止播放 has nothing to stop.
    EXPECT_FALSE(Frame().Action(cmd::PLAY_STOP)->isEnabled());
    EXPECT_TRUE(Frame().Action(cmd::PLAY)->isEnabled());
    EXPECT_TRUE(Frame().Action(cmd::FILE_EXPORT)->isEnabled());
}

TEST_F(ShellPlaybackTest, NoAudioDeviceIsSaidInTheStatusBarAtOnce) {
    RemakeWithoutAudio();
    TypeSong(SONG);
    ASSERT_TRUE(Panel().PlayButton()->isEnabled());
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(Panel().PlayButton(), Qt::LeftButton);
    // The window is free at once; the message comes once the SoundFont is loaded.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Frame().Status()->currentMessage().isEmpty(); }, 5000));
    EXPECT_EQ(Frame().Status()->currentMessage(), QStringLiteral("无法播放：没有可用的音频设备。"));
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(Panel().StopButton()->isEnabled());
    // And again with the SoundFont loaded: said at once.
    Frame().Status()->clearMessage();
    QTest::mouseClick(Panel().PlayButton(), Qt::LeftButton);
    EXPECT_EQ(Frame().Status()->currentMessage(), QStringLiteral("无法播放：没有可用的音频设备。"));
    EXPECT_FALSE(Playing());
}

TEST_F(ShellPlaybackTest, APanelSongWithErrorsHasNothingToPlay) {
    RemakeWithAudio();
    TypeSong(QStringLiteral("1 2 3z\n"));
    EXPECT_FALSE(Panel().PlayButton()->isEnabled());
    // Even asked for directly, nothing plays and the status bar says why.
    emit Panel().PlayRequested();
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Frame().Status()->currentMessage(), QStringLiteral("没有可播放的歌曲。"));
}

TEST_F(ShellPlaybackTest, ThePanelsSongPlaysAndStopsByItsButtonTheMenuEscAndClosing) {
    RemakeWithAudio();
    ASSERT_NE(Docs().NewDocument(), nullptr);
    TypeSong(SONG);
    // By the panel's stop button.
    QTest::mouseClick(Panel().PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(Playing()) << Frame().Status()->currentMessage().toStdString();
    EXPECT_TRUE(Panel().StopButton()->isEnabled());
    EXPECT_TRUE(Frame().Action(cmd::PLAY_STOP)->isEnabled());
    QTest::mouseClick(Panel().StopButton(), Qt::LeftButton);
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(Panel().StopButton()->isEnabled());
    // By 停止播放.
    QTest::mouseClick(Panel().PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(Playing());
    Frame().Action(cmd::PLAY_STOP)->trigger();
    EXPECT_FALSE(Playing());
    // By Esc, with the score window's view in focus.
    QTest::mouseClick(Panel().PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(Playing());
    Frame().ActiveView()->setFocus();
    QTest::keyClick(Frame().ActiveView(), Qt::Key_Escape);
    EXPECT_FALSE(Playing());
    // Esc means nothing new while nothing plays: the key reaches the view as before.
    EXPECT_FALSE(Frame().Action(cmd::PLAY_STOP)->isEnabled());
    // By closing the window.
    QTest::mouseClick(Panel().PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(Playing());
    prompts_.answers = {ShellPrompts::Answer::No};
    Frame().close();
    EXPECT_FALSE(Playing());
}

TEST_F(ShellPlaybackTest, PlayingTheScoreChangesNeitherItNorItsHistory) {
    RemakeWithAudio();
    ASSERT_NE(Docs().NewDocument(), nullptr);
    TypeSong(SONG);
    Panel().Place();
    CVantoView* view = Frame().ActiveView();
    const QByteArray before = ScoreFileBytes(view->GetDocument());
    const int history = view->History().Index();
    const bool modified = view->GetDocument().IsModified();
    Frame().RunCommand(cmd::PLAY);
    QTest::qWait(100);
    Frame().RunCommand(cmd::PLAY_STOP);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(ScoreFileBytes(view->GetDocument()), before);
    EXPECT_EQ(view->History().Index(), history);
    EXPECT_EQ(view->GetDocument().IsModified(), modified);
}

TEST_F(ShellPlaybackTest, TheNoteBeingPlayedIsMarkedInThePreviewAndFollowed) {
    RemakeWithAudio();
    TypeSong(SONG);
    const std::optional<SongOnPage> song = Panel().SongToPlay();
    ASSERT_TRUE(song.has_value());
    ASSERT_EQ(song->eventObjects.size(), song->melody.events.size());
    QTest::mouseClick(Panel().PlayButton(), Qt::LeftButton);
    ASSERT_TRUE(Playing());
    // The first note's digit is marked, then another note's.
    std::vector<const CMuObj*> seen;
    (void)QTest::qWaitFor(
        [&] {
            const auto& marked = Frame().PlaybackControl().Marked();
            if (!marked.empty() && (seen.empty() || seen.back() != marked.front())) seen.push_back(marked.front());
            return seen.size() >= 2;
        },
        5000);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), song->eventObjects.front().front());
    for (const CMuObj* object : seen) EXPECT_TRUE(Panel().Preview()->Song().objects.Contains(object));
    Frame().RunCommand(cmd::PLAY_STOP);
    EXPECT_TRUE(Frame().PlaybackControl().Marked().empty());
}

// Two songs placed in a score, one below the other.
const QString SECOND_SONG = QStringLiteral("title=第二首\n1=C 4/4 4=60\n1' 7 6 5 | 4 3 2 1 |.\n");

TEST_F(ShellPlaybackTest, PlayTakesTheSelectedSongOrAllAndMarksItInTheWindow) {
    RemakeWithAudio();
    ASSERT_NE(Docs().NewDocument(), nullptr);
    TypeSong(SONG);
    Panel().Place();
    TypeSong(SECOND_SONG);
    Panel().Place();
    CVantoView* view = Frame().ActiveView();
    const std::vector<SongOnPage> songs = ReadSongsOnPage(view->GetDocument().objects);
    ASSERT_EQ(songs.size(), 2u);
    const auto firstMarked = [this] {
        const Playback& playback = Frame().PlaybackControl();
        const bool marked = QTest::qWaitFor([&] { return !playback.Marked().empty(); }, 5000);
        return marked ? playback.Marked().front() : nullptr;
    };
    const auto takenBy = [](const SongOnPage& song, const CMuObj* object) {
        return std::find(song.objects.begin(), song.objects.end(), object) != song.objects.end();
    };
    // Nothing selected: all songs, from the first.
    view->SetSelection({});
    Frame().RunCommand(cmd::PLAY);
    const CMuObj* marked = firstMarked();
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(takenBy(songs[0], marked));
    Frame().RunCommand(cmd::PLAY_STOP);
    // One object of the second song selected: that song alone.
    view->SetSelection({const_cast<CMuObj*>(songs[1].objects.back())});
    Frame().RunCommand(cmd::PLAY);
    marked = firstMarked();
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(takenBy(songs[1], marked));
    EXPECT_EQ(marked, songs[1].eventObjects.front().front());
    // The mark stands over the note in the window.
    const QWidget* mark = nullptr;
    for (const QObject* child : view->viewport()->children())
        if (const auto* widget = qobject_cast<const QWidget*>(child); widget != nullptr && widget->isVisible()) mark = widget;
    ASSERT_NE(mark, nullptr);
    const Point topLeft = view->Placement().PageToClient({marked->rect.left, marked->rect.top});
    EXPECT_TRUE(mark->geometry().contains(QPoint(topLeft.x + marked->rect.Width() / 2, topLeft.y + marked->rect.Height() / 2)));
    // The score edited while it plays: the deleted objects are marked no more, and playing
    // goes on.
    Frame().RunCommand(cmd::EDIT_SELECT_ALL);
    Frame().RunCommand(cmd::EDIT_DELETE);
    ASSERT_TRUE(view->GetDocument().objects.empty());
    QTest::qWait(100);
    EXPECT_TRUE(Frame().PlaybackControl().Marked().empty());
    EXPECT_TRUE(Playing());
    // Closing the score's window while it plays stops it.
    prompts_.answers = {ShellPrompts::Answer::No};
    Frame().RunCommand(cmd::FILE_CLOSE);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Playing(); }, 2000));
}

// The marking itself, with the objects of each event given by hand: the first events on the
// preview's first objects, the later ones far down its pages, so that following shows.
TEST_F(ShellPlaybackTest, TheMarkMovesFromNoteToNoteAndThePreviewFollowsIt) {
    RemakeWithAudio();
    QString text = QStringLiteral("1=C 4/4 4=240\n");
    for (int bar = 0; bar < 200; ++bar) text += QStringLiteral("1 2 3 5 |\n");
    TypeSong(text);
    Panel().PreviewArea()->verticalScrollBar()->setValue(0);
    std::vector<const CMuObj*> shown;
    for (const auto& object : Panel().Preview()->Song().objects) shown.push_back(object.get());
    std::sort(shown.begin(), shown.end(), [](const CMuObj* a, const CMuObj* b) { return a->rect.top < b->rect.top; });
    std::optional<SongOnPage> song = Panel().SongToPlay();
    ASSERT_TRUE(song.has_value());
    song->eventObjects.clear();
    for (std::size_t i = 0; i < song->melody.events.size(); ++i)
        song->eventObjects.push_back({shown[std::min(shown.size() - 1, i * shown.size() / 6)]});
    std::vector<SongOnPage> songs;
    songs.push_back(std::move(*song));
    Playback& playback = Frame().PlaybackControl();
    playback.Play(std::move(songs), MarkInPreview(*Panel().Preview(), *Panel().PreviewArea()));
    std::vector<const CMuObj*> seen;
    const bool moved = QTest::qWaitFor(
        [&] {
            const auto& marked = playback.Marked();
            if (!marked.empty() && (seen.empty() || seen.back() != marked.front())) seen.push_back(marked.front());
            return seen.size() >= 4;
        },
        5000);
    ASSERT_TRUE(moved) << seen.size() << " playing " << playback.Playing() << " " << Frame().Status()->currentMessage().toStdString();
    EXPECT_EQ(seen.front(), shown.front());
    // Far down the pages by now, and the preview scrolled to show it.
    EXPECT_GT(Panel().PreviewArea()->verticalScrollBar()->value(), 0) << Panel().PreviewArea()->verticalScrollBar()->maximum();
    const QRect visible(QPoint(0, Panel().PreviewArea()->verticalScrollBar()->value()),
                        Panel().PreviewArea()->viewport()->size());
    EXPECT_TRUE(visible.intersects(QRect(seen.back()->rect.left, seen.back()->rect.top, seen.back()->rect.Width(),
                                         seen.back()->rect.Height())));
    // A preview set anew while it plays: its old objects are marked no more.
    Panel().SetText(text + QStringLiteral("6 |\n"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Panel().ShowsText(); }, 10000));
    QTest::qWait(100);
    EXPECT_TRUE(playback.Marked().empty());
    playback.Stop();
}

// 导出 ----------------------------------------------------------------------------------

class ShellExportTest : public ShellPlaybackTest {
protected:
    ShellExportTest() { Remake({}); }
    // A score with a song on it, saved, so that its name proposes the export's.
    CVantoView& ScoreWithSong() {
        EXPECT_NE(Docs().NewDocument(), nullptr);
        TypeSong(SONG);
        Panel().Place();
        return *Frame().ActiveView();
    }
};

TEST_F(ShellExportTest, EachPageFormatIsWrittenAsTheCommandLineWritesIt) {
    CVantoView& view = ScoreWithSong();
    const QByteArray before = ScoreFileBytes(view.GetDocument());
    const int history = view.History().Index();
    struct Case {
        const char* name;
        QByteArray start;
    };
    for (const Case& c : {Case{"out.pdf", "%PDF-"}, Case{"out.png", "\x89PNG"}, Case{"out.svg", "<?xml"},
                          Case{"out.json", "{\n  \"pageCount\": 1"}}) {
        prompts_.exportName = TempPath(QString::fromLatin1(c.name));
        ASSERT_TRUE(Frame().RunCommand(cmd::FILE_EXPORT)) << c.name;
        EXPECT_TRUE(prompts_.errors.isEmpty()) << c.name << ": " << prompts_.errors.join(u'|').toStdString();
        const QByteArray bytes = Contents(prompts_.exportName);
        EXPECT_TRUE(bytes.startsWith(c.start)) << c.name << ": " << bytes.left(16).toStdString();
    }
    EXPECT_TRUE(prompts_.exportProposals.front().endsWith(QStringLiteral("我的曲谱1")))
        << prompts_.exportProposals.front().toStdString();
    // The window's score is as it was.
    EXPECT_EQ(ScoreFileBytes(view.GetDocument()), before);
    EXPECT_EQ(view.History().Index(), history);
}

TEST_F(ShellExportTest, TheJsonIsTheCommandLinesOwnForTheSavedScore) {
    CVantoView& view = ScoreWithSong();
    const QString saved = TempPath(QStringLiteral("score.QR604"));
    prompts_.saveName = saved;
    ASSERT_TRUE(Frame().RunCommand(cmd::FILE_SAVE_AS));
    prompts_.exportName = TempPath(QStringLiteral("score.json"));
    ASSERT_TRUE(Frame().RunCommand(cmd::FILE_EXPORT));
    EXPECT_EQ(prompts_.exportProposals.back(), TempPath(QStringLiteral("score")));
    InputOptions options;
    InputDocument read = InputKindOf(saved).read(saved, options);
    ASSERT_TRUE(read.document);
    const QString direct = TempPath(QStringLiteral("direct.json"));
    ASSERT_EQ(WriteConversion(read, {}, direct), QString());
    EXPECT_EQ(Contents(prompts_.exportName), Contents(direct));
    (void)view;
}

TEST_F(ShellExportTest, TheMusicFormatsTakeTheScoresSongsReadFromItsPages) {
    ScoreWithSong();
    struct Case {
        const char* name;
        QByteArray start;
    };
    for (const Case& c : {Case{"song.wav", "RIFF"}, Case{"song.mid", "MThd"}, Case{"song.musicxml", "<?xml"},
                          Case{"song.jianpu", "title=小河淌水"}}) {
        prompts_.errors.clear();
        prompts_.exportName = TempPath(QString::fromLatin1(c.name));
        ASSERT_TRUE(Frame().RunCommand(cmd::FILE_EXPORT));
        EXPECT_TRUE(prompts_.errors.isEmpty()) << c.name << ": " << prompts_.errors.join(u'|').toStdString();
        EXPECT_TRUE(Contents(prompts_.exportName).startsWith(c.start)) << c.name;
    }
    // The song read back is the song typed: its shorthand reads as the same melody.
    const QByteArray text = Contents(TempPath(QStringLiteral("song.jianpu")));
    const QByteArray typed = SONG.toUtf8();
    EXPECT_EQ(SetSongText(std::string_view(text.constData(), std::size_t(text.size()))).melody,
              SetSongText(std::string_view(typed.constData(), std::size_t(typed.size()))).melody);
}

TEST_F(ShellExportTest, ASongFormatWithoutASongReadSaysSoAndWritesNothing) {
    ASSERT_NE(Docs().NewDocument(), nullptr);  // an empty score: no song on its pages
    for (const char* name : {"out.wav", "out.jianpu"}) {
        prompts_.errors.clear();
        prompts_.exportName = TempPath(QString::fromLatin1(name));
        ASSERT_TRUE(Frame().RunCommand(cmd::FILE_EXPORT));
        ASSERT_EQ(prompts_.errors.size(), 1) << name;
        EXPECT_TRUE(prompts_.errors.front().contains(QStringLiteral("no song"))) << prompts_.errors.front().toStdString();
        EXPECT_FALSE(QFile::exists(prompts_.exportName)) << name;
    }
}

// The real dialog: every format in order, and the name it proposes, which has no extension,
// gets the chosen format's.
TEST_F(ShellExportTest, TheDialogOffersEveryFormatAndGivesANameItsExtension) {
    DialogPrompts dialogs;
    CMainFrame frame(fonts_, dialogs, recent_);
    frame.SetExporter(&WriteConversion);
    dialogs.SetParent(&frame);
    frame.show();
    ASSERT_NE(frame.Documents().NewDocument(), nullptr);
    QStringList filters;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        driver.stop();
        filters = dialog->nameFilters();
        dialog->setDirectory(dir_.path());
        dialog->selectNameFilter(QStringLiteral("SVG (*.svg)"));
        emit dialog->filterSelected(QStringLiteral("SVG (*.svg)"));
        QMetaObject::invokeMethod(dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); }, Qt::QueuedConnection);
    });
    driver.start(50);
    ASSERT_TRUE(frame.RunCommand(cmd::FILE_EXPORT));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("PDF (*.pdf)"), QStringLiteral("SVG (*.svg)"), QStringLiteral("PNG (*.png)"),
                                    QStringLiteral("MusicXML (*.musicxml *.xml)"), QStringLiteral("MIDI (*.mid)"),
                                    QStringLiteral("WAV (*.wav)"), QStringLiteral("简谱文本 (*.jianpu)"),
                                    QStringLiteral("JSON (*.json)")}));
    EXPECT_TRUE(Contents(TempPath(QStringLiteral("我的曲谱1.svg"))).startsWith("<?xml"))
        << QDir(dir_.path()).entryList().join(u' ').toStdString();
}

TEST_F(ShellExportTest, CancellingTheDialogWritesNothing) {
    ScoreWithSong();
    prompts_.exportName.clear();
    const QStringList before = QDir(TempPath({})).entryList(QDir::Files);
    ASSERT_TRUE(Frame().RunCommand(cmd::FILE_EXPORT));
    EXPECT_EQ(QDir(TempPath({})).entryList(QDir::Files), before);
    EXPECT_TRUE(prompts_.errors.isEmpty());
}

// Through the program's safe write, on a real file system that takes no more.
TEST_F(ShellExportTest, AFullFileSystemKeepsTheOldFile) {
    ScoreWithSong();
    testing::ScratchMount mount(64 * 1024);
    TONVELA_REQUIRE_MOUNT(mount);
    const std::filesystem::path old = mount.Dir() / "out.pdf";
    { std::FILE* f = std::fopen(old.c_str(), "w"); ASSERT_NE(f, nullptr); std::fputs("OLD", f); std::fclose(f); }
    mount.Fill();  // so that the new PDF cannot be written
    prompts_.exportName = QString::fromStdString(old.string());
    ASSERT_TRUE(Frame().RunCommand(cmd::FILE_EXPORT));
    ASSERT_EQ(prompts_.errors.size(), 1);
    EXPECT_EQ(Contents(prompts_.exportName), QByteArray("OLD"));
}

}  // namespace
}  // namespace tonvela
