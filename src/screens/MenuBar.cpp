#include "screens/MenuBar.h"

namespace Orvo {

void MenuBar::Show(float) {}
void MenuBar::Hide(float) {}

} // namespace Orvo
