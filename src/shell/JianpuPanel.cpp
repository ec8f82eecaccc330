#include "shell/JianpuPanel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHideEvent>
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

#include "files/SongSetting.h"
#include "resources/CommandTable.h"
#include "shell/JianpuPreview.h"
#include "shell/ResourceText.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

const QString TEXT_KEY = QStringLiteral("JianpuPanel/Text");
// The text is written to the settings this long after the last change.
constexpr int STORE_DELAY_MS = 700;
// Between the lowest object of a score and a song placed below it, in page widths.
constexpr double PLACE_GAP = 0.03;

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

JianpuPanel::JianpuPanel(FontCache& fonts, std::function<CVantoView*()> activeView, QSettings* settings,
                         QWidget* parent)
    : QDockWidget(ResText(res::JIANPU_PANEL_TITLE), parent),
      activeView_(std::move(activeView)),
      settings_(settings),
      setter_([this](PreviewSetting setting) { Show(std::move(setting)); }) {
    setObjectName(QStringLiteral("jianpuPanel"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);

    editor_ = new QPlainTextEdit;
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    problems_ = new QListWidget;
    problems_->setWordWrap(true);
    preview_ = new JianpuPreview(fonts);
    previewArea_ = new QScrollArea;
    previewArea_->setWidget(preview_);
    previewArea_->setWidgetResizable(true);
    previewArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place_ = new QPushButton(ResText(res::JIANPU_PLACE_BUTTON));
    play_ = new QPushButton(ResText(res::JIANPU_PLAY_BUTTON));
    stop_ = new QPushButton(ResText(res::JIANPU_STOP_BUTTON));
    stop_->setEnabled(false);

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(editor_);
    split->addWidget(problems_);
    split->addWidget(previewArea_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 4);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(split, 1);
    layout->addWidget(place_);
    auto* playing = new QHBoxLayout;
    playing->addWidget(play_);
    playing->addWidget(stop_);
    layout->addLayout(playing);
    setWidget(body);

    storeTimer_.setSingleShot(true);
    storeTimer_.setInterval(STORE_DELAY_MS);
    connect(&storeTimer_, &QTimer::timeout, this, &JianpuPanel::StoreText);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        ++textVersion_;
        setter_.Outdate();
        ScheduleSet();
        storeTimer_.start();
    });
    connect(problems_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { GoTo(problems_->row(item)); });
    connect(problems_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { GoTo(problems_->row(item)); });
    connect(place_, &QPushButton::clicked, this, &JianpuPanel::Place);
    connect(play_, &QPushButton::clicked, this, &JianpuPanel::PlayRequested);
    connect(stop_, &QPushButton::clicked, this, &JianpuPanel::StopRequested);
    connect(preview_, &JianpuPreview::WidthChanged, this, &JianpuPanel::ScheduleSet);

    // Only the text: the panel starts hidden, and sets it when it is shown.
    if (settings_ != nullptr) editor_->setPlainText(settings_->value(TEXT_KEY).toString());
}

JianpuPanel::~JianpuPanel() { StoreText(); }

QString JianpuPanel::Text() const { return editor_->toPlainText(); }

void JianpuPanel::SetText(const QString& text) {
    // Through the cursor, so that the text area's undo brings the earlier text back.
    QTextCursor cursor(editor_->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    editor_->moveCursor(QTextCursor::Start);
    StoreText();
}

void JianpuPanel::StoreText() {
    storeTimer_.stop();
    if (settings_ == nullptr) return;
    settings_->setValue(TEXT_KEY, Text());
    settings_->sync();
}

void JianpuPanel::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    ScheduleSet();
}

void JianpuPanel::hideEvent(QHideEvent* event) {
    StoreText();
    QDockWidget::hideEvent(event);
}

bool JianpuPanel::Asked() const {
    return requestedVersion_ == textVersion_ && requestedWidth_ == preview_->WantedPageWidth();
}

void JianpuPanel::ScheduleSet() {
    if (setScheduled_ || Asked() || !isVisible()) return;
    setScheduled_ = true;
    QMetaObject::invokeMethod(this, [this] {
        setScheduled_ = false;
        RequestSet();
    }, Qt::QueuedConnection);
}

void JianpuPanel::RequestSet() {
    if (Asked() || !isVisible()) return;
    requestedVersion_ = textVersion_;
    requestedWidth_ = preview_->WantedPageWidth();
    setter_.Request(Text().toUtf8(), requestedWidth_, textVersion_);
}

void JianpuPanel::Show(PreviewSetting setting) {
    shownVersion_ = setting.version;
    diagnostics_ = std::move(setting.diagnostics);

    problems_->clear();
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const melody::Diagnostic& d : diagnostics_)
        new QListWidgetItem(d.severity == melody::Severity::Error ? errorIcon : warningIcon,
                            QString::fromStdU16String(melody::Describe(d)), problems_);

    songSets_ = setting.placeable;
    setter_.Discard(preview_->SetSong(std::move(setting.score)));
    RefreshPlaceButton();
}

bool JianpuPanel::CanPlace() const { return songSets_ && activeView_() != nullptr; }

void JianpuPanel::RefreshPlaceButton() {
    place_->setEnabled(CanPlace());
    play_->setEnabled(songSets_);
}

void JianpuPanel::SetPlaying(bool playing) { stop_->setEnabled(playing); }

std::optional<SongOnPage> JianpuPanel::SongToPlay() const {
    SongSetting setting = SetTypedSong({});
    if (setting.HasErrors()) return std::nullopt;
    SongOnPage song;
    song.melody = std::move(setting.melody);
    // The preview's objects, when it shows this text and reads back as this very song.
    if (ShowsText()) {
        std::vector<SongOnPage> shown = ReadSongsOnPage(preview_->Song().objects);
        if (shown.size() == 1 && shown.front().eventObjects.size() == song.melody.events.size()) {
            song.eventObjects = std::move(shown.front().eventObjects);
            song.objects = std::move(shown.front().objects);
        }
    }
    return song;
}

void JianpuPanel::Place() {
    CVantoView* view = activeView_();
    if (view == nullptr) return;
    const CVantoDoc& document = view->GetDocument();
    // Below the lowest object, but no further down than the score's pages reach: an object
    // lost far off the pages must not send the song after it.
    const double end = document.pageCount * PAGE_ASPECT;
    double lowest = -1;
    for (const auto& object : document.objects) {
        const double bottom = object->y + object->cy;
        if (std::isfinite(bottom)) lowest = std::max(lowest, std::min(bottom, end));
    }
    typeset::LayoutSettings settings;
    if (lowest >= 0) settings.top = std::max(lowest + PLACE_GAP, settings.marginTop);

    // The text as it stands, which the preview may not show yet.
    SongSetting setting = SetTypedSong(settings);
    if (setting.HasErrors() || setting.song.objects.empty()) return;
    view->AddObjects(setting.song.objects.ReleaseAll());
    view->setFocus();
}

SongSetting JianpuPanel::SetTypedSong(const typeset::LayoutSettings& settings) const {
    const QByteArray utf8 = Text().toUtf8();
    return SetSongText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), settings);
}

void JianpuPanel::GoTo(int row) {
    if (row < 0 || row >= static_cast<int>(diagnostics_.size())) return;
    const melody::Diagnostic& d = diagnostics_[static_cast<std::size_t>(row)];
    QTextCursor cursor = editor_->textCursor();
    cursor.setPosition(PositionOf(Text(), d.line, d.column));
    editor_->setTextCursor(cursor);
    editor_->ensureCursorVisible();
    editor_->setFocus();
}

}  // namespace tonvela
