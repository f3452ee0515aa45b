// Placeholder bodies; the widgets engineer replaces this file.
#include "screens/widgets/common_tip.h"

#include "screens/screens.h"

void CommonTip::Show(std::string_view) {}
void WaitTip::Show() {}
void WaitTip::Hide() {}
void Black::FadeOutIn(float, std::function<void()>, std::function<void()>) {}
void Black::FadeIn(float, std::function<void()>) {}

namespace Screens {
void RegisterWidgetTypes() {}
void InstallWidgetHooks() {}
} // namespace Screens
