#pragma once
// The dockable panel "简谱输入": a text area for a song in the jianpu shorthand, the live
// list of its errors and warnings (choosing one puts the cursor where it stands), a live
// preview of the set song, and the button "放入乐谱" that places the song in the active
// score as one undoable step.
// The text belongs to the score window: each score has its own (ScoreSong), and the panel
// shows the active score's; with no score open it shows a text of its own, kept in the
// program's settings as it is typed, so that quitting loses none of it. Songs read back
// from objects of the score (以简谱编辑) make the button "替换所选": placing then puts the
// song in place of those objects, and the list names what the reading left out.
// Its buttons "播放" and "停止播放" play the typed song (the frame does the playing).
// The errors and the preview follow each change of the text as soon as the window thread
// is free, without a pause; a long song is set on a worker thread and shows when it is
// ready. A hidden panel sets nothing: it catches up when it is shown.

#include <QDockWidget>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "files/SongSetting.h"
#include "melody/Diagnostic.h"
#include "shell/JianpuPreviewSetter.h"
#include "shell/SongsOnPage.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSettings;
class QTextDocument;

namespace tonvela {

class CVantoView;
class FontCache;
class JianpuPreview;
class ScoreSong;

class JianpuPanel : public QDockWidget {
    Q_OBJECT
public:
    // `activeView` answers the score window the button places into (null when none) and
    // `activeSong` that score's song; `settings` keeps the text of no score between runs
    // (null: for this run only).
    JianpuPanel(FontCache& fonts, std::function<CVantoView*()> activeView, std::function<ScoreSong*()> activeSong,
                QSettings* settings, QWidget* parent = nullptr);
    ~JianpuPanel() override;

    QString Text() const;
    // Replaces the whole text as one edit of the text area, which its undo takes back.
    void SetText(const QString& text);
    // The errors and warnings of the text the preview shows.
    const std::vector<melody::Diagnostic>& Diagnostics() const { return diagnostics_; }
    // Whether the errors and the preview shown are those of the text as it stands.
    bool ShowsText() const { return shownVersion_ == textVersion_; }
    // Whether the button may place: a score is open and the text shown sets a song without
    // errors.
    bool CanPlace() const;
    // Places the song below the lowest object of the active score (on the first page of an
    // empty one), as one undoable step, selected and scrolled into view. When the text was
    // read from objects of the score that are all still there, the song takes their place
    // instead, at their top-left corner.
    void Place();
    // Whether placing replaces objects the text was read from.
    bool Replaces() const;
    // The button follows the active score and the text.
    void RefreshPlaceButton();
    // Shows the text of the active score (or of no score), and its button.
    void Follow();
    // Reads the songs of the active score's selection (of all its objects when nothing is
    // selected) into its text, remembers the objects they came from and shows the panel.
    void EditAsSongs();
    // Writes the text of no score to the settings.
    void StoreText();

    // The typed song to play: its melody and, where the preview shows the text as it stands,
    // the preview's objects of each event; nothing when the text has errors or no notes.
    std::optional<SongOnPage> SongToPlay() const;
    // The play button follows the text, the stop button whether something plays.
    void SetPlaying(bool playing);

    QPlainTextEdit* Editor() const { return editor_; }
    QScrollArea* PreviewArea() const { return previewArea_; }
    QPushButton* PlayButton() const { return play_; }
    QPushButton* StopButton() const { return stop_; }
    QListWidget* Problems() const { return problems_; }
    JianpuPreview* Preview() const { return preview_; }
    QPushButton* PlaceButton() const { return place_; }
    QPushButton* TokensButton() const { return tokens_; }
    QPlainTextEdit* TokenList() const { return tokenList_; }

signals:
    void PlayRequested();
    void StopRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Whether the text as it stands has been asked for at the preview's width.
    bool Asked() const;
    // Asks for the text to be set once the window thread is free: the keys already waiting
    // go into the text first, and a burst of them costs one setting.
    void ScheduleSet();
    void RequestSet();
    // Shows the errors and the preview of `setting`, which the setter hands over only for
    // the text as it stands.
    void Show(PreviewSetting setting);
    void GoTo(int row);
    // The text changed, or another one is shown: what is shown of it is out of date.
    void TextChanged();
    // Shows `text` in the text area; `song` is the score's song it belongs to (null: no score's).
    void ShowDocument(QTextDocument* text, ScoreSong* song);
    // The list: the errors and warnings of the text shown, then what the reading of the
    // songs left out of them.
    void FillProblems();
    // The text as read and set with `settings`.
    SongSetting SetTypedSong(const typeset::LayoutSettings& settings) const;

    std::function<CVantoView*()> activeView_;
    std::function<ScoreSong*()> activeSong_;
    QSettings* settings_;
    QTextDocument* loose_ = nullptr;  // the text of no score
    QPointer<ScoreSong> shownSong_;   // whose text the text area shows; null: no score's
    QPlainTextEdit* editor_ = nullptr;
    QPushButton* tokens_ = nullptr;
    QPlainTextEdit* tokenList_ = nullptr;
    QListWidget* problems_ = nullptr;
    QScrollArea* previewArea_ = nullptr;
    JianpuPreview* preview_ = nullptr;
    QPushButton* place_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* stop_ = nullptr;
    QTimer storeTimer_;
    std::vector<melody::Diagnostic> diagnostics_;
    bool songSets_ = false;   // the text shown read without errors and holds something to place
    // Versions of the text, counted by its changes: as it stands, as last asked to be set
    // (at the page width beside it), and as shown.
    std::uint64_t textVersion_ = 0;
    std::uint64_t requestedVersion_ = 0;
    int requestedWidth_ = 0;
    std::uint64_t shownVersion_ = 0;
    bool setScheduled_ = false;
    JianpuPreviewSetter setter_;
};

// Where a 1-based line and column (counted in characters) of `text` stand, as a position
// in its UTF-16 code units; the end of the line or text when they lie beyond it.
int PositionOf(const QString& text, int line, int column);

}  // namespace tonvela
