/*
 * Edits a song typed in the jianpu shorthand, shows it set as a score, and puts its objects on the
 * active page. The text area shows either the song of the active score or, with no score, a loose
 * text kept in the settings; Follow switches between them. Each change raises a text version and
 * queues one request to the setter, whose answer comes back through Show to the preview, the
 * problem list and the buttons. Placing and playing set the current text again themselves, so they
 * do not depend on how far the preview has got.
 */
#include "shell/JianpuPanel.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPlainTextDocumentLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "files/SongSetting.h"
#include "resources/CommandTable.h"
#include "shell/DiagramsLine.h"
#include "shell/JianpuGuide.h"
#include "shell/JianpuPreview.h"
#include "shell/ResourceText.h"
#include "shell/ScoreSong.h"
#include "files/SongInPlace.h"
#include "shell/SongReadBack.h"
#include "typeset/Metrics.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

// Holds the loose text only: StoreText reads that document even while a score's song is in the
// text area.
const QString TEXT_KEY = QStringLiteral("JianpuPanel/Text");
// The text is written to the settings this long after the last change.
constexpr int STORE_DELAY_MS = 700;

}  // namespace

int PositionOf(const QString& text, int line, int column) {
    int position = 0;
    for (int l = 1; l < line; ++l) {
        const qsizetype next = text.indexOf(u'\n', position);
        if (next < 0) return static_cast<int>(text.size());
        position = static_cast<int>(next) + 1;
    }
    for (int c = 1; c < column && position < text.size() && text[position] != u'\n'; ++c)
        position += text[position].isHighSurrogate() && position + 1 < text.size() ? 2 : 1;
    return position;
}

// `settings` may be null, and then the loose text is neither read nor kept. The saved text is
// loaded last, when the connections exist; the panel is not visible yet, so ScheduleSet does
// nothing until showEvent.
JianpuPanel::JianpuPanel(FontCache& fonts, std::function<CVantoView*()> activeView,
                         std::function<ScoreSong*()> activeSong, QSettings* settings, QWidget* parent)
    : QDockWidget(ResText(res::JIANPU_PANEL_TITLE), parent),
      activeView_(std::move(activeView)),
      activeSong_(std::move(activeSong)),
      settings_(settings),
      setter_([this](PreviewSetting setting) { Show(std::move(setting)); }) {
    setObjectName(QStringLiteral("jianpuPanel"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);

    loose_ = new QTextDocument(this);
    // QPlainTextEdit works only with a document that has this kind of layout, so it must be in
    // place before setDocument.
    loose_->setDocumentLayout(new QPlainTextDocumentLayout(loose_));
    editor_ = new QPlainTextEdit;
    editor_->setDocument(loose_);
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A first-time user sees what a song looks like, in grey, until typing begins.
    editor_->setPlaceholderText(ResText(JIANPU_EXAMPLE_SONG));
    QString tokens = ResText(JIANPU_TOKENS_INTRO);
    for (const TokenExample& token : JIANPU_TOKENS)
        tokens += u'\n' + ResText(token.example) + QStringLiteral("　　") + ResText(token.meaning);
    tokenList_ = new QPlainTextEdit(tokens);
    tokenList_->setReadOnly(true);
    tokenList_->hide();
    tokens_ = new QPushButton(ResText(res::JIANPU_TOKENS_BUTTON));
    tokens_->setCheckable(true);
    problems_ = new QListWidget;
    problems_->setWordWrap(true);
    preview_ = new JianpuPreview(fonts);
    previewArea_ = new QScrollArea;
    previewArea_->setWidget(preview_);
    // The preview takes the width of the area instead of scrolling sideways, so resizing the panel
    // can call for a new setting.
    previewArea_->setWidgetResizable(true);
    previewArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place_ = new QPushButton(ResText(res::JIANPU_PLACE_BUTTON));
    play_ = new QPushButton(ResText(res::JIANPU_PLAY_BUTTON));
    stop_ = new QPushButton(ResText(res::JIANPU_STOP_BUTTON));
    stop_->setEnabled(false);
    diagrams_ = new QCheckBox(ResText(res::JIANPU_DIAGRAMS_BOX));

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(editor_);
    split->addWidget(tokenList_);
    split->addWidget(problems_);
    split->addWidget(previewArea_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 4);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(split, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(tokens_);
    buttons->addWidget(diagrams_);
    buttons->addWidget(place_, 1);
    layout->addLayout(buttons);
    auto* playing = new QHBoxLayout;
    playing->addWidget(play_);
    playing->addWidget(stop_);
    layout->addLayout(playing);
    setWidget(body);

    // Starting a running timer begins its delay again, so steady typing is written once, after the
    // last key.
    storeTimer_.setSingleShot(true);
    storeTimer_.setInterval(STORE_DELAY_MS);
    connect(&storeTimer_, &QTimer::timeout, this, &JianpuPanel::StoreText);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        TextChanged();
        // Only the loose text belongs in the settings; a change to a score's song starts no write.
        if (shownSong_.isNull()) storeTimer_.start();
    });
    connect(tokens_, &QPushButton::toggled, tokenList_, &QWidget::setVisible);
    // Both signals are needed: a click and the keyboard's Enter each lead to the problem. Where
    // the platform activates on a click, the second GoTo ends at the same place.
    connect(problems_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { GoTo(problems_->row(item)); });
    connect(problems_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { GoTo(problems_->row(item)); });
    connect(place_, &QPushButton::clicked, this, &JianpuPanel::Place);
    connect(play_, &QPushButton::clicked, this, &JianpuPanel::PlayRequested);
    connect(stop_, &QPushButton::clicked, this, &JianpuPanel::StopRequested);
    // Only a click writes the text; the box follows the text without writing it back.
    connect(diagrams_, &QCheckBox::clicked, this, [this](bool on) { SetText(WithDiagrams(Text(), on)); });
    connect(preview_, &JianpuPreview::WidthChanged, this, &JianpuPanel::ScheduleSet);

    // Only the text: the panel starts hidden, and sets it when it is shown.
    if (settings_ != nullptr) loose_->setPlainText(settings_->value(TEXT_KEY).toString());
}

// A change still waiting for the timer is written now, while the loose document exists.
JianpuPanel::~JianpuPanel() {
    StoreText();
    // The text area lets go of a score's text before it goes.
    editor_->setDocument(loose_);
}

QString JianpuPanel::Text() const { return editor_->toPlainText(); }

void JianpuPanel::SetText(const QString& text) {
    // Through the cursor, so that the text area's undo brings the earlier text back.
    QTextCursor cursor(editor_->document());
    cursor.select(QTextCursor::Document);
    // The insert replaces the selected text as one edit; setPlainText would clear the undo
    // history.
    cursor.insertText(text);
    editor_->moveCursor(QTextCursor::Start);
    StoreText();
}

// Also called outside the timer, which is stopped first so that the same text is not written a
// second time.
void JianpuPanel::StoreText() {
    storeTimer_.stop();
    if (settings_ == nullptr) return;
    settings_->setValue(TEXT_KEY, loose_->toPlainText());
    settings_->sync();
}

void JianpuPanel::TextChanged() {
    // Raised before ScheduleSet, which compares versions and would otherwise take the new text for
    // one already asked for.
    ++textVersion_;
    setter_.Outdate();
    ScheduleSet();
}

// `song` is null exactly when the loose text is shown. The old song's connection is cut first, or
// its end would later pull the text area away from another score's text.
void JianpuPanel::ShowDocument(QTextDocument* text, ScoreSong* song) {
    if (shownSong_) disconnect(shownSong_, &QObject::destroyed, this, nullptr);
    shownSong_ = song;
    // A score's song goes with its score, its text last: the text area lets go of it
    // first, and shows the text of no score until it follows the next active score.
    if (song != nullptr)
        connect(song, &QObject::destroyed, this, [this] { ShowDocument(loose_, nullptr); });
    // A switch of documents counts as a change of text, so a result asked for the earlier one is
    // not taken for this one.
    if (editor_->document() != text) {
        editor_->setDocument(text);
        songSets_ = false;  // until this text is set
        TextChanged();
    }
    // Runs even when the document stays the same, since the left-out rows come from the song.
    FillProblems();
}

void JianpuPanel::Follow() {
    ScoreSong* song = activeSong_();
    // Song and document are both compared, so nothing is reset when the same score becomes active
    // again, and the cursor and the setting stay as they are.
    if (song != shownSong_.data() || editor_->document() != (song != nullptr ? song->Text() : loose_))
        ShowDocument(song != nullptr ? song->Text() : loose_, song);
    // Needed without a switch too: the button also depends on the active view and on whether its
    // score still has the song's source objects.
    RefreshPlaceButton();
}

void JianpuPanel::EditAsSongs() {
    CVantoView* view = activeView_();
    ScoreSong* song = activeSong_();
    if (view == nullptr || song == nullptr) return;
    // With nothing selected, the whole score is read.
    const ObjectRefs objects = view->GetSelection().empty() ? view->GetDocument().objects.Refs() : view->GetSelection();
    SongsRead read = ReadSongsAsText(objects);
    song->Give(read.text);
    // Remembering the source objects is what makes a later Place replace them instead of adding a
    // second song.
    song->ReadFrom(std::move(read.source), std::move(read.leftOut));
    show();
    Follow();
    // Follow skips ShowDocument when this song is already shown, but its left-out objects have
    // just changed.
    FillProblems();
    editor_->moveCursor(QTextCursor::Start);
    editor_->setFocus();
}

void JianpuPanel::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    // Changes made while hidden were not set; this catches up, and does nothing when text and
    // width are as last asked.
    ScheduleSet();
}

void JianpuPanel::hideEvent(QHideEvent* event) {
    StoreText();
    QDockWidget::hideEvent(event);
}

// Width counts as well as text, because the same song breaks into lines differently on a wider
// preview.
bool JianpuPanel::Asked() const {
    return requestedVersion_ == textVersion_ && requestedWidth_ == preview_->WantedPageWidth();
}

// Joins a burst of changes into one request: if version 5 was asked for and two keys make it 7,
// one queued call asks for 7 and 6 is never set.
void JianpuPanel::ScheduleSet() {
    if (setScheduled_ || Asked() || !isVisible()) return;
    setScheduled_ = true;
    QMetaObject::invokeMethod(this, [this] {
        setScheduled_ = false;
        RequestSet();
    }, Qt::QueuedConnection);
}

void JianpuPanel::RequestSet() {
    // Checked again because the panel may have been hidden between the queuing and this call.
    if (Asked() || !isVisible()) return;
    requestedVersion_ = textVersion_;
    requestedWidth_ = preview_->WantedPageWidth();
    setter_.Request(Text().toUtf8(), requestedWidth_, textVersion_);
}

void JianpuPanel::Show(PreviewSetting setting) {
    // Version and diagnostics are stored before FillProblems, which uses both to decide what to
    // list.
    shownVersion_ = setting.version;
    diagnostics_ = std::move(setting.diagnostics);

    FillProblems();
    songSets_ = setting.placeable;
    diagrams_->setChecked(setting.chordDiagrams);
    // SetSong hands back a score, which goes to the setter to be discarded rather than ending
    // here.
    setter_.Discard(preview_->SetSong(std::move(setting.score)));
    RefreshPlaceButton();
}

// Diagnostics come first, then the left-out objects; GoTo relies on this order to turn a row into
// an index.
void JianpuPanel::FillProblems() {
    problems_->clear();
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // The diagnostics of another text (before a switch of scores) are not this one's.
    if (ShowsText())
        for (const melody::Diagnostic& d : diagnostics_)
            new QListWidgetItem(d.severity == melody::Severity::Error ? errorIcon : warningIcon,
                                QString::fromStdU16String(melody::Describe(d)), problems_);
    if (shownSong_)
        for (const LeftOut& left : shownSong_->LeftOutObjects()) new QListWidgetItem(warningIcon, left.message, problems_);
}

bool JianpuPanel::CanPlace() const { return songSets_ && activeView_() != nullptr; }

bool JianpuPanel::Replaces() const {
    const CVantoView* view = activeView_();
    const ScoreSong* song = activeSong_();
    return view != nullptr && song != nullptr && !song->Source(view->GetDocument()).empty();
}

void JianpuPanel::RefreshPlaceButton() {
    place_->setText(ResText(Replaces() ? res::JIANPU_REPLACE_BUTTON : res::JIANPU_PLACE_BUTTON));
    place_->setEnabled(CanPlace());
    // Playing needs a text that sets but no open score.
    play_->setEnabled(songSets_);
}

void JianpuPanel::SetPlaying(bool playing) { stop_->setEnabled(playing); }

// Gives nothing when the text has errors. The melody is set afresh from the text, so it is current
// even when the preview lags.
std::optional<SongOnPage> JianpuPanel::SongToPlay() const {
    SongSetting setting = SetTypedSong({});
    if (setting.HasErrors()) return std::nullopt;
    SongOnPage song;
    song.melody = std::move(setting.melody);
    // The preview's objects, when it shows this text and reads back as this very song.
    if (ShowsText()) {
        std::vector<SongOnPage> shown = ReadSongsOnPage(preview_->Song().objects);
        // The objects are taken only if they match one to one: 8 events need a single song read
        // back with 8 entries. Otherwise the song is returned with its melody alone.
        if (shown.size() == 1 && shown.front().eventObjects.size() == song.melody.events.size()) {
            song.eventObjects = std::move(shown.front().eventObjects);
            song.objects = std::move(shown.front().objects);
        }
    }
    return song;
}

// Adds the song below what the score holds, or, when the score still has the objects the song was
// read from, replaces those in their place.
void JianpuPanel::Place() {
    CVantoView* view = activeView_();
    if (view == nullptr) return;
    ScoreSong* song = activeSong_();
    const CVantoDoc& document = view->GetDocument();
    const ObjectRefs source = song != nullptr ? song->Source(document) : ObjectRefs{};
    typeset::LayoutSettings settings = source.empty() ? typeset::LayoutSettings{} : SettingsInPlaceOf(source);
    if (source.empty()) {
        // Below the lowest object, but no further down than the score's pages reach: an
        // object lost far off the pages must not send the song after it.
        const double end = document.pageCount * PAGE_ASPECT;
        // Stays negative when no object has a finite bottom on the pages, and the default top is
        // then kept.
        double lowest = -1;
        for (const auto& object : document.objects) {
            const double bottom = object->y + object->cy;
            // With the pages ending at 3, bottoms of 0.5 and 40 give 3. An infinite or NaN bottom
            // is passed over, as it would spoil the maximum.
            if (std::isfinite(bottom)) lowest = std::max(lowest, std::min(bottom, end));
        }
        if (lowest >= 0) settings.top = std::max(lowest + typeset::metrics::SONG_GAP, settings.marginTop);
    }

    // The text as it stands, which the preview may not show yet.
    SongSetting setting = SetTypedSong(settings);
    // Errors or an empty song leave the score untouched; warnings alone do not stop the placing.
    if (setting.HasErrors() || setting.song.objects.empty()) return;
    std::vector<std::unique_ptr<CMuObj>> objects = setting.song.objects.ReleaseAll();
    if (source.empty()) {
        view->AddObjects(std::move(objects));
    } else {
        MoveToPlaceOf(source, objects);
        ObjectRefs placed;
        // The plain pointers are noted before the move below empties `objects`.
        for (const auto& object : objects) placed.push_back(object.get());
        // When the view refuses, the song keeps its old source and its left-out list.
        if (!view->ReplaceObjects(source, std::move(objects))) return;
        // The text now stands for the objects that replaced the old ones. What the reading
        // left out is still there and still named; what it said of the old song's own
        // objects went with them.
        const std::unordered_set<const CMuObj*> replaced(source.begin(), source.end());
        // `song` cannot be null here, since a source that is not empty came from it.
        std::vector<LeftOut> leftOut = song->LeftOutObjects();
        // One replaced object is enough to drop an entry: a message about A and B goes when A was
        // replaced. Only addresses are compared, so the old objects are not touched.
        std::erase_if(leftOut, [&replaced](const LeftOut& left) {
            return std::any_of(left.objects.begin(), left.objects.end(), [&](const CMuObj* o) { return replaced.count(o) > 0; });
        });
        song->ReadFrom(std::move(placed), std::move(leftOut));
        FillProblems();
    }
    if (song != nullptr) song->Placed();
    RefreshPlaceButton();
    view->setFocus();
}

SongSetting JianpuPanel::SetTypedSong(const typeset::LayoutSettings& settings) const {
    // Must outlive the call below, because the string view points into its bytes.
    const QByteArray utf8 = Text().toUtf8();
    return SetSongText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), settings);
}

void JianpuPanel::GoTo(int row) {
    const int shown = ShowsText() ? static_cast<int>(diagnostics_.size()) : 0;
    if (row >= shown && shownSong_) {
        // What the reading left out: its objects selected in the score.
        const auto& leftOut = shownSong_->LeftOutObjects();
        // With 2 diagnostics counted, row 3 is the left-out entry at index 1.
        const std::size_t index = static_cast<std::size_t>(row - shown);
        CVantoView* view = activeView_();
        // The objects belong to the shown song's score, so they are not selected in a view of
        // another one.
        if (index >= leftOut.size() || view == nullptr || activeSong_() != shownSong_.data()) return;
        // A copy, so that the song's own list stays whole when this one is filtered and given to
        // the selection.
        ObjectRefs objects = leftOut[index].objects;
        view->GetDocument().KeepHeld(objects);
        view->SetSelection(std::move(objects));
        return;
    }
    if (row < 0 || row >= shown) return;
    const melody::Diagnostic& d = diagnostics_[static_cast<std::size_t>(row)];
    QTextCursor cursor = editor_->textCursor();
    cursor.setPosition(PositionOf(Text(), d.line, d.column));
    editor_->setTextCursor(cursor);
    editor_->ensureCursorVisible();
    editor_->setFocus();
}

}  // namespace tonvela
