// Keyboard editing on the page view: the arrow keys nudge the selection by one pixel, or
// scroll by ten when nothing is selected; Page Up, Page Down, Home and End scroll. Every key
// message, auto-repeats included, makes one step; Shift and Ctrl make no difference, and
// keys with Alt are left to the window (menus). A printable character typed while one plain
// character is selected takes its place.
#include <QKeyEvent>
#include <QScrollBar>

#include <array>

#include "view/VantoView.h"

namespace tonvela {

namespace {

// The unit a key's scroll step is counted in.
enum class ScrollUnit { Pixel, HalfPageWidth, TotalHeight };

struct NavigationKey {
    int key;
    Point nudge;      // pixels the selection moves; (0, 0): the key scrolls also with a selection
    bool fromScroll;  // the step counts from the scroll position, else from the origin
    Point step;       // in `unit`s
    ScrollUnit unit;
};

// clang-format off
constexpr std::array<NavigationKey, 8> NAVIGATION_KEYS = {{
    {Qt::Key_Left,     {-1, 0}, true,  {-10, 0}, ScrollUnit::Pixel},
    {Qt::Key_Right,    {1, 0},  true,  {10, 0},  ScrollUnit::Pixel},
    {Qt::Key_Up,       {0, -1}, true,  {0, -10}, ScrollUnit::Pixel},
    {Qt::Key_Down,     {0, 1},  true,  {0, 10},  ScrollUnit::Pixel},
    {Qt::Key_PageUp,   {0, 0},  true,  {0, -1},  ScrollUnit::HalfPageWidth},
    {Qt::Key_PageDown, {0, 0},  true,  {0, 1},   ScrollUnit::HalfPageWidth},
    {Qt::Key_Home,     {0, 0},  false, {0, 0},   ScrollUnit::Pixel},
    {Qt::Key_End,      {0, 0},  false, {0, 1},   ScrollUnit::TotalHeight},
}};
// clang-format on

const NavigationKey* FindKey(int key) {
    for (const NavigationKey& row : NAVIGATION_KEYS)
        if (row.key == key) return &row;
    return nullptr;
}

}  // namespace

void CVantoView::keyPressEvent(QKeyEvent* event) {
    const NavigationKey* row = FindKey(event->key());
    if (event->modifiers().testFlag(Qt::AltModifier)) {
        event->ignore();
        return;
    }
    if (!row) {
        // A character typed over the one plain character selected replaces its glyph.
        const QString text = event->text();
        const bool plain = !event->modifiers().testFlag(Qt::ControlModifier) && !event->modifiers().testFlag(Qt::MetaModifier);
        if (plain && text.size() == 1 && TypeOver(text[0].unicode())) {
            emit CommandStateChanged();
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (row->nudge != Point{} && !selection_.empty()) {
        const double pageWidth = PageWidth();
        Record(std::make_unique<CDoMove>(selection_, row->nudge.x / pageWidth, row->nudge.y / pageWidth));
        emit CommandStateChanged();
        return;
    }
    const int unit = row->unit == ScrollUnit::HalfPageWidth ? geometry_.pageWidth / 2
                     : row->unit == ScrollUnit::TotalHeight ? geometry_.TotalHeight()
                                                            : 1;
    const Point from = row->fromScroll ? GetScrollPosition() : Point{};
    // The scroll bars keep the position between 0 and the largest one.
    horizontalScrollBar()->setValue(from.x + row->step.x * unit);
    verticalScrollBar()->setValue(from.y + row->step.y * unit);
}

}  // namespace tonvela
