// Placeholder bodies; the launcher engineer replaces this file.
#include "screens/launcher/mod_menu.h"

#include "screens/screens.h"

void ModMenu::LoadScene(const std::string&) {}

namespace Screens {
void RegisterLauncherTypes() {}
} // namespace Screens
