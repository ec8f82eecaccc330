#pragma once
// The dialog resources of the shell: the text-entry bar (dialog 137) in dialog units and
// the About box (dialog 100) in the pixel layout its initialisation gives it.

#include <string_view>

namespace tonvela::res {

// Dialog units scale with the dialog font: a horizontal unit is a quarter of its average
// character width, a vertical unit an eighth of its height.
inline constexpr std::u16string_view DIALOG_FONT_FACE = u"新宋体";
inline constexpr int DIALOG_FONT_POINTS = 10;

struct DialogControl {
    int id;
    int x, y, width, height;
    std::u16string_view text;
};

// Dialog 137: the text-entry bar, 409 by 21 units.
inline constexpr int TEXT_BAR_WIDTH = 409;
inline constexpr int TEXT_BAR_HEIGHT = 21;
inline constexpr DialogControl TEXT_BAR_EDIT = {1000, 4, 4, 228, 12, u""};
inline constexpr DialogControl TEXT_BAR_ADD = {1008, 236, 4, 55, 12, u"加到乐谱"};
inline constexpr DialogControl TEXT_BAR_FONTS = {1007, 294, 4, 111, 124, u""};  // height: dropped-down list

// Dialog 100: the About box, in pixels.
struct PixelRect {
    int x, y, width, height;
};
inline constexpr int ABOUT_WIDTH = 535;
inline constexpr int ABOUT_HEIGHT = 305;
inline constexpr PixelRect ABOUT_ICON = {20, 15, 32, 32};
inline constexpr PixelRect ABOUT_BUTTON = {230, 245, 70, 25};
inline constexpr PixelRect ABOUT_TEXT = {70, 15, 448, 220};
inline constexpr std::u16string_view ABOUT_BUTTON_TEXT = u"建设中...";
inline constexpr std::u16string_view ABOUT_TITLE = u"关于%1";         // %1: product title
inline constexpr std::u16string_view ABOUT_PRODUCT_LINE = u"%1 (Vanto)";  // %1: product title
inline constexpr std::u16string_view ABOUT_VERSION_LINE = u"版本 (Version) %1";  // %1: version, one decimal
inline constexpr std::u16string_view ABOUT_COPYRIGHT = u"版权所有 (C) 2026 Tonvela 开发者";
inline constexpr std::u16string_view ABOUT_RIGHTS = u"保留所有权利。";
inline constexpr std::u16string_view ABOUT_LICENCE_1 = u"本程序按“原样”提供，不附带任何明示或暗示的担保。";
inline constexpr std::u16string_view ABOUT_LICENCE_2 = u"使用、复制和分发本程序须遵守随程序提供的许可条款。";
inline constexpr std::u16string_view ABOUT_AUTHOR = u"作者：Tonvela 开发组";
inline constexpr std::u16string_view ABOUT_WEB = u"https://tonvela.example.org/";

}  // namespace tonvela::res
