#include "view/VantoView.h"

namespace tonvela {

CVantoView::CVantoView(std::shared_ptr<CVantoDoc> document, FontCache& fonts, QWidget* parent)
    : QAbstractScrollArea(parent), document_(std::move(document)), fonts_(fonts) {}

CVantoView::~CVantoView() = default;

bool CVantoView::UpdateCommand(int, CommandState&) const { return false; }
bool CVantoView::ExecuteCommand(int) { return false; }
void CVantoView::AddText(const std::u16string&, const std::u16string&) {}
void CVantoView::SetFace(const std::u16string&) {}

}  // namespace tonvela
