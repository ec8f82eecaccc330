/*
 * Builds the button images of both toolbars and the application icon. A main-toolbar command takes
 * the first picture found among the desktop theme, the widget style and a vector drawing made
 * here. A symbol button shows the real music object its command inserts, laid out at a page width
 * chosen so that it fills the button. Toolbar images painted here go through IconAtScales, which
 * calls a paint function once for each pixel size.
 */
#include "shell/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <memory>

#include "gfx/QtDrawContext.h"
#include "model/Cloning.h"
#include "model/KindTable.h"
#include "model/MuObj.h"
#include "resources/CommandIds.h"
#include "resources/CommandTable.h"

namespace tonvela {

namespace {

// The drawings below use fixed coordinates meant for this W by H canvas, so a change of button
// size does not rescale them.
constexpr int W = res::TOOLBAR_BUTTON_WIDTH;
constexpr int H = res::TOOLBAR_BUTTON_HEIGHT;

// A button image at 1x and 2x, so that the button stays sharp on dense screens:
// `paint(painter, scale)` fills a transparent pixmap of W by H times `scale`.
template <class Paint>
QIcon IconAtScales(Paint paint) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(W * scale, H * scale);
        pixmap.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is handed to the icon; a pixmap
            // should not be copied while it is still being painted on.
            QPainter p(&pixmap);
            paint(p, scale);
        }
        // The pixmaps carry no device pixel ratio, so QIcon tells the two apart by their size in
        // pixels.
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Draws `paint` anti-aliased on a W by H canvas, scaled up for the 2x image.
template <class Paint>
QIcon DrawnIcon(Paint paint) {
    return IconAtScales([&paint](QPainter& p, int scale) {
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        paint(p);
    });
}

const QColor INK(40, 40, 40);
const QColor PAPER(255, 255, 255);
const QColor ACCENT(30, 90, 180);

// A sheet with its top right corner folded. For QRectF(3.5, 1.5, 9, 12) the right edge is 12.5, so
// the cut runs from (9.5, 1.5) to (12.5, 4.5), and the two lines drawn last close the flap at
// (9.5, 4.5).
void Page(QPainter& p, QRectF r) {
    QPainterPath path;
    const double fold = 3;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(INK, 1));
    p.setBrush(PAPER);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Sets the pen and brush and leaves them set, as Page and Magnifier do, so a caller that draws on
// afterwards has to choose its own.
void Bar(QPainter& p, QRectF r) {
    p.setPen(QPen(INK, 1));
    p.setBrush(ACCENT);
    p.drawRect(r);
}

// A thin guide line with two bars: the alignment and same-size commands.
void GuideAndBars(QPainter& p, QLineF guide, QRectF a, QRectF b) {
    p.setPen(QPen(INK, 1));
    p.drawLine(guide);
    Bar(p, a);
    Bar(p, b);
}

// The lens is centred on (6, 6) with radius 4.5; the zoom commands place their signs around that
// point, so moving the lens means moving them too. The handle is drawn with a thicker pen and
// starts just outside the rim.
void Magnifier(QPainter& p) {
    p.setPen(QPen(INK, 1.4));
    p.setBrush(PAPER);
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(INK, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 13.5));
}

void CurvedArrow(QPainter& p, bool toLeft) {
    p.save();
    // Mirrors the arrow instead of describing it twice: a point at x lands at W - x, so the tail
    // of the head at x = 1 goes to W - 1. The surrounding save and restore keep the mirroring from
    // reaching later drawing.
    if (!toLeft) {
        p.translate(W, 0);
        p.scale(-1, 1);
    }
    QPainterPath path;
    path.moveTo(3.5, 6.5);
    path.cubicTo(6, 2.5, 13.5, 3, 13, 9.5);
    path.cubicTo(12.5, 12, 10.5, 12.5, 9, 12.5);
    p.setPen(QPen(ACCENT, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(ACCENT);
    p.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(6.5, 6.5), QPointF(1.5, 9.5)}));
    p.restore();
}

// Our own drawing of a main-toolbar command.
void PaintCommand(QPainter& p, int id) {
    // Most outlines lie on half coordinates because a pen of width 1 is centred on its line: at x
    // = 3.5 it covers exactly the pixel from 3 to 4, and in the 2x image the two pixels from 6 to
    // 8. On whole coordinates anti-aliasing would smear it over two. Shapes are painted back to
    // front, each covering what lies under it.
    switch (id) {
    case cmd::FILE_NEW:
        Page(p, QRectF(3.5, 1.5, 9, 12));
        break;
    case cmd::FILE_OPEN:
        p.setPen(QPen(INK, 1));
        p.setBrush(QColor(230, 190, 80));
        p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(13.5, 5),
                                 QPointF(13.5, 12.5), QPointF(1.5, 12.5)}));
        p.setBrush(QColor(250, 220, 120));
        // The front of the folder, painted over the back so that only the upper part of the back
        // stays visible.
        p.drawPolygon(QPolygonF({QPointF(3.5, 7), QPointF(15, 7), QPointF(13.5, 12.5), QPointF(1.5, 12.5)}));
        break;
    case cmd::FILE_SAVE:
        p.setPen(QPen(INK, 1));
        p.setBrush(ACCENT);
        p.drawRect(QRectF(1.5, 1.5, 12, 12));
        p.setBrush(PAPER);
        p.drawRect(QRectF(4, 1.5, 7, 4.5));
        p.drawRect(QRectF(3.5, 8.5, 8, 5));
        break;
    case cmd::EDIT_COPY:
        Page(p, QRectF(1.5, 1.5, 8, 9));
        Page(p, QRectF(6.5, 4.5, 8, 9.5));
        break;
    case cmd::EDIT_PASTE:
        p.setPen(QPen(INK, 1));
        p.setBrush(QColor(170, 120, 60));
        p.drawRect(QRectF(1.5, 2.5, 9, 11));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(3.5, 1, 5, 3));
        Page(p, QRectF(6.5, 5.5, 8, 8.5));
        break;
    case cmd::FILE_PRINT:
        p.setPen(QPen(INK, 1));
        p.setBrush(PAPER);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(1.5, 6.5, 13, 5));
        p.setBrush(PAPER);
        p.drawRect(QRectF(4.5, 9.5, 7, 4));
        break;
    case cmd::EDIT_DELETE:
        p.setPen(QPen(QColor(200, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3), QPointF(12.5, 12));
        p.drawLine(QPointF(12.5, 3), QPointF(3.5, 12));
        break;
    case cmd::EDIT_UNDO:
        CurvedArrow(p, true);
        break;
    case cmd::EDIT_REDO:
        CurvedArrow(p, false);
        break;
    case cmd::ALIGN_LEFT:
        GuideAndBars(p, QLineF(1.5, 1, 1.5, 14), QRectF(2.5, 2.5, 11, 4), QRectF(2.5, 8.5, 6, 4));
        break;
    case cmd::ALIGN_RIGHT:
        // Both bars end at 13.5 (2.5 + 11 and 7.5 + 6), one unit short of the guide at 14.5. The
        // other three alignment drawings keep the same distance between the guide and the shared
        // edge.
        GuideAndBars(p, QLineF(14.5, 1, 14.5, 14), QRectF(2.5, 2.5, 11, 4), QRectF(7.5, 8.5, 6, 4));
        break;
    case cmd::ALIGN_TOP:
        GuideAndBars(p, QLineF(1, 1.5, 15, 1.5), QRectF(2.5, 2.5, 4, 10), QRectF(9.5, 2.5, 4, 6));
        break;
    case cmd::ALIGN_BOTTOM:
        GuideAndBars(p, QLineF(1, 13.5, 15, 13.5), QRectF(2.5, 2.5, 4, 10), QRectF(9.5, 6.5, 4, 6));
        break;
    case cmd::DISTRIBUTE_HORIZONTAL:
        // The bars cover 0.5 to 3.5, 6.5 to 9.5 and 12.5 to 15.5, which leaves two equal gaps of
        // 3; the vertical form has two gaps of 2.5. Equal gaps are what the picture has to show,
        // so move the bars together.
        Bar(p, QRectF(0.5, 4.5, 3, 6));
        Bar(p, QRectF(6.5, 2.5, 3, 10));
        Bar(p, QRectF(12.5, 5.5, 3, 4));
        break;
    case cmd::DISTRIBUTE_VERTICAL:
        Bar(p, QRectF(4.5, 0.5, 6, 3));
        Bar(p, QRectF(2.5, 6, 10, 3));
        Bar(p, QRectF(5.5, 11.5, 4, 3));
        break;
    case cmd::SAME_WIDTH:
        // The guide runs from 2.5 to 13.5, exactly the width of both bars.
        GuideAndBars(p, QLineF(2.5, 7.5, 13.5, 7.5), QRectF(2.5, 1.5, 11, 4), QRectF(2.5, 9.5, 11, 4));
        break;
    case cmd::SAME_HEIGHT:
        GuideAndBars(p, QLineF(8, 2.5, 8, 12.5), QRectF(1.5, 2.5, 4, 10), QRectF(10.5, 2.5, 4, 10));
        break;
    case cmd::SAME_SIZE:
        Bar(p, QRectF(1.5, 3.5, 6, 6));
        Bar(p, QRectF(8.5, 5.5, 6, 6));
        break;
    case cmd::ZOOM_IN:
    case cmd::ZOOM_OUT:
        Magnifier(p);
        // Magnifier leaves its thick handle pen set, so the sign needs a new one. Both commands
        // share the horizontal stroke; the vertical one turns the minus into a plus.
        p.setPen(QPen(INK, 1.4));
        p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
        if (id == cmd::ZOOM_IN) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
        break;
    case cmd::ZOOM_ORIGINAL:
        Magnifier(p);
        p.setPen(QPen(INK, 1.4));
        // A stem and a short flag form a "1" inside the lens.
        p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
        p.drawLine(QPointF(4.8, 4.5), QPointF(6, 3.5));
        break;
    case cmd::ZOOM_WHOLE_PAGE:
        Page(p, QRectF(3.5, 1.5, 9, 12));
        p.setPen(QPen(ACCENT, 1));
        for (double y : {5.5, 7.5, 9.5, 11.5}) p.drawLine(QPointF(5, y), QPointF(11, y));
        break;
    case cmd::ZOOM_FIT_WIDTH:
        p.setPen(QPen(INK, 1));
        p.setBrush(PAPER);
        p.drawRect(QRectF(0.5, 3.5, 15, 8));
        p.setPen(QPen(ACCENT, 1.2));
        // One long line with two short strokes at each end makes a double arrow.
        p.drawLine(QPointF(2.5, 7.5), QPointF(13.5, 7.5));
        p.drawLine(QPointF(2.5, 7.5), QPointF(4.5, 5.5));
        p.drawLine(QPointF(2.5, 7.5), QPointF(4.5, 9.5));
        p.drawLine(QPointF(13.5, 7.5), QPointF(11.5, 5.5));
        p.drawLine(QPointF(13.5, 7.5), QPointF(11.5, 9.5));
        break;
    case cmd::APP_ABOUT: {
        p.setPen(Qt::NoPen);
        p.setBrush(ACCENT);
        p.drawEllipse(QRectF(1, 0.5, 14, 14));
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(PAPER);
        p.drawText(QRectF(1, 0.5, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    default:
        // An id without a drawing leaves the pixmap transparent; the button then gets a blank
        // image, not a null icon.
        break;
    }
}

// One row of the lookup that MainToolbarIcon makes before it falls back to PaintCommand.
// SP_CustomBase is only the start of the range for custom pixmaps, so it can serve as the mark for
// "no standard picture".
struct ThemeIcon {
    int id;
    const char* themeName;
    QStyle::StandardPixmap standard;  // SP_CustomBase: none
};

// The three same-size commands have no row and so go straight to their drawing. Each id listed
// here also has a case in PaintCommand, which is needed when neither theme nor style has a
// picture.
constexpr ThemeIcon THEME_ICONS[] = {
    {cmd::FILE_NEW, "document-new", QStyle::SP_FileIcon},
    {cmd::FILE_OPEN, "document-open", QStyle::SP_DialogOpenButton},
    {cmd::FILE_SAVE, "document-save", QStyle::SP_DialogSaveButton},
    {cmd::EDIT_COPY, "edit-copy", QStyle::SP_CustomBase},
    {cmd::EDIT_PASTE, "edit-paste", QStyle::SP_CustomBase},
    {cmd::FILE_PRINT, "document-print", QStyle::SP_CustomBase},
    {cmd::EDIT_DELETE, "edit-delete", QStyle::SP_CustomBase},
    {cmd::EDIT_UNDO, "edit-undo", QStyle::SP_CustomBase},
    {cmd::EDIT_REDO, "edit-redo", QStyle::SP_CustomBase},
    {cmd::ALIGN_LEFT, "align-horizontal-left", QStyle::SP_CustomBase},
    {cmd::ALIGN_RIGHT, "align-horizontal-right", QStyle::SP_CustomBase},
    {cmd::ALIGN_TOP, "align-vertical-top", QStyle::SP_CustomBase},
    {cmd::ALIGN_BOTTOM, "align-vertical-bottom", QStyle::SP_CustomBase},
    {cmd::DISTRIBUTE_HORIZONTAL, "distribute-horizontal-x", QStyle::SP_CustomBase},
    {cmd::DISTRIBUTE_VERTICAL, "distribute-vertical-y", QStyle::SP_CustomBase},
    {cmd::ZOOM_IN, "zoom-in", QStyle::SP_CustomBase},
    {cmd::ZOOM_OUT, "zoom-out", QStyle::SP_CustomBase},
    {cmd::ZOOM_ORIGINAL, "zoom-original", QStyle::SP_CustomBase},
    {cmd::ZOOM_WHOLE_PAGE, "zoom-fit-best", QStyle::SP_CustomBase},
    {cmd::ZOOM_FIT_WIDTH, "zoom-fit-width", QStyle::SP_CustomBase},
    {cmd::APP_ABOUT, "help-about", QStyle::SP_MessageBoxQuestion},
};

}  // namespace

// EDIT_COPY, for example, uses the theme's "edit-copy" if there is one and otherwise the drawing,
// as its row names no standard pixmap; FILE_NEW tries the style's file icon in between.
QIcon MainToolbarIcon(int commandId, const QStyle& style) {
    const auto it = std::find_if(std::begin(THEME_ICONS), std::end(THEME_ICONS),
                                 [commandId](const ThemeIcon& t) { return t.id == commandId; });
    if (it != std::end(THEME_ICONS)) {
        const QString name = QString::fromLatin1(it->themeName);
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
        if (it->standard != QStyle::SP_CustomBase) {
            QIcon standard = style.standardIcon(it->standard);
            // A style may have no picture for this value; a null icon then falls through to the
            // drawing.
            if (!standard.isNull()) return standard;
        }
    }
    return DrawnIcon([commandId](QPainter& p) { PaintCommand(p, commandId); });
}

QIcon SymbolToolbarIcon(int commandId, FontCache& fonts) {
    const auto kinds = AllKinds();
    const auto row = std::find_if(kinds.begin(), kinds.end(),
                                  [commandId](const KindInfo& k) { return k.insertCommand == commandId; });
    // No object is inserted by this command, so the caller gets a null icon.
    if (row == kinds.end()) return {};
    const int kind = row->kind;
    const std::unique_ptr<CMuObj> sample = CreateByKind(kind);
    // The sample serves only this test, which guards the divisions by cx and cy below. Written as
    // a negated "greater than", it turns away NaN as well as zero and negative sizes.
    if (!sample || !(sample->cx > 0) || !(sample->cy > 0)) return {};
    return IconAtScales([kind, &fonts](QPainter& painter, int scale) {
        // A fresh object per scale: its layout belongs to one page width.
        std::unique_ptr<CMuObj> obj = CreateByKind(kind);
        // The page width that makes the object's box fill the button less a one-pixel
        // margin, then the box centred in it.
        const double fitW = (W - 2.0) * scale / obj->cx;
        const double fitH = (H - 2.0) * scale / obj->cy;
        // The smaller width wins so that the box fits both ways. If W were 16 and H 15, at scale 1
        // with cx 0.05 and cy 0.1, fitW is 14 / 0.05 = 280 and fitH is 13 / 0.1 = 130, so the page
        // is 130 wide and the box 6.5 by 13 pixels. The upper limit keeps the cast within int for
        // a tiny box, and the lower one keeps the divisions below away from zero.
        const int pageWidth = std::max(1, static_cast<int>(std::min({fitW, fitH, 1.0e6})));
        // Half the space left over in pixels, divided by pageWidth to turn it into a share of the
        // page width. In the example above that is (16 - 6.5) / 2 / 130, about 0.037.
        obj->x = (W * scale - obj->cx * pageWidth) / 2.0 / pageWidth;
        obj->y = (H * scale - obj->cy * pageWidth) / 2.0 / pageWidth;
        // Layout has to get the same pageWidth that the position was worked out with, or the
        // object would not sit centred.
        obj->Layout(pageWidth);
        QtDrawContext dc(painter, fonts);
        obj->Draw(dc, false);
    });
}

// Each size is painted afresh from one drawing on a 32 by 32 canvas instead of being shrunk from a
// large image, so the text can be chosen to suit the size.
QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The divisor is a double on purpose: in whole numbers 16 / 32 would be 0 and 48 / 32
        // would be 1.
        p.scale(size / 32.0, size / 32.0);
        // A white sheet with a line of numbered notation under a bar.
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(PAPER);
        p.drawRoundedRect(QRectF(4.5, 1.5, 23, 29), 2, 2);
        p.setPen(QPen(ACCENT, 2));
        p.drawLine(QPointF(8, 9), QPointF(24, 9));
        // Three notes where they can be read, one where the icon is small.
        const bool small = size < 32;
        QFont font(QStringLiteral("DejaVu Sans"));
        // The font size is in canvas units and is scaled with the rest: 16 units at half scale
        // give 8 pixels in the smallest icon, and 8 units give 8, 12 and 16 pixels in the icons of
        // 32, 48 and 64.
        font.setPixelSize(small ? 16 : 8);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(30, 30, 30));
        p.drawText(QRectF(6, 10, 20, 15), Qt::AlignCenter, small ? QStringLiteral("1") : QStringLiteral("1 2 3"));
        p.setPen(QPen(QColor(30, 30, 30), 1.2));
        p.drawLine(QPointF(8, 26), QPointF(24, 26));
        // Ended by hand because the painter lives until the end of the loop body, after the pixmap
        // has been added to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace tonvela
