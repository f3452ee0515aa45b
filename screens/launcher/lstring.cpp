/*
 * Loads the three text tables by fixed name into the shared LocalizedDict and stops compilation
 * when the key list no longer has 59 entries.
 */
#include "screens/launcher/lstring.h"

#include "library/localization/localized_dict.h"

static_assert(LString::All.size() == 59);

void LString::Load_TarvoText() { LocalizedDict::Ins().Load("TarvoText"); }
void LString::Load_ScriptText() { LocalizedDict::Ins().Load("ScriptText"); }
void LString::Load_UIPrefabText() { LocalizedDict::Ins().Load("UIPrefabText"); }
