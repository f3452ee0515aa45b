#include "client/native/native_back_press.h"

#include "client/core/client.h"
#include "client/native/native_module.h"
#include "platform/input/input.h"

namespace GameClient {

PARKLINE_REGISTER_COMPONENT(NativeBackPress, "NativeBackPress", Engine::Component) {}

void NativeBackPress::OnFrame() {
  if (!NativeModule::RunningOnDevice() || !Engine::Input::BackReleased()) return;
  Client* client = Client::Ins();
  if (client && client->Native) client->Native->Quit();
}

void RegisterNativeTypes() { Engine::Reflection::RegisterAll<NativeBackPress>(); }

} // namespace GameClient
