#include "shell/MainDlgBar.h"

#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <iterator>

#include "shell/ResourceText.h"
#include "gfx/FontCache.h"
#include "gfx/MuFont.h"
#include "resources/Dialogs.h"
#include "view/VantoView.h"

namespace tonvela {

namespace {

// Dialog units of `font`: a quarter of the average letter width across, an eighth of the
// font height down, rounded as the dialog manager rounds them.
struct DialogUnits {
    int baseX;
    int baseY;
    int X(int units) const { return (units * baseX + 2) / 4; }
    int Y(int units) const { return (units * baseY + 4) / 8; }
    QRect Rect(const res::DialogControl& c) const { return QRect(X(c.x), Y(c.y), X(c.width), Y(c.height)); }
};

DialogUnits UnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogUnits{std::max(1, (letters / 26 + 1) / 2), std::max(1, metrics.height())};
}

// The names the toolkit gives the desktop's generic families; each is some other
// installed family under another name.
const QLatin1String GENERIC_FAMILIES[] = {QLatin1String("Serif"), QLatin1String("Sans Serif"),
                                              QLatin1String("Monospace")};

// The family name without the foundry the toolkit adds when several foundries ship one
// family ("C059 [urw]" is "C059").
QString PlainFamilyName(const QString& family) {
    if (!family.endsWith(u']')) return family;
    const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
    return open > 0 ? family.left(open) : family;
}

bool IsEnterKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

QStringList CMainDlgBar::FontFamilies() {
    QStringList names;
    for (const QString& family : QFontDatabase::families()) {
        // Outline fonts only, as the list of TrueType faces is; "@" marks vertical faces.
        if (family.contains(u'@') || QFontDatabase::isPrivateFamily(family)) continue;
        if (!QFontDatabase::isSmoothlyScalable(family)) continue;
        // A file stores the name chosen here as a face name: only a family's own name will do.
        const QString name = PlainFamilyName(family);
        if (std::ranges::find(GENERIC_FAMILIES, name) != std::end(GENERIC_FAMILIES)) continue;
        names.append(name);
    }
    // The score's default face is a substitute on this system and not a family of its
    // own; without it here, characters given another face could not get it back.
    const QString defaultFace = QString::fromUtf16(DEFAULT_FACE);
    if (!names.contains(defaultFace)) names.append(defaultFace);
    names.removeDuplicates();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return names;
}

CMainDlgBar::CMainDlgBar(ViewFinder activeView, CommandRunner run, QWidget* parent)
    : QWidget(parent), activeView_(std::move(activeView)), run_(std::move(run)) {
    QFont font(ResText(res::DIALOG_FONT_FACE));
    font.setPointSize(res::DIALOG_FONT_POINTS);
    setFont(font);
    const DialogUnits units = UnitsOf(font);
    setFixedSize(units.X(res::TEXT_BAR_WIDTH), units.Y(res::TEXT_BAR_HEIGHT));

    edit_ = new QLineEdit(this);
    edit_->setGeometry(units.Rect(res::TEXT_BAR_EDIT));

    button_ = new QPushButton(ResText(res::TEXT_BAR_ADD.text), this);
    button_->setGeometry(units.Rect(res::TEXT_BAR_ADD));
    button_->setAutoDefault(false);
    connect(button_, &QPushButton::clicked, this, [this] { run_(res::TEXT_BAR_ADD.id); });

    fonts_ = new QComboBox(this);
    fonts_->setEditable(false);
    QRect listRect = units.Rect(res::TEXT_BAR_FONTS);
    const int dropHeight = listRect.height();
    listRect.setHeight(edit_->height());  // the template height is that of the dropped-down list
    fonts_->setGeometry(listRect);
    fonts_->addItems(FontFamilies());
    const int itemHeight = std::max(1, fonts_->fontMetrics().height());
    fonts_->setMaxVisibleItems(std::max(1, dropHeight / itemHeight - 1));
    const int preferred = fonts_->findText(QString::fromUtf16(DEFAULT_FACE), Qt::MatchStartsWith);
    fonts_->setCurrentIndex(preferred >= 0 ? preferred : (fonts_->count() > 0 ? 0 : -1));
    // Every choice the user makes applies, also the one already shown and every entry
    // passed with the arrow keys; setting the list up applies nothing.
    connect(fonts_, &QComboBox::activated, this, &CMainDlgBar::ApplyFace);

    for (QWidget* control : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(button_),
                             static_cast<QWidget*>(fonts_)})
        control->installEventFilter(this);
}

bool CMainDlgBar::eventFilter(QObject* watched, QEvent* event) {
    if (IsEnterKey(event)) {
        // Enter adds the text from any control of the bar and then goes on as usual.
        run_(res::TEXT_BAR_ADD.id);
    } else if (watched == edit_ && event->type() == QEvent::FocusIn) {
        // Typing replaces the previous text; deferred, so that the click that brought the
        // focus does not undo the selection.
        QTimer::singleShot(0, edit_, &QLineEdit::selectAll);
    }
    return QWidget::eventFilter(watched, event);
}

bool CMainDlgBar::UpdateCommand(int id, CommandState& state) const {
    if (id != res::TEXT_BAR_ADD.id) return false;
    state.enabled = true;
    return true;
}

bool CMainDlgBar::ExecuteCommand(int id) {
    if (id != res::TEXT_BAR_ADD.id) return false;
    AddTextToScore();
    return true;
}

void CMainDlgBar::AddTextToScore() {
    CVantoView* view = activeView_();
    if (view == nullptr) return;
    view->AddText(FromQString(edit_->text()), FromQString(fonts_->currentText()));
    view->setFocus();
}

void CMainDlgBar::ApplyFace(int index) {
    CVantoView* view = activeView_();
    if (view == nullptr || index < 0) return;
    view->SetFace(FromQString(fonts_->itemText(index)));
}

}  // namespace tonvela
