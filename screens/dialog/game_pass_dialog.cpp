// Placeholder bodies; the HUD engineer replaces this file.
#include "screens/dialog/game_pass_dialog.h"

void GamePassDialog::Show() {}
